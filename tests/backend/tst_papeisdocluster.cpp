// The roles of a hosted project are the cluster's, not a database's: tests that make databases
// of their own at the same time (a demo clinic each) run the roles' file at once, and two
// sessions changing one role's settings together failed with "tuple concurrently updated".
#include "support/pgsession.h"

#include <QFile>
#include <QTest>

#include <thread>
#include <vector>

class TestPapeisDoCluster : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arquivoDosPapeisAoMesmoTempo();
};

void TestPapeisDoCluster::arquivoDosPapeisAoMesmoTempo() {
    QFile arquivo(QStringLiteral(VESMA_SOURCE_DIR "/backend/local/010_roles.sql"));
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QByteArray sql = arquivo.readAll();
    constexpr int Sessoes = 8;
    constexpr int Vezes = 5;
    std::vector<QString> erros(Sessoes);
    std::vector<std::thread> sessoes;
    for (int i = 0; i < Sessoes; ++i)
        sessoes.emplace_back([&sql, &erro = erros[i]] {
            PgSession db;
            for (int vez = 0; vez < Vezes && erro.isEmpty(); ++vez)
                erro = db.script(sql).error;
        });
    for (auto& sessao : sessoes)
        sessao.join();
    for (const QString& erro : erros)
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
}

QTEST_GUILESS_MAIN(TestPapeisDoCluster)
#include "tst_papeisdocluster.moc"
