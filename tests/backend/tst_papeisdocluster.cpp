// The roles of a hosted project are the cluster's, not a database's: tests that make databases
// of their own at the same time (a demo clinic each) run the roles' file at once, and two
// sessions changing one role's settings together failed with "tuple concurrently updated".
#include "support/pgsession.h"
#include "support/programadetestes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <thread>
#include <vector>

namespace tst_papeisdocluster {

class TestPapeisDoCluster : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arquivoDosPapeisAoMesmoTempo();
};

// Eight new databases of the cluster set up at once, each as a demo clinic's is.
void TestPapeisDoCluster::arquivoDosPapeisAoMesmoTempo() {
    QFile arquivo(QStringLiteral(VESMA_SOURCE_DIR "/backend/local/010_roles.sql"));
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QByteArray sql = arquivo.readAll();
    constexpr int Bancos = 8;
    PgSession fixture;
    QStringList bancos;
    for (int i = 0; i < Bancos; ++i) {
        bancos << QString("papeis_%1_%2").arg(QCoreApplication::applicationPid()).arg(i);
        const auto criado = fixture.exec("create database " + bancos.last());
        QVERIFY2(criado.ok, qPrintable(criado.error));
    }
    std::vector<QString> erros(Bancos);
    std::vector<std::thread> sessoes;
    for (int i = 0; i < Bancos; ++i)
        sessoes.emplace_back([&sql, &erro = erros[i], banco = bancos[i]] {
            PgSession db(banco);
            erro = db.script(sql).error;
        });
    for (auto& sessao : sessoes)
        sessao.join();
    for (const QString& banco : bancos)
        fixture.exec("drop database " + banco + " with (force)");
    for (const QString& erro : erros)
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
}

VESMA_TEST_GUILESS_MAIN(TestPapeisDoCluster)

} // namespace tst_papeisdocluster

#include "tst_papeisdocluster.moc"
