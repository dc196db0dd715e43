// What the agenda-hours editor sends when the user confirms: the rows of the times opened or
// closed, byte for byte, to the agenda the user chose.
#include "core/application.h"
#include "platform/dialogs.h"
#include "shell/criaragendas.h"
#include "shell/frmalterarhorarios.h"
#include "support/grade.h"
#include "support/onnextmodal.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace tst_frmalterarhorarios {

namespace {

using Headers = QMap<QByteArray, QByteArray>;

// The editor shows this day as "05/03/2025" and sends it as "2025-03-05".
const QDate Dia(2025, 3, 5);

// These are the headers every write carries. Each test adds prefer: return=representation to them
// before comparing.
const Headers Escrita{{"apikey", "anon"},
                      {"authorization", "Bearer jwt"},
                      {"accept", "application/json"},
                      {"content-type", "application/json"}};

// An agenda open from 08:00 to 18:00 every 15 minutes, 12:00 closed.
TAgendaDoEditor Agenda(qint64 id, const QString& nome) {
    TAgendaDoEditor agenda;
    agenda.id = id;
    agenda.profissionalNome = nome;
    agenda.horariosTodos = GerarHorarios(QTime(8, 0), QTime(18, 0), 15);
    agenda.horariosFechados = {"12:00"};
    return agenda;
}

// qFatal stops the run when the control is missing, so a renamed control fails at once instead of
// through a null pointer.
template <class T> T* Controle(QWidget* janela, const char* nome) {
    auto* controle = janela->findChild<T*>(nome);
    if (!controle)
        qFatal("no control %s", nome);
    return controle;
}

// Types a time into a box through its mask, as the user does ("1800" reads "18:00").
void Digitar(QWidget* janela, const char* nome, const QString& digitos) {
    auto* caixa = Controle<QLineEdit>(janela, nome);
    caixa->clear();
    // keyClicks types the digits one at a time through the box's input mask.
    QTest::keyClicks(caixa, digitos);
}

void Clicar(QWidget* janela, const char* nome) {
    QTest::mouseClick(Controle<QPushButton>(janela, nome), Qt::LeftButton);
}

// Chooses the agenda, generates 18:00 to 20:00 every 30 minutes and takes 19:00 out.
void AbrirNoiteSem19(TfrmAlterarHorarios* janela, int item) {
    // Item 0 of the list is the empty entry, so item 1 is the first agenda.
    Controle<QComboBox>(janela, "cbListaDeAgendas")->setCurrentIndex(item);
    Digitar(janela, "edtInicial", "1800");
    Digitar(janela, "edtFinal", "2000");
    Controle<QComboBox>(janela, "edtIntervalo")->setCurrentText("30");
    // Button1 fills gridHorarios with the generated times. The click on column 3 then takes 19:00
    // out of them.
    Clicar(janela, "Button1");
    auto* grid = Controle<QTableWidget>(janela, "gridHorarios");
    GradeClicar(grid, 3, GradeLinha(grid, 3, "19:00"));
}

} // namespace

// Each test drives the modal window from inside an OnNextModal callback, which runs while the
// window is open. The checks after Abrir inspect what was sent and shown.
class TestFrmAlterarHorarios : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensTheTimesLeftInTheColumn();
    void closesTheTimesMarked();
    void nothingMarkedSendsNoRow_data();
    void nothingMarkedSendsNoRow();
    void twoAgendasOfOneNameWriteToTheChosenOne();
    void aRefusedWriteKeepsTheWindowAsItWas();
    void closingNeedsAnAgenda();

private:
    // A fresh server for each test, so its requests list starts empty.
    std::unique_ptr<WireFixture> server;
};

void TestFrmAlterarHorarios::init() {
    server = std::make_unique<WireFixture>();
}

void TestFrmAlterarHorarios::cleanup() {
    server.reset();
}

void TestFrmAlterarHorarios::opensTheTimesLeftInTheColumn() {
    bool fechou = false;
    OnNextModal<TfrmAlterarHorarios>([&](TfrmAlterarHorarios* janela) {
        QCOMPARE(janela->windowTitle(), "Alterar horários");
        QCOMPARE(Controle<QLineEdit>(janela, "edtData")->text(), "05/03/2025");
        AbrirNoiteSem19(janela, 1);
        QCOMPARE(Controle<QLineEdit>(janela, "edtInicial")->text(), "18:00");
        server->answer(201, "[]");
        // Answers yes to the confirmation question that btnAlterar asks.
        Dialogs::setNextAnswer(true);
        Clicar(janela, "btnAlterar");
        // The window closes after a successful write.
        fechou = !janela->isVisible();
    });
    TfrmAlterarHorarios::Abrir(nullptr, Dia, {Agenda(7, "Dra. Clara")});

    QCOMPARE(
        ShownTexts(Dialogs::Kind::Question),
        QStringList{"Os horários do dia  05/03/2025 serão alterados. Você tem certeza que "
                    "deseja ABRIR os horários contidos na coluna Horários que serão abertos?"});
    QCOMPARE(server->requests.size(), 1);
    const RecordingServer::Request post = server->request(0);
    // Opening writes to agendas_horarios_extras with a "data" field; closing writes to
    // agendamentos with "date".
    QCOMPARE(post.method + ' ' + post.target, "POST /rest/v1/agendas_horarios_extras");
    Headers comLinhas = Escrita;
    comLinhas.insert("prefer", "return=representation");
    QCOMPARE(post.chosenHeaders(), comLinhas);
    // The times go out as HH:MM:SS for agenda 7. 19:00 is absent because it was taken out, and
    // 18:00 is absent as well.
    QCOMPARE(post.body, R"([{"data":"2025-03-05","horario":"18:30:00","agenda_id":7},)"
                        R"({"data":"2025-03-05","horario":"19:30:00","agenda_id":7},)"
                        R"({"data":"2025-03-05","horario":"20:00:00","agenda_id":7}])");
    QVERIFY(fechou);
}

void TestFrmAlterarHorarios::closesTheTimesMarked() {
    bool fechou = false;
    OnNextModal<TfrmAlterarHorarios>([&](TfrmAlterarHorarios* janela) {
        Controle<QComboBox>(janela, "cbListaDeAgendas")->setCurrentIndex(1);
        Clicar(janela, "btnFecharHorarios");
        auto* grid = Controle<QTableWidget>(janela, "gridFecharHorarios");
        QVERIFY(grid->isVisible());
        // Column 2 lists the agenda's already-closed time. Clicks in column 1 move times into
        // column 3, but 12:00 is not added again.
        QCOMPARE(GradeColuna(grid, 2), QStringList{"12:00"});
        GradeClicar(grid, 1, GradeLinha(grid, 1, "12:00")); // closed already: stays
        GradeClicar(grid, 1, GradeLinha(grid, 1, "08:00")); // beside the closed time
        GradeClicar(grid, 1, GradeLinha(grid, 1, "09:00"));
        QCOMPARE(GradeColuna(grid, 3), QStringList({"08:00", "09:00"}));
        server->answer(201, "");
        Dialogs::setNextAnswer(true);
        Clicar(janela, "btnAlterar");
        fechou = !janela->isVisible();
    });
    TfrmAlterarHorarios::Abrir(nullptr, Dia, {Agenda(7, "Dra. Clara")});

    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QStringList{"Os horários do dia  05/03/2025 serão alterados. Você tem certeza que "
                         "deseja FECHAR os horários contidos na coluna Horários que serão "
                         "fechados?"});
    QCOMPARE(server->requests.size(), 1);
    const RecordingServer::Request post = server->request(0);
    QCOMPARE(post.method + ' ' + post.target, "POST /rest/v1/agendamentos");
    Headers comLinhas = Escrita;
    comLinhas.insert("prefer", "return=representation");
    QCOMPARE(post.chosenHeaders(), comLinhas);
    // Each closed time becomes an appointment row whose patient and situation are both "Fechado".
    QCOMPARE(
        post.body,
        R"([{"date":"2025-03-05","horario":"08:00:00","agenda_id":7,"paciente_nome":"Fechado",)"
        R"("situacao_atendimento":"Fechado"},)"
        R"({"date":"2025-03-05","horario":"09:00:00","agenda_id":7,"paciente_nome":"Fechado",)"
        R"("situacao_atendimento":"Fechado"}])");
    QVERIFY(fechou);
}

// In either mode, confirming with nothing marked still sends one request, with an empty array as
// its body.
void TestFrmAlterarHorarios::nothingMarkedSendsNoRow_data() {
    QTest::addColumn<QByteArray>("modo");
    QTest::addColumn<QByteArray>("recurso");
    QTest::newRow("opening") << QByteArray("btnAbrirHorarios")
                             << QByteArray("/rest/v1/agendas_horarios_extras");
    QTest::newRow("closing") << QByteArray("btnFecharHorarios")
                             << QByteArray("/rest/v1/agendamentos");
}

void TestFrmAlterarHorarios::nothingMarkedSendsNoRow() {
    QFETCH(QByteArray, modo);
    QFETCH(QByteArray, recurso);
    OnNextModal<TfrmAlterarHorarios>([&](TfrmAlterarHorarios* janela) {
        Controle<QComboBox>(janela, "cbListaDeAgendas")->setCurrentIndex(1);
        Clicar(janela, modo.constData());
        server->answer(201, "[]");
        Dialogs::setNextAnswer(true);
        Clicar(janela, "btnAlterar");
    });
    TfrmAlterarHorarios::Abrir(nullptr, Dia, {Agenda(7, "Dra. Clara")});
    QCOMPARE(server->requests.size(), 1);
    QCOMPARE(server->request(0).target, recurso);
    QCOMPARE(server->request(0).body, "[]");
}

void TestFrmAlterarHorarios::twoAgendasOfOneNameWriteToTheChosenOne() {
    OnNextModal<TfrmAlterarHorarios>([&](TfrmAlterarHorarios* janela) {
        auto* lista = Controle<QComboBox>(janela, "cbListaDeAgendas");
        // Two agendas of the same name give three entries, the first empty, and none is chosen at
        // first.
        QCOMPARE(lista->count(), 3);
        QCOMPARE(lista->itemText(0), "");
        QCOMPARE(lista->currentIndex(), 0);
        AbrirNoiteSem19(janela, 2);
        server->answer(201, "[]");
        Dialogs::setNextAnswer(true);
        Clicar(janela, "btnAlterar");
    });
    TfrmAlterarHorarios::Abrir(nullptr, Dia, {Agenda(8, "Dra. Clara"), Agenda(9, "Dra. Clara")});
    QCOMPARE(server->requests.size(), 1);
    const QByteArray body = server->request(0).body;
    // Item 2 is agenda 9. All three rows carry its id, and none carries 8.
    QCOMPARE(body.count(R"("agenda_id":9)"), 3);
    QVERIFY(!body.contains(R"("agenda_id":8)"));
}

// After a 500, the window stays open, column 3 is unchanged, 19:00 is still in column 4 once, and
// the warning carries the back end's message.
void TestFrmAlterarHorarios::aRefusedWriteKeepsTheWindowAsItWas() {
    OnNextModal<TfrmAlterarHorarios>([&](TfrmAlterarHorarios* janela) {
        AbrirNoiteSem19(janela, 1);
        auto* grid = Controle<QTableWidget>(janela, "gridHorarios");
        const QStringList antes = GradeColuna(grid, 3);
        server->answer(500, R"({"message":"falhou"})");
        Dialogs::setNextAnswer(true);
        Clicar(janela, "btnAlterar");
        QVERIFY(janela->isVisible());
        QCOMPARE(GradeColuna(grid, 3), antes);
        QCOMPARE(GradeColuna(grid, 4).count("19:00"), 1);
        QCOMPARE(ShownTexts(Dialogs::Kind::Warning), {"Erro ao abrir os horários.\nfalhou"});
        // btnFechar closes the window without sending anything more.
        Clicar(janela, "btnFechar");
        QVERIFY(!janela->isVisible());
    });
    TfrmAlterarHorarios::Abrir(nullptr, Dia, {Agenda(7, "Dra. Clara")});
    QCOMPARE(server->requests.size(), 1);
}

// With no agenda chosen, Button1 and btnFecharHorarios each show a message. The mode stays on
// opening, and nothing is sent.
void TestFrmAlterarHorarios::closingNeedsAnAgenda() {
    OnNextModal<TfrmAlterarHorarios>([&](TfrmAlterarHorarios* janela) {
        Clicar(janela, "Button1");
        Clicar(janela, "btnFecharHorarios");
        QVERIFY(Controle<QPushButton>(janela, "btnAbrirHorarios")->isChecked());
        QVERIFY(!Controle<QPushButton>(janela, "btnFecharHorarios")->isChecked());
        QVERIFY(Controle<QTableWidget>(janela, "gridHorarios")->isVisible());
    });
    TfrmAlterarHorarios::Abrir(nullptr, Dia, {Agenda(7, "Dra. Clara")});
    QCOMPARE(
        ShownTexts(Dialogs::Kind::Message),
        QStringList({"Selecione a agenda que deseja alterar os horários.", "Escolha uma agenda."}));
    QVERIFY(server->requests.isEmpty());
}

VESMA_TEST_MAIN_WITH(TestFrmAlterarHorarios, TApplication)

} // namespace tst_frmalterarhorarios

#include "tst_frmalterarhorarios.moc"
