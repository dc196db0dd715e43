// The path a clinic really uses: TLS with HTTP/2 through a proxy (nginx) in front of the back
// end, verification on, the proxy's own authority trusted as a clinic's machine trusts its
// system's. The program's steps go through it answered over HTTP/2; a server showing a wrong
// certificate gets no request past the handshake, and the user reads why; and where the proxy
// speaks HTTP/1.1 only, a body of several TLS records goes whole, the server asked to expect it.
#include "core/application.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "shell/frmmain.h"
#include "support/logindriver.h"
#include "support/lotedeextrato.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/settingsfolder.h"
#include "support/standinfixture.h"
#include "support/testbackend.h"
#include "views/exames/carregarexames.h"
#include "views/exames/examescontroller.h"
#include "views/financeiro/extrato.h"

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_caminhohospedado {

namespace {

// The lines a proxy address logged since the last call: "<protocol> <method> <status> <size>".
class LogDoProxy {
public:
    explicit LogDoProxy(const QString& nome)
        : m_arquivo(TestBackend::get().proxy.logs + "/" + nome + ".log") {
        novas();
    }
    QStringList novas() {
        QFile f(m_arquivo);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        const QByteArray tudo = f.readAll();
        const QString novo = QString::fromUtf8(tudo.mid(m_lido));
        m_lido = tudo.size();
        return novo.split('\n', Qt::SkipEmptyParts);
    }

private:
    QString m_arquivo;
    qsizetype m_lido = 0;
};

QByteArray LerArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCaminhoHospedado : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void passosPorHttp2_data();
    void passosPorHttp2();
    void certificadoErradoNaoPassaDoAperto_data();
    void certificadoErradoNaoPassaDoAperto();
    void corpoGrande_data();
    void corpoGrande();

private:
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<SettingsFolder> pelaProxy;
    std::unique_ptr<LogDoProxy> log;
    PgSession db;
    QString paciente;
    QTemporaryDir pasta;
    QByteArray bytes;
    TExamesController controller;
};

void TestCaminhoHospedado::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    const TestBackend& backend = TestBackend::get();
    QVERIFY2(!backend.proxy.url.isEmpty(), "the proxy fixture did not start");
    fixture = std::make_unique<StandInFixture>("hospedado", "Recepção", QStringList{"Recepção"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    paciente = Rows::Paciente(db).nome("Paciente Hospedado " + fixture->tag).insert();
    pelaProxy =
        std::make_unique<SettingsFolder>(SettingsFolder::geral(backend.proxy.url, backend.anonKey));
    log = std::make_unique<LogDoProxy>("h2");
    // An exam file of several TLS records and HTTP/2 frames.
    bytes = QByteArray(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 3);
}

void TestCaminhoHospedado::cleanupTestCase() {
    log.reset();
    pelaProxy.reset();
    fixture.reset();
}

void TestCaminhoHospedado::passosPorHttp2_data() {
    QTest::addColumn<QString>("passo");
    // In this order: each step needs the ones before it.
    for (const char* passo : {"entrar", "quadro", "envio do exame", "salvar", "baixa do exame"})
        QTest::newRow(passo) << QString(passo);
}

void TestCaminhoHospedado::passosPorHttp2() {
    QFETCH(QString, passo);
    const QString chave = "exames/" + paciente + "/hospedado.pdf";
    if (passo == "entrar") {
        QVERIFY(EntrarComo(fixture->email, fixture->senha));
    } else if (passo == "quadro") {
        // The main window reads the agendas and the day's bookings as it opens.
        TfrmMain janela;
        frmmain::frmMain = &janela;
        janela.show();
        const bool exposta = QTest::qWaitForWindowExposed(&janela);
        frmmain::frmMain = nullptr;
        QVERIFY(exposta);
    } else if (passo == "envio do exame") {
        const QString arquivo = pasta.filePath("hospedado.pdf");
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        controller.UploadArquivo(0, paciente.toInt(), "exames", paciente, arquivo, nullptr);
        QCOMPARE(db.scalar("select count(*) from exames where storage_key = $1", {chave}), "1");
    } else if (passo == "salvar") {
        const QString id = db.scalar("select id from exames where storage_key = $1", {chave});
        // The exam as a list holds it, with the date and description typed.
        std::unique_ptr<TMemoryTable> exames(NovaTabelaDeExames(nullptr, false));
        CarregarExames(*exames,
                       QString(R"([{"id":%1,"versao":%2,"data":"2025-03-04",)"
                               R"("descricao":"OCT - retina"}])")
                           .arg(id, db.scalar("select versao from exames where id = $1", {id}))
                           .toUtf8());
        QVERIFY(controller.Salvar_Exame(*exames).gravado());
        QCOMPARE(db.scalar("select descricao from exames where id = $1", {id}), "OCT - retina");
    } else {
        QFile::remove(TExamesController::CaminhoLocal(chave));
        QVERIFY(controller.BaixarArquivo(chave, nullptr));
        QVERIFY(LerArquivo(TExamesController::CaminhoLocal(chave)) == bytes);
    }
    const QList<Dialogs::Shown> mostrados = Dialogs::takeShown();
    QVERIFY2(mostrados.isEmpty(), qPrintable(mostrados.value(0).text));
    // The proxy writes a request's line as it ends the request, which can come just after the
    // client has read the reply.
    QStringList linhas;
    QTRY_VERIFY_WITH_TIMEOUT(!(linhas += log->novas()).isEmpty(), 2000);
    for (const QString& linha : linhas) {
        QVERIFY2(linha.startsWith("HTTP/2.0 "), qPrintable(linha));
        QVERIFY2(linha.section(' ', 2, 2).startsWith('2'), qPrintable(linha));
    }
}

void TestCaminhoHospedado::certificadoErradoNaoPassaDoAperto_data() {
    const TestBackend::Proxy& proxy = TestBackend::get().proxy;
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("authority nobody trusts")
        << proxy.unknownCaUrl << "desconhecida"
        << "O certificado não foi emitido por uma autoridade confiável.";
    QTest::newRow("another address") << proxy.otherNameUrl << "outronome"
                                     << "O certificado é de outro endereço.";
    QTest::newRow("expired") << proxy.expiredUrl << "vencido"
                             << "O certificado está vencido.";
}

void TestCaminhoHospedado::certificadoErradoNaoPassaDoAperto() {
    QFETCH(QString, url);
    QFETCH(QString, nome);
    QFETCH(QString, motivo);
    LogDoProxy doServidor(nome);
    const SettingsFolder errado(SettingsFolder::geral(url, TestBackend::get().anonKey));
    Dialogs::takeShown();
    QVERIFY(!EntrarComo(fixture->email, fixture->senha));
    const QList<Dialogs::Shown> mostrados = Dialogs::takeShown();
    QCOMPARE(mostrados.size(), 1);
    QCOMPARE(mostrados[0].kind, Dialogs::Kind::Error);
    QCOMPARE(mostrados[0].text,
             "Não foi possível estabelecer uma conexão segura com o servidor.\n" + motivo);
    QCOMPARE(doServidor.novas(), QStringList());
}

void TestCaminhoHospedado::corpoGrande_data() {
    const TestBackend::Proxy& proxy = TestBackend::get().proxy;
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("protocolo");
    QTest::addColumn<QString>("expectativa");
    QTest::newRow("HTTP/1.1 only") << proxy.h1Url << "h1"
                                   << "HTTP/1.1"
                                   << "100-continue";
    QTest::newRow("HTTP/2") << proxy.url << "h2"
                            << "HTTP/2.0"
                            << "-";
}

void TestCaminhoHospedado::corpoGrande() {
    // A statement's batch is a body of several TLS records. Where the proxy speaks HTTP/1.1
    // only, once the sign-in has shown the protocol, the server is asked to expect it (the
    // log's last field), and the small sign-in is not; over HTTP/2 nothing is asked. Either way
    // the lines go whole and are answered.
    QFETCH(QString, url);
    QFETCH(QString, nome);
    QFETCH(QString, protocolo);
    QFETCH(QString, expectativa);
    LogDoProxy doServidor(nome);
    const StandInFixture financeiro("hospedado." + nome, "Financeiro", {"Financeiro"});
    QVERIFY2(financeiro.pronto(), qPrintable(financeiro.erro()));
    const SettingsFolder pelaProxy(SettingsFolder::geral(url, TestBackend::get().anonKey));
    QVERIFY(EntrarComo(financeiro.email, financeiro.senha));
    const QString banco = "H" + financeiro.tag;
    const QByteArray lote = LoteDeExtrato(
        banco, Rows::ContaRecebimento(db).descricao("Conta " + banco).insert().toLongLong());
    QVERIFY(lote.size() > 16 * 1024);
    QCOMPARE(GravarLoteDoExtrato(lote).status, 201);
    QCOMPARE(db.scalar("select count(*) from extrato where banco = $1", {banco}), "150");
    QVERIFY(Dialogs::takeShown().isEmpty());
    // The proxy writes a line only once its reply has gone, and the sign-in writes lines of its
    // own, which may come before or after the batch's: the batch's line is the first POST 201.
    QStringList linhas;
    const auto doLote = [&linhas] {
        for (const QString& linha : linhas)
            if (linha.section(' ', 1, 2) == "POST 201")
                return linha;
        return QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!(linhas += doServidor.novas(), doLote()).isEmpty(), 2000);
    const QString linhaDoLote = doLote();
    QCOMPARE(linhaDoLote.section(' ', 0, 0), protocolo);
    QCOMPARE(linhaDoLote.section(' ', 4), expectativa);
    // The small sign-in is never asked to be expected.
    for (const QString& linha : linhas)
        if (linha != linhaDoLote)
            QCOMPARE(linha.section(' ', 4), "-");
}

VESMA_TEST_MAIN_WITH(TestCaminhoHospedado, TApplication)

} // namespace tst_caminhohospedado

#include "tst_caminhohospedado.moc"
