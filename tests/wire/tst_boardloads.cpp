#include "componentes/mcstringgrid.h"
#include "core/application.h"
#include "core/filtros.h"
#include "core/fusodaclinica.h"
#include "core/relogio.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "shell/frmmain.h"
#include "support/agendareply.h"
#include "support/gridsdoquadro.h"
#include "support/logindriver.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/settingsfolder.h"

#include <QCalendarWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace tst_boardloads {

namespace {

const QByteArray Users = R"([{"id":"u-ana","username":"Ana","user_roles":[{"role":"Admin"}]}])";

QJsonObject Agenda(int id, const QString& nome) {
    return AgendaDasOitoAsNove(id, nome, "user-" + QString::number(id));
}

QByteArray Agendas(const QList<int>& ids) {
    QJsonArray lista;
    for (int id : ids)
        lista.append(Agenda(id, "Dr. " + QString::number(id)));
    return QJsonDocument(lista).toJson(QJsonDocument::Compact);
}

QJsonObject BookingRow(int agendaId, const QString& horario, const QString& nome) {
    return {{"id", 900 + agendaId},
            {"agenda_id", agendaId},
            {"horario", horario},
            {"paciente_nome", nome},
            {"situacao_atendimento", "Marcado"}};
}

QByteArray Booking(int agendaId, const QString& horario, const QString& nome) {
    return QJsonDocument(QJsonArray{BookingRow(agendaId, horario, nome)})
        .toJson(QJsonDocument::Compact);
}

QListWidget* Filtro(const QWidget& window) {
    return window.findChild<QListWidget*>("ckFiltroListaAgendas");
}

QCalendarWidget* Calendario(const QWidget& window) {
    return window.findChild<QCalendarWidget*>("calendario");
}

// The agenda page's "Atualizar".
void Atualizar(const QWidget& window) {
    window.findChild<QPushButton*>("btnConsultasAtualizar")->click();
}

QByteArray Dia(const QDate& dia) {
    return dia.toString("yyyy-MM-dd").toUtf8();
}

QByteArray ListaAgendas(const QDate& dia) {
    return "/rest/v1/agendas?select=*,agendas_horarios(*),agendas_horarios_extras(*)"
           "&ativo=is.true&agendas_horarios_extras.data=eq." +
           Dia(dia) + "&order=ordem,id";
}

QByteArray AgendasExibidas(const QByteArray& lista, const QDate& dia) {
    return "/rest/v1/agendas?select=*,agendas_horarios(*),agendas_horarios_extras(*)&id=in." +
           lista + "&ativo=is.true&agendas_horarios_extras.data=eq." + Dia(dia) + "&order=ordem,id";
}

QByteArray Agendamentos(const QByteArray& lista, const QDate& dia) {
    return "/rest/v1/agendamentos?select=*,agendamentos_tipos(cor,descricao),"
           "agendas(profissional_nome)&agenda_id=in." +
           lista + "&and=(date.eq." + Dia(dia) + ",deleted_at.is.null)&order=id";
}

// Requests that go together reach the server in no fixed order.
QList<QByteArray> Juntos(QList<QByteArray> targets) {
    std::sort(targets.begin(), targets.end());
    return targets;
}

} // namespace

class TestBoardLoads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startupAndFilterClicks();
    void noAgendaListSendsNoLoads();
    void agendaWithoutHoursShowsItsBookings();
    void failedLoadOnAnotherDayLeavesNoStaleRows_data();
    void failedLoadOnAnotherDayLeavesNoStaleRows();
    void noShownAgendaLeftLeavesNoGrid();
    void clinicZoneFromTheBackEnd_data();
    void clinicZoneFromTheBackEnd();
    void clinicZoneNotRead_data();
    void clinicZoneNotRead();

private:
    QList<QByteArray> targetsFrom(qsizetype first) const {
        QList<QByteArray> targets;
        for (qsizetype i = first; i < server->requests.size(); ++i)
            targets << server->request(i).target;
        return targets;
    }

    RecordingServer* server = nullptr;
    SettingsFolder* folder = nullptr;
};

void TestBoardLoads::init() {
    ResetRunState();
    server = new RecordingServer;
    folder = new SettingsFolder(SettingsFolder::geral(server->url(), "anon"));
    Dialogs::setTestMode(true);
    Dialogs::takeShown();
    signinstate::CONFIG_URL = server->url();
    signinstate::API_KEY = "anon";
    signinstate::LOGIN_JSON = R"({"access_token":"jwt","user":{"id":"u-ana"}})";
}

void TestBoardLoads::cleanup() {
    delete folder;
    delete server;
    Dialogs::setTestMode(false);
}

void TestBoardLoads::startupAndFilterClicks() {
    const QDate hoje = relogio::Agora().date();
    server->answerPath("users", 200, Users);
    server->answerPath("agendas", 200, Agendas({3, 5, 8, 11, 14}));
    server->answerPath("agendamentos", 200, "[]");
    // The user, the clinic's zone and the agenda list travel together; the first board takes
    // its agendas from the list, so the day's appointments are the only read after them.
    server->holdUntil(3);
    TfrmMain window;
    QVERIFY(!server->holdExpired());
    QCOMPARE(server->requests.size(), 4);
    QVERIFY(targetsFrom(0).mid(0, 3).contains(ListaAgendas(hoje)));
    QCOMPARE(targetsFrom(3), (QList<QByteArray>{Agendamentos("(3,5,8,11)", hoje)}));
    QCOMPARE(Filtro(window)->count(), 5);
    QCOMPARE(Filtro(window)->item(4)->checkState(), Qt::Unchecked);
    QCOMPARE(GridsDoQuadro(&window).size(), 4);
    QCOMPARE(GridsDoQuadro(&window)[3]->Cells(1, 0), "Dr. 11");

    // Unticking and ticking again: the ticked ids in list order, their commas encoded; the
    // appointments and the agendas of each reload go together.
    const qsizetype antes = server->requests.size();
    server->answerPath("agendamentos", 200, "[]");
    server->answerPath("agendas", 200, Agendas({3, 5, 8}));
    server->holdUntil(2);
    Filtro(window)->item(3)->setCheckState(Qt::Unchecked);
    QVERIFY(!server->holdExpired());
    QCOMPARE(GridsDoQuadro(&window).size(), 3);
    server->answerPath("agendamentos", 200, "[]");
    server->answerPath("agendas", 200, Agendas({3, 5, 8, 11}));
    Filtro(window)->item(3)->setCheckState(Qt::Checked);
    QCOMPARE(Juntos(targetsFrom(antes).mid(0, 2)),
             Juntos({Agendamentos("(3%2C5%2C8)", hoje), AgendasExibidas("(3%2C5%2C8)", hoje)}));
    QCOMPARE(Juntos(targetsFrom(antes + 2)), Juntos({Agendamentos("(3%2C5%2C8%2C11)", hoje),
                                                     AgendasExibidas("(3%2C5%2C8%2C11)", hoje)}));
    QCOMPARE(GridsDoQuadro(&window).size(), 4);
    QVERIFY(Dialogs::shown().isEmpty());
}

void TestBoardLoads::noAgendaListSendsNoLoads() {
    server->answerPath("users", 200, Users);
    server->answerPath("agendas", 503, R"({"message":"down"})");
    TfrmMain window;
    QCOMPARE(server->requests.size(), 3);
    QCOMPARE(Filtro(window)->count(), 0);
    QVERIFY(filtros::Filtros.AgendasExibidas.isEmpty());
    Atualizar(window);
    QCOMPARE(server->requests.size(), 3);
}

void TestBoardLoads::agendaWithoutHoursShowsItsBookings() {
    const QByteArray bookings =
        QJsonDocument(QJsonArray{BookingRow(3, "08:00:00", "Ana"), BookingRow(5, "08:30:00", "Bia"),
                                 BookingRow(8, "09:00:00", "Caio")})
            .toJson(QJsonDocument::Compact);
    server->answerPath("users", 200, Users);
    server->answerPath("agendas", 200, Agendas({3, 5, 8}));
    server->answerPath("agendamentos", 200, bookings);
    TfrmMain window;
    QCOMPARE(GridsDoQuadro(&window).size(), 3);
    QCOMPARE(GridsDoQuadro(&window)[1]->Cells(4, 2), "Bia");

    // Agenda 5 loses its hours and agenda 8 gets an interval of 0: each shows its bookings and
    // no free slot under its warning, and the agendas after them are built all the same.
    QJsonArray agendas;
    agendas.append(Agenda(3, "Dr. 3"));
    QJsonObject semHorario = Agenda(5, "Dra. Cinco de Tal");
    semHorario["agendas_horarios"] = QJsonArray();
    agendas.append(semHorario);
    QJsonObject intervaloZero = Agenda(8, "Dr. 8");
    QJsonObject horario = intervaloZero["agendas_horarios"].toArray()[0].toObject();
    for (const char* dia :
         {"segunda_", "terca_", "quarta_", "quinta_", "sexta_", "sabado_", "domingo_"})
        horario[QString(dia) + "intervalo"] = 0;
    intervaloZero["agendas_horarios"] = QJsonArray{horario};
    agendas.append(intervaloZero);
    agendas.append(Agenda(11, "Dr. 11"));
    server->answerPath("agendamentos", 200, bookings);
    server->answerPath("agendas", 200, QJsonDocument(agendas).toJson(QJsonDocument::Compact));
    Atualizar(window);

    QCOMPARE(GridsDoQuadro(&window).size(), 4);
    QCOMPARE(GridsDoQuadro(&window)[1]->Cells(1, 0), "Dra. Cinco de Tal");
    QCOMPARE(GridsDoQuadro(&window)[1]->RowCount(), 2);
    QCOMPARE(GridsDoQuadro(&window)[1]->Cells(0, 1), "08:30");
    QCOMPARE(GridsDoQuadro(&window)[1]->Cells(4, 1), "Bia");
    QCOMPARE(GridsDoQuadro(&window)[2]->RowCount(), 2);
    QCOMPARE(GridsDoQuadro(&window)[2]->Cells(4, 1), "Caio");
    QCOMPARE(GridsDoQuadro(&window)[0]->Cells(4, 1), "Ana");
    QCOMPARE(GridsDoQuadro(&window)[3]->RowCount(), 4);
    QCOMPARE(GridsDoQuadro(&window)[3]->Cells(1, 0), "Dr. 11");
    QStringList avisos;
    for (const auto& shown : Dialogs::takeShown())
        avisos << shown.text;
    QCOMPARE(avisos,
             QStringList({"Favor configurar os horários de atendimento da agenda Dra. Cinco de Tal",
                          "Favor configurar os horários de atendimento da agenda Dr. 8"}));
}

void TestBoardLoads::failedLoadOnAnotherDayLeavesNoStaleRows_data() {
    QTest::addColumn<int>("statusAgendamentos");
    QTest::addColumn<int>("statusAgendas");
    QTest::addColumn<int>("pedidos"); // requests of the failed reload
    // Both reads of a reload go together; a refused one stops the reload with one message.
    QTest::newRow("appointments refused") << 500 << 0 << 2;
    QTest::newRow("agendas refused") << 200 << 500 << 2;
}

void TestBoardLoads::failedLoadOnAnotherDayLeavesNoStaleRows() {
    QFETCH(int, statusAgendamentos);
    QFETCH(int, statusAgendas);
    QFETCH(int, pedidos);
    server->answerPath("users", 200, Users);
    server->answerPath("agendas", 200, Agendas({3}));
    server->answerPath("agendamentos", 200, Booking(3, "08:30:00", "Paciente de Ontem"));
    TfrmMain window;
    QCOMPARE(GridsDoQuadro(&window).size(), 1);
    TMCStringGrid* grid = GridsDoQuadro(&window)[0];
    QCOMPARE(grid->RowCount(), 4);
    QCOMPARE(grid->Cells(4, 2), "Paciente de Ontem");

    const qsizetype antes = server->requests.size();
    server->answerPath("agendamentos", statusAgendamentos, "[]");
    if (statusAgendas)
        server->answerPath("agendas", statusAgendas, R"({"message":"erro"})");
    else
        server->answerPath("agendas", 200, Agendas({3}));
    Calendario(window)->setSelectedDate(Calendario(window)->selectedDate().addDays(1));
    QCOMPARE(server->requests.size() - antes, pedidos);
    QCOMPARE(Dialogs::takeShown().size(), 1);
    QCOMPARE(grid->RowCount(), 1);
    QCOMPARE(grid->Cells(1, 0), "Dr. 3");
}

void TestBoardLoads::noShownAgendaLeftLeavesNoGrid() {
    server->answerPath("users", 200, Users);
    server->answerPath("agendas", 200, Agendas({3, 5}));
    server->answerPath("agendamentos", 200, Booking(3, "08:30:00", "Paciente de Ontem"));
    TfrmMain window;
    QCOMPARE(GridsDoQuadro(&window).size(), 2);

    // Both agendas were switched off meanwhile: the next day shows no grid at all.
    server->answerPath("agendamentos", 200, "[]");
    server->answerPath("agendas", 200, "[]");
    Calendario(window)->setSelectedDate(Calendario(window)->selectedDate().addDays(1));
    QVERIFY(GridsDoQuadro(&window).isEmpty());
}

void TestBoardLoads::clinicZoneFromTheBackEnd_data() {
    QTest::addColumn<QByteArray>("fuso");       // the settings' [Geral] fuso, empty for none
    QTest::addColumn<int>("status");            // the back end's reply to rpc/clinic_zone
    QTest::addColumn<QByteArray>("zona");       // its body
    QTest::addColumn<QDate>("dia");             // the board's day
    QTest::addColumn<QStringList>("mensagens"); // said at the first sign-in; never at the second
    const QDate manaus(2026, 11, 10);
    const QDate saoPaulo(2026, 11, 11);
    QTest::newRow("the back end's zone")
        << QByteArray() << 200 << QByteArray(R"("America/Manaus")") << manaus << QStringList();
    QTest::newRow("the settings name another")
        << QByteArray("America/Sao_Paulo") << 200 << QByteArray(R"("America/Manaus")") << manaus
        << QStringList{"O fuso horário das configurações (America/Sao_Paulo) não é o da clínica "
                       "no servidor (America/Manaus); o programa usa o do servidor."};
    QTest::newRow("the settings name the same")
        << QByteArray("America/Manaus") << 200 << QByteArray(R"("America/Manaus")") << manaus
        << QStringList();
    QTest::newRow("no such function: the settings' zone")
        << QByteArray("America/Sao_Paulo") << 404
        << QByteArray(R"({"code":"PGRST202","message":"Could not find the function"})") << saoPaulo
        << QStringList{"O servidor não informa o fuso horário da clínica; o programa usa o das "
                       "configurações (America/Sao_Paulo)."};
    QTest::newRow("no such function, no setting: the default")
        << QByteArray() << 404
        << QByteArray(R"({"code":"PGRST202","message":"Could not find the function"})") << saoPaulo
        << QStringList{"O servidor não informa o fuso horário da clínica; o programa usa o das "
                       "configurações (America/Sao_Paulo)."};
}

// The clinic's zone is the back end's, read with the sign-in's other reads: at 03:30 UTC it is
// still the 10th in Manaus and already the 11th in São Paulo, so the board opens on Manaus's day
// (its agendas read again for it). Settings that name another zone are told once in a run.
void TestBoardLoads::clinicZoneFromTheBackEnd() {
    QFETCH(QByteArray, fuso);
    QFETCH(int, status);
    QFETCH(QByteArray, zona);
    QFETCH(QDate, dia);
    QFETCH(QStringList, mensagens);
    delete folder;
    folder = new SettingsFolder(SettingsFolder::geral(server->url(), "anon") +
                                (fuso.isEmpty() ? QByteArray() : "fuso=" + fuso + "\n"));
    relogio::Fixar(QDateTime(QDate(2026, 11, 11), QTime(3, 30), Qt::UTC));
    for (int entrada = 0; entrada < 2; ++entrada) {
        const qsizetype antes = server->requests.size();
        server->answerPath("users", 200, Users);
        server->answerPath("rpc/clinic_zone", status, zona);
        server->answerPath("agendas", 200, Agendas({3}));
        server->answerPath("agendas", 200, Agendas({3}));
        server->answerPath("agendamentos", 200, Booking(3, "08:30:00", "Ana"));
        server->holdUntil(3);
        TfrmMain window;
        QVERIFY(!server->holdExpired());
        QVERIFY(targetsFrom(antes).mid(0, 3).contains("/rest/v1/rpc/clinic_zone"));
        QCOMPARE(Calendario(window)->selectedDate(), dia);
        QVERIFY(targetsFrom(antes).contains(Agendamentos("(3)", dia)));
        QCOMPARE(GridsDoQuadro(&window)[0]->Cells(4, 2), "Ana");
        QStringList ditas;
        for (const auto& shown : Dialogs::takeShown())
            ditas << shown.text;
        QCOMPARE(ditas, entrada == 0 ? mensagens : QStringList());
    }
}

// The clinic's zone asked and not given: a refusal or a dropped connection is asked once more;
// a second one, or a name no computer knows, stops the sign-in with its reason. At the start no
// main window opens (in the settings' zone or any other); at a later sign-in ("Login") the session
// keeps the zone it has. The settings name Asia/Tokyo, which is never taken.
void TestBoardLoads::clinicZoneNotRead_data() {
    // The replies to the zone's two reads (0: dropped; the network layer sends a dropped request
    // once more, so a read without a reply takes two).
    QTest::addColumn<QList<int>>("status");
    QTest::addColumn<QByteArray>("zona");  // the body of each
    QTest::addColumn<QString>("mensagem"); // said at each sign-in; empty: the zone was read
    const QString entreDeNovo =
        "Não foi possível ler o fuso horário da clínica no servidor (%1). Entre novamente.";
    QTest::newRow("503 once") << QList<int>{503, 200} << QByteArray(R"("America/Manaus")")
                              << QString();
    QTest::newRow("503 twice") << QList<int>{503, 503} << QByteArray(R"({"message":"busy"})")
                               << entreDeNovo.arg(503);
    QTest::newRow("no reply") << QList<int>{0, 0, 0, 0} << QByteArray()
                              << entreDeNovo.arg("sem resposta");
    QTest::newRow("an unknown name")
        << QList<int>{200, 200} << QByteArray(R"("Mars/Base")") << entreDeNovo.arg(200);
}

void TestBoardLoads::clinicZoneNotRead() {
    QFETCH(QList<int>, status);
    QFETCH(QByteArray, zona);
    QFETCH(QString, mensagem);
    // A back end of its own for each sign-in: the network layer sends a dropped request once more
    // or not, as its connection was kept alive or new, so the drops a read leaves unused must not
    // reach the next sign-in's.
    const auto novoServidor = [this] {
        delete folder;
        delete server;
        server = new RecordingServer;
        signinstate::CONFIG_URL = server->url();
        folder =
            new SettingsFolder(SettingsFolder::geral(server->url(), "anon") + "fuso=Asia/Tokyo\n");
    };
    novoServidor();
    // 03:30 UTC: the 10th in Manaus, the 11th in São Paulo and in Tokyo.
    relogio::Fixar(QDateTime(QDate(2026, 11, 11), QTime(3, 30), Qt::UTC));
    server->answerPath("users", 200, Users);
    for (const int s : status)
        server->answerPath("rpc/clinic_zone", s, zona);
    // The agendas again, and the bookings, for Manaus's day.
    server->answerPath("agendas", 200, Agendas({3}));
    server->answerPath("agendas", 200, Agendas({3}));
    server->answerPath("agendamentos", 200, "[]");
    // What was said, one text a line.
    const auto ditas = [] {
        QStringList textos;
        for (const auto& shown : Dialogs::takeShown())
            textos << shown.text;
        return textos.join('\n');
    };
    // The settings' other zone is named once in a run, at the first zone read.
    const QString outroFuso = "O fuso horário das configurações (Asia/Tokyo) não é o da clínica no "
                              "servidor (America/Manaus); o programa usa o do servidor.";
    if (mensagem.isEmpty()) {
        TfrmMain window;
        QCOMPARE(Calendario(window)->selectedDate(), QDate(2026, 11, 10));
    } else {
        QVERIFY_THROWS_EXCEPTION(TFusoNaoLido, TfrmMain());
    }
    QCOMPARE(ditas(), mensagem.isEmpty() ? outroFuso : mensagem);

    // A session in Manaus signs in again from the top band.
    novoServidor();
    server->answerPath("users", 200, Users);
    server->answerPath("rpc/clinic_zone", 200, R"("America/Manaus")");
    server->answerPath("agendas", 200, Agendas({3}));
    server->answerPath("agendas", 200, Agendas({3}));
    server->answerPath("agendamentos", 200, "[]");
    TfrmMain window;
    QCOMPARE(fusohorario::Zona().id(), "America/Manaus");
    QCOMPARE(ditas(), mensagem.isEmpty() ? QString() : outroFuso);
    server->answer(200, R"({"access_token":"jwt-2","user":{"id":"u-ana"}})");
    server->answerPath("users", 200, Users);
    for (const int s : status)
        server->answerPath("rpc/clinic_zone", s,
                           s == 200 && mensagem.isEmpty() ? QByteArray(R"("America/Manaus")")
                                                          : zona);
    OnNextLoginDialog(
        [](TResourcelessLoginForm* dialog) { PressLogin(dialog, "ana@clinica.local", "senha"); });
    QTest::mouseClick(window.findChild<QPushButton*>("Button6"), Qt::LeftButton);
    QCOMPARE(signinstate::TOKEN, "jwt-2");
    QCOMPARE(fusohorario::Zona().id(), "America/Manaus");
    QCOMPARE(relogio::Hoje(), QDate(2026, 11, 10));
    QCOMPARE(ditas(), mensagem);
}

VESMA_TEST_MAIN_WITH(TestBoardLoads, TApplication)

} // namespace tst_boardloads

#include "tst_boardloads.moc"
