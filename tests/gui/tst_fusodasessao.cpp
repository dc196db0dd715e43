// The clinic's zone, one for the whole session, against the stand-in: a pass-through of the
// test's own answers the zone's read as a back end whose clinic_zone() is America/Manaus (or
// refuses it, or drops it), and the settings name Asia/Tokyo. The clock stands at 03:30 UTC: still
// 23:30 of the day before in Manaus, already noon of the next day in Tokyo (and 00:30 of it in
// São Paulo, the default). Each sign-in of a run reads the zone (the start, the top band's
// "Login", the re-login of a refused token); after it a surgery typed for 10:00 in the booking
// window must be stored for 10:00 in the session's zone, on the session's today.
#include "app/startup.h"
#include "componentes/kit.h"
#include "core/application.h"
#include "core/dm.h"
#include "core/relogio.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "shell/frmmain.h"
#include "support/cliques.h"
#include "support/contadordepedidos.h"
#include "support/controle.h"
#include "support/logindriver.h"
#include "support/onnextmodal.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/rows.h"
#include "support/settingsfolder.h"
#include "support/standinfixture.h"
#include "support/standinhttp.h"
#include "support/testbackend.h"
#include "views/acesso/resourcelessloginform.h"
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"
#include "views/maindm.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_fusodasessao {

namespace {

QByteArray Resposta(const QByteArray& situacao, const QByteArray& corpo) {
    return "HTTP/1.1 " + situacao +
           "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
}

// The zone's read as each back end answers it.
const QByteArray Manaus = Resposta("200 OK", R"("America/Manaus")");
const QByteArray Ocupado =
    Resposta("503 Service Unavailable", R"({"message":"Service temporarily unavailable"})");
const QByteArray SemAFuncao = Resposta(
    "404 Not Found",
    R"({"code":"PGRST202","details":"Searched for the function public.clinic_zone without )"
    R"(parameters, but no matches were found in the schema cache.","hint":null,)"
    R"("message":"Could not find the function public.clinic_zone() in the schema cache"})");
const QByteArray Marte = Resposta("200 OK", R"("Mars/Base")");

const QString OutroFuso = "O fuso horário das configurações (Asia/Tokyo) não é o da clínica no "
                          "servidor (America/Manaus); o programa usa o do servidor.";

QString EntreDeNovo(const QString& motivo) {
    return "Não foi possível ler o fuso horário da clínica no servidor (" + motivo +
           "). Entre novamente.";
}

} // namespace

class TestFusoDaSessao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void aSurgeryTypedAtTenAfterEachSignIn_data();
    void aSurgeryTypedAtTenAfterEachSignIn();

private:
    // The booking window opened from the surgeries page, the patient found, 10:00 typed over the
    // hour, the doctor chosen, saved.
    void MarcarAsDez(TfrmMain& janela);

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    QString paciente;
    QString medico;
    QString medicoId;
    QDate dia; // the day in Manaus at the fixed clock
};

void TestFusoDaSessao::initTestCase() {
    fixture = std::make_unique<StandInFixture>("fuso", "Fuso", QStringList{"Admin", "Recepção"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    // A day of this test alone: its surgeries at 10:00 meet no other test's room.
    dia = QDate(2043, 1, 1).addDays(int(qHash(fixture->tag) % 3000));
    paciente = "Leocadia Fusco " + fixture->tag;
    Rows::Paciente(db).nome(paciente).telefoneCelular("(92) 98888-0000").insert();
    medico = "Dra. Manauara " + fixture->tag;
    medicoId = db.createUser(medico, {"Médico"});
}

void TestFusoDaSessao::cleanupTestCase() {
    fixture.reset();
}

void TestFusoDaSessao::init() {
    ResetRunState();
    Dialogs::setTestMode(true);
    Dialogs::takeShown();
    relogio::Fixar(QDateTime(dia.addDays(1), QTime(3, 30), Qt::UTC));
}

void TestFusoDaSessao::cleanup() {
    db.exec("delete from cirurgias where profissional = $1::uuid", {medicoId});
    delete dm::DM;
    delete maindm::Main_DM;
    ResetRunState();
}

void TestFusoDaSessao::MarcarAsDez(TfrmMain& janela) {
    // The surgeries page shows the calendar's day, which the booking window opens on.
    auto* paginas = Controle<QTabWidget>(janela, "pgControl");
    paginas->setCurrentWidget(Controle<QWidget>(janela, "tabCirurgias"));
    bool aberta = false;
    OnNextModal<TfrmMarcarCirurgiaCompleto>([&](TfrmMarcarCirurgiaCompleto* frm) {
        aberta = true;
        QVERIFY(QTest::qWaitForWindowActive(frm));
        DigitarNaCaixa(Controle<QLineEdit>(frm, "edtProcurar"), paciente);
        QTest::mouseClick(Controle<QPushButton>(frm, "btnProcurar"), Qt::LeftButton);
        auto* pacientes = Controle<QTableView>(frm, "dbgListaPacientes");
        const int linha = LinhaDaGrade(pacientes, "nome", paciente);
        QVERIFY(linha >= 0);
        ClicarComOMouse(pacientes, linha, 3);
        // A click on the hour ("dd-MM-yyyy HH:mm": column 11), then the four digits.
        auto* horario = Controle<TCaixaDeHorario>(frm, "dtHorario");
        auto* texto = horario->findChild<QLineEdit*>();
        QTest::mouseClick(texto, Qt::LeftButton, {}, PontoDaColuna(texto, 11));
        QTest::keyClicks(QApplication::focusWidget(), "1000");
        EscolherNaLista(Controle<QComboBox>(frm, "cbMedicoResponsavel"), medico);
        QTest::mouseClick(Controle<QPushButton>(frm, "btnSalvar"), Qt::LeftButton);
        QVERIFY(!frm->isVisible());
    });
    QTest::mouseClick(Controle<QPushButton>(janela, "btnMarcarCirurgia"), Qt::LeftButton);
    QVERIFY(aberta);
}

// Each row: the sign-in whose zone read is answered otherwise, what its reads get before the back
// end's own answer (Manaus), and what the session then holds and says.
void TestFusoDaSessao::aSurgeryTypedAtTenAfterEachSignIn_data() {
    QTest::addColumn<QString>("entrada");       // "início", "Login" or "renovação"
    QTest::addColumn<QByteArrayList>("antes");  // the replies its zone reads get first
    QTest::addColumn<bool>("semResposta");      // no reply to any of its zone reads
    QTest::addColumn<bool>("recusada");         // the sign-in could not read the zone
    QTest::addColumn<QString>("fuso");          // the session's zone afterwards
    QTest::addColumn<int>("hoje");              // its today: days after Manaus's
    QTest::addColumn<QStringList>("mensagens"); // said at that sign-in
    const QString manaus = "America/Manaus";
    QTest::newRow("first sign-in")
        << "início" << QByteArrayList() << false << false << manaus << 0 << QStringList{OutroFuso};
    QTest::newRow("the top band's Login")
        << "Login" << QByteArrayList() << false << false << manaus << 0 << QStringList();
    QTest::newRow("renewal of an expired token")
        << "renovação" << QByteArrayList() << false << false << manaus << 0 << QStringList();
    QTest::newRow("503 once") << "início" << QByteArrayList{Ocupado} << false << false << manaus
                              << 0 << QStringList{OutroFuso};
    // At the start no main window opens: the login dialog comes again, and the next sign-in
    // reads the zone.
    QTest::newRow("503 twice") << "início" << QByteArrayList{Ocupado, Ocupado} << false << true
                               << manaus << 0 << QStringList{EntreDeNovo("503"), OutroFuso};
    QTest::newRow("no reply") << "início" << QByteArrayList() << true << true << manaus << 0
                              << QStringList{EntreDeNovo("sem resposta"), OutroFuso};
    QTest::newRow("no such function: the settings' zone")
        << "início" << QByteArrayList{SemAFuncao} << false << false << "Asia/Tokyo" << 1
        << QStringList{"O servidor não informa o fuso horário da clínica; o programa usa o das "
                       "configurações (Asia/Tokyo)."};
    QTest::newRow("Mars/Base") << "início" << QByteArrayList{Marte, Marte} << false << true
                               << manaus << 0 << QStringList{EntreDeNovo("200"), OutroFuso};
    // A later sign-in that cannot read it keeps the session's zone.
    QTest::newRow("503 twice at the top band's Login")
        << "Login" << QByteArrayList{Ocupado, Ocupado} << false << true << manaus << 0
        << QStringList{EntreDeNovo("503")};
    QTest::newRow("no reply at the renewal")
        << "renovação" << QByteArrayList() << true << true << manaus << 0
        << QStringList{EntreDeNovo("sem resposta")};
    QTest::newRow("Mars/Base at the top band's Login")
        << "Login" << QByteArrayList{Marte, Marte} << false << true << manaus << 0
        << QStringList{EntreDeNovo("200")};
}

void TestFusoDaSessao::aSurgeryTypedAtTenAfterEachSignIn() {
    QFETCH(QString, entrada);
    QFETCH(QByteArrayList, antes);
    QFETCH(bool, semResposta);
    QFETCH(bool, recusada);
    QFETCH(QString, fuso);
    QFETCH(int, hoje);
    QFETCH(QStringList, mensagens);

    // The back end as the clinic's, through the test's pass-through: the zone's reads of the
    // sign-in under test get `antes` (or nothing), the others Manaus.
    ContadorDePedidos passagem{QUrl(TestBackend::get().standinUrl)};
    QByteArrayList respostas;
    bool derrubar = false;
    passagem.aoPedido = [&](int, const QByteArray& pedido) {
        if (!RecordingServer::parse(pedido).target.startsWith("/rest/v1/rpc/clinic_zone"))
            return QByteArray();
        if (derrubar)
            return ContadorDePedidos::SemResposta;
        return respostas.isEmpty() ? Manaus : respostas.takeFirst();
    };
    const auto aResponder = [&](bool sim) {
        respostas = sim ? antes : QByteArrayList();
        derrubar = sim && semResposta;
    };
    const SettingsFolder pasta(SettingsFolder::geral(passagem.url(), TestBackend::get().anonKey) +
                               "fuso=Asia/Tokyo\n");
    const auto ditas = [] {
        QStringList textos;
        for (const Dialogs::Shown& dita : Dialogs::takeShown())
            textos << dita.text;
        return textos;
    };

    // Each login dialog that opens is signed in as the user does, once. At the start a refused
    // zone brings the dialog again with no main window made, and the next sign-in reads the zone
    // as the back end answers it.
    int dialogos = 0;
    bool janelaAntesDoSegundo = false;
    QTimer usuario;
    connect(&usuario, &QTimer::timeout, this, [&] {
        auto* dialogo = qobject_cast<TResourcelessLoginForm*>(QApplication::activeModalWidget());
        if (!dialogo || dialogo->property("atendido").toBool())
            return;
        dialogo->setProperty("atendido", true);
        if (++dialogos == 2 && entrada == "início") {
            for (QWidget* aberta : QApplication::topLevelWidgets())
                janelaAntesDoSegundo = janelaAntesDoSegundo || qobject_cast<TfrmMain*>(aberta);
            aResponder(false);
        }
        PressLogin(dialogo, fixture->email, fixture->senha);
    });
    usuario.start(10);

    aResponder(entrada == "início");
    const std::unique_ptr<TfrmMain> janela = StartRun();
    aResponder(false);
    QVERIFY(janela);
    QCOMPARE(dialogos, entrada == "início" && recusada ? 2 : 1);
    QVERIFY(!janelaAntesDoSegundo);

    if (entrada != "início") {
        QCOMPARE(ditas(), QStringList{OutroFuso});
        aResponder(true);
        if (entrada == "Login") {
            QTest::mouseClick(Controle<QPushButton>(janela, "Button6"), Qt::LeftButton);
        } else {
            // The token ran out: the board's next read is refused and the login opens once.
            const qint64 agora = QDateTime::currentSecsSinceEpoch();
            signinstate::TOKEN =
                StandinHttp::makeToken(QJsonDocument(QJsonObject{{"sub", fixture->userId},
                                                                 {"role", "authenticated"},
                                                                 {"aud", "authenticated"},
                                                                 {"iat", agora - 7200},
                                                                 {"exp", agora - 3600}}),
                                       StandinHttp::jwtSecret());
            QTest::mouseClick(Controle<QPushButton>(janela, "btnConsultasAtualizar"),
                              Qt::LeftButton);
        }
        aResponder(false);
        QCOMPARE(dialogos, 2);
        QCOMPARE(signinstate::USER_ID, fixture->userId);
    }
    QCOMPARE(ditas(), mensagens);

    QCOMPARE(fusohorario::Zona().id(), fuso.toUtf8());
    const QDate diaDaSessao = dia.addDays(hoje);
    QCOMPARE(relogio::Hoje(), diaDaSessao);
    QCOMPARE(Controle<QCalendarWidget>(janela, "calendario")->selectedDate(), diaDaSessao);

    MarcarAsDez(*janela);
    QCOMPARE(ditas(), QStringList());
    QCOMPARE(db.scalar("select string_agg(to_char(timezone($2, horario), 'YYYY-MM-DD HH24:MI'), "
                       "' ') from cirurgias where profissional = $1::uuid",
                       {medicoId, fuso}),
             diaDaSessao.toString("yyyy-MM-dd") + " 10:00");
}

VESMA_TEST_MAIN_WITH(TestFusoDaSessao, TApplication)

} // namespace tst_fusodasessao

#include "tst_fusodasessao.moc"
