// What the main window asks the back end for when the user picks a page or another day.
#include "componentes/mcstringgrid.h"
#include "core/application.h"
#include "core/relogio.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "shell/frmmain.h"
#include "support/agendareply.h"
#include "support/gridsdoquadro.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/settingsfolder.h"

#include <QCalendarWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace tst_mainwindowreloads {

namespace {

const QByteArray Users = R"([{"id":"u-ana","username":"Ana","user_roles":[{"role":"Admin"}]}])";

// Agenda 3, open every day from 08:00 to 09:00 every 30 minutes.
QByteArray Agenda3() {
    const QJsonArray agendas{AgendaDasOitoAsNove(3, "Dra. Clara", "u-3")};
    return QJsonDocument(agendas).toJson(QJsonDocument::Compact);
}

const QByteArray Booking =
    R"([{"id":900,"agenda_id":3,"horario":"08:30:00","paciente_nome":"Rita Souza",)"
    R"("situacao_atendimento":"Marcado"}])";

const QByteArray TomorrowsBooking =
    R"([{"id":901,"agenda_id":3,"horario":"08:00:00","paciente_nome":"Caio Lemos",)"
    R"("situacao_atendimento":"Marcado"}])";

// The names a grid shows.
QStringList namesIn(const TMCStringGrid* grid) {
    QStringList names;
    for (int row = 1; row < grid->RowCount(); ++row)
        for (int col : {4, 8})
            if (!grid->OwnText(col, row).isEmpty())
                names << grid->OwnText(col, row);
    return names;
}

// The resource each request asked for: "agendamentos" or "agendas".
QString resourceOf(const QByteArray& target) {
    return QString::fromLatin1(target.mid(9, target.indexOf('?') - 9));
}

} // namespace

class TestMainWindowReloads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pickingAPage_data();
    void pickingAPage();
    void calendarChange_data();
    void calendarChange();
    void anotherDayOnAnotherPageReloadsTheBoard();
    void unreachableBackEndOnAnotherDayEmptiesTheGrids();
    void dayListsShowTheCalendarsDay_data();
    void dayListsShowTheCalendarsDay();

private:
    TMCStringGrid* grid() const { return GridsDoQuadro(window.get()).value(0); }
    QCalendarWidget* calendario() const {
        return window->findChild<QCalendarWidget*>("calendario");
    }
    void pick(const QString& caption);
    QStringList resourcesSince(qsizetype first) const;

    std::unique_ptr<RecordingServer> server;
    std::unique_ptr<SettingsFolder> folder;
    std::unique_ptr<TfrmMain> window;
};

void TestMainWindowReloads::init() {
    ResetRunState();
    server = std::make_unique<RecordingServer>();
    folder = std::make_unique<SettingsFolder>(SettingsFolder::geral(server->url(), "anon"));
    Dialogs::setTestMode(true);
    signinstate::CONFIG_URL = server->url();
    signinstate::API_KEY = "anon";
    signinstate::LOGIN_JSON = R"({"access_token":"jwt","user":{"id":"u-ana"}})";
    // The user, the clinic's zone and the agenda list go together; the first board takes its
    // agenda from the list and reads the day's appointments alone.
    server->answerPath("users", 200, Users);
    server->answerPath("rpc/clinic_zone", 200, R"("America/Sao_Paulo")");
    server->answerPath("agendas", 200, Agenda3());
    server->answerPath("agendamentos", 200, Booking);
    window = std::make_unique<TfrmMain>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(server->requests.size(), 4);
    QCOMPARE(grid()->Cells(4, 2), "Rita Souza");
}

void TestMainWindowReloads::cleanup() {
    window.reset();
    folder.reset();
    server.reset();
    QVERIFY(Dialogs::takeShown().isEmpty());
    Dialogs::setTestMode(false);
}

void TestMainWindowReloads::pick(const QString& caption) {
    QTabBar* bar = window->findChild<QTabWidget*>("pgControl")->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) == caption) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            QCOMPARE(window->findChild<QTabWidget*>("pgControl")->currentIndex(), i);
            return;
        }
    }
    QFAIL(qPrintable("no page " + caption));
}

QStringList TestMainWindowReloads::resourcesSince(qsizetype first) const {
    QStringList resources;
    for (qsizetype i = first; i < server->requests.size(); ++i)
        resources << resourceOf(server->request(i).target);
    return resources;
}

void TestMainWindowReloads::pickingAPage_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("requests");
    QTest::newRow("agenda page") << "Consultas" << QStringList{"agendamentos"};
    QTest::newRow("surgeries page") << "Cirurgias" << QStringList{"cirurgias"};
    QTest::newRow("surgical-centre page") << "Centro cirúrgico" << QStringList{"cirurgias"};
    QTest::newRow("stock page") << "Estoque" << QStringList{"rpc/produtos_vencidos"};
    for (const char* other : {"Atendimentos", "Pré exame", "Pacientes", "Financeiro"})
        QTest::newRow(other) << QString::fromUtf8(other) << QStringList{};
}

void TestMainWindowReloads::pickingAPage() {
    QFETCH(QString, page);
    QFETCH(QStringList, requests);
    pick("Pacientes");
    const qsizetype before = server->requests.size();
    server->answer(200, "[]");
    pick(page);
    QCOMPARE(resourcesSince(before), requests);
    const QByteArray today = relogio::Agora().date().toString("yyyy-MM-dd").toUtf8();
    if (requests == QStringList{"agendamentos"})
        QVERIFY(server->request(before).target.contains("&and=(date.eq." + today));
    if (requests == QStringList{"cirurgias"})
        QVERIFY(
            server->request(before).target.contains("?horario=gte." + today + "T00:00:00-03:00"));
    // The grids are rebuilt only by a board reload, never by a page change.
    QCOMPARE(grid()->Cells(4, 2), "Rita Souza");
}

void TestMainWindowReloads::calendarChange_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("requests");
    // The board's two reads go together, in no fixed order: compared sorted.
    const QStringList board{"agendamentos", "agendas"};
    QTest::newRow("agenda page") << "Consultas" << board;
    QTest::newRow("attendance page") << "Atendimentos" << board;
    QTest::newRow("pre-exam page") << "Pré exame" << board;
    QTest::newRow("patients page") << "Pacientes" << QStringList{};
    QTest::newRow("surgeries page") << "Cirurgias" << QStringList{"cirurgias"};
    QTest::newRow("finance page") << "Financeiro" << QStringList{};
    QTest::newRow("surgical-centre page") << "Centro cirúrgico" << QStringList{"cirurgias"};
    QTest::newRow("stock page") << "Estoque" << QStringList{};
}

void TestMainWindowReloads::calendarChange() {
    QFETCH(QString, page);
    QFETCH(QStringList, requests);
    pick("Pacientes");
    if (page == "Consultas")
        server->answer(200, Booking);
    else if (page == "Cirurgias" || page == "Centro cirúrgico" || page == "Estoque")
        server->answer(200, "[]"); // what the page loads when it is picked
    pick(page);
    const qsizetype before = server->requests.size();
    server->answerPath("agendamentos", 200, "[]");
    server->answerPath("agendas", 200, Agenda3());
    server->answer(200, "[]");
    const QDate tomorrow = relogio::Agora().date().addDays(1);
    calendario()->setSelectedDate(tomorrow);
    QStringList sent = resourcesSince(before);
    sent.sort();
    QCOMPARE(sent, requests);
    for (qsizetype i = before; i < server->requests.size(); ++i)
        QVERIFY(server->request(i).target.contains(tomorrow.toString("yyyy-MM-dd").toUtf8()));
}

void TestMainWindowReloads::anotherDayOnAnotherPageReloadsTheBoard() {
    // The calendar moves while the patients page is current: nothing is loaded there.
    pick("Pacientes");
    const QDate tomorrow = relogio::Agora().date().addDays(1);
    calendario()->setSelectedDate(tomorrow);
    const qsizetype before = server->requests.size();
    QCOMPARE(before, 4);

    // Back on the board, its grids belong to another day: the whole board is reloaded.
    server->answerPath("agendamentos", 200, TomorrowsBooking);
    server->answerPath("agendas", 200, Agenda3());
    pick("Consultas");
    QStringList sent = resourcesSince(before);
    sent.sort();
    QCOMPARE(sent, (QStringList{"agendamentos", "agendas"}));
    for (qsizetype i = before; i < server->requests.size(); ++i)
        QVERIFY(server->request(i).target.contains(tomorrow.toString("yyyy-MM-dd").toUtf8()));
    QCOMPARE(namesIn(grid()), QStringList{"Caio Lemos"});

    // Once more on the same day: the appointments alone, the grids as they are.
    pick("Pacientes");
    server->answer(200, TomorrowsBooking);
    pick("Consultas");
    QCOMPARE(resourcesSince(before + 2), QStringList{"agendamentos"});
    QCOMPARE(namesIn(grid()), QStringList{"Caio Lemos"});
}

void TestMainWindowReloads::unreachableBackEndOnAnotherDayEmptiesTheGrids() {
    server.reset(); // nothing listens on its port any more
    // The user moves to the next day on the calendar itself, so the failure reaches the
    // application object as any failed action of the user does.
    auto* dias = calendario()->findChild<QWidget*>("qt_calendar_calendarview");
    QVERIFY(dias);
    QTest::keyClick(dias, Qt::Key_Right);
    const QDate tomorrow = relogio::Agora().date().addDays(1);
    QCOMPARE(calendario()->selectedDate(), tomorrow);

    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Error);
    QCOMPARE(shown[0].text, "O servidor recusou a conexão.");
    QCOMPARE(window->findChild<QLabel*>("pnlConsultasTop")->text(), DataDoCabecalho(tomorrow));
    // Today's bookings are gone; the agenda's header stays.
    QCOMPARE(grid()->RowCount(), 1);
    QCOMPARE(grid()->Cells(1, 0), "Dra. Clara");
}

// The calendar moves while another page is current; a day list picked then reads the new day
// before it shows anything, and a failed read shows nobody under the new date.
void TestMainWindowReloads::dayListsShowTheCalendarsDay_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("cabecalho");
    QTest::addColumn<bool>("falha");
    const QString amanha = relogio::Agora().date().addDays(1).toString("dd/MM/yyyy");
    for (const bool falha : {false, true}) {
        QTest::addRow("attendance%s", falha ? ", read failed" : "")
            << "Atendimentos"
            << "KGridAtendimentos"
            << (falha ? QString("Atendimentos") : "Atendimentos de " + amanha + " - Dra. Clara")
            << falha;
        QTest::addRow("pre-exam%s", falha ? ", read failed" : "")
            << "Pré exame"
            << "KGridPreExames" << (falha ? QString("Pré exame") : "Pré exame de " + amanha)
            << falha;
    }
}

void TestMainWindowReloads::dayListsShowTheCalendarsDay() {
    QFETCH(QString, page);
    QFETCH(QString, grade);
    QFETCH(QString, cabecalho);
    QFETCH(bool, falha);
    pick(page);
    pick("Pacientes");
    const QDate tomorrow = relogio::Agora().date().addDays(1);
    calendario()->setSelectedDate(tomorrow);
    const qsizetype before = server->requests.size();
    if (falha)
        server->answerPath("agendamentos", 500, R"({"message":"falhou"})");
    else
        server->answerPath("agendamentos", 200, TomorrowsBooking);
    server->answerPath("agendas", 200, Agenda3());
    pick(page);
    QVERIFY(server->request(before).target.contains(tomorrow.toString("yyyy-MM-dd").toUtf8()));
    // The appointments and the agendas go together, refused or not.
    QCOMPARE(resourcesSince(before).size(), 2);
    const QString cabecalhoDaLista =
        page == "Atendimentos" ? "lblAtendimentosCabecalho" : "lblPreExameCabecalho";
    QCOMPARE(window->findChild<QLabel*>(cabecalhoDaLista)->text(), cabecalho);
    auto* lista = window->findChild<QTableWidget*>(grade);
    QVERIFY(lista);
    QStringList nomes;
    for (int row = 0; row < lista->rowCount(); ++row)
        for (int col = 0; col < lista->columnCount(); ++col)
            if (lista->item(row, col) && lista->item(row, col)->text().contains(' '))
                nomes << lista->item(row, col)->text();
    QVERIFY2(!nomes.contains("Rita Souza"), qPrintable(nomes.join(", ")));
    if (page == "Atendimentos" && !falha)
        QVERIFY2(nomes.contains("Caio Lemos"), qPrintable(nomes.join(", ")));
    if (falha)
        QCOMPARE(Dialogs::takeShown().size(), 1);
}

VESMA_TEST_MAIN_WITH(TestMainWindowReloads, TApplication)

} // namespace tst_mainwindowreloads

#include "tst_mainwindowreloads.moc"
