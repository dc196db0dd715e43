// What the surgery booking dialog sends: the lists and the surgery read at opening, the save
// body, the checks that keep a save from going out, the fee of a chosen type, the room fees and
// payouts, the patient search and the quick registration.
#include "componentes/kit.h"
#include "core/dm.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/onnextmodal.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/autorizacoes/frmgerarguiasadt.h"
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"
#include "views/pagamentos/frmrecebercirurgia.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_frmmarcarcirurgiacompleto {

namespace {

// A 409 to the surgery's save (its room taken at that time): the words ask for another time,
// then the back end's reason.
const QString SalaOcupada = "Não é possível inserir o dado porque ele já existe no sistema. \n"
                            "Por favor, altere o horário escolhido.\n";

// Two doctors by user id. Their names fill the doctor and payout boxes, while the surgery stores
// the id ("u-bruno").
const QByteArray Medicos =
    R"([{"id":1,"role":"Médico","user_id":{"id":"u-bruno","username":"Dr. Bruno"}},)"
    R"({"id":2,"role":"Médico","user_id":{"id":"u-ana","username":"Dra. Ana"}}])";
// Active surgery types with their fees, ids 4 and 3 listed against description order. A fee row
// takes the type's id and value, so 650 becomes "650.00" and 1200.5 becomes "1200.50".
const QByteArray Tipos = R"([{"id":4,"descricao":"Pterígio","valor":650,"ativo":true},)"
                         R"({"id":3,"descricao":"Facoemulsificação","valor":1200.5,"ativo":true}])";

// A stored surgery whose plan is no longer offered and whose doctor is in the list.
const QByteArray Cirurgia =
    R"([{"id":77,"versao":2,"paciente_id":12,"paciente_nome":"Irene Gomes",)"
    R"("telefone_celular":"(11) 98765-4321","horario":"2026-12-14T10:30:00+00:00",)"
    R"("sala":"Sala 2","duracao":45,"profissional":"u-bruno","plano_de_saude":"Antigo-Tabela 2020",)"
    "\"cirurgia\":\"Pterígio\",\"material\":\"LIO \\\"dobrável\\\"\",\"lateralidade\":\"OD\","
    R"("situacao":"Em aberto"}])";
// What an untouched save sends. The stored 10:30 UTC appears as 07:30 with the -3 offset, the
// quotes in the material stay escaped, and the id, version and "situacao" are left out.
const QByteArray CorpoDaCirurgia =
    R"({"paciente_id" : 12,"paciente_nome" : "Irene Gomes",)"
    R"("telefone_celular" : "(11) 98765-4321","horario" : "2026-12-14 07:30-3",)"
    R"("sala" : "Sala 2","duracao" : 45,"profissional" : "u-bruno",)"
    R"("plano_de_saude" : "Antigo-Tabela 2020","cirurgia" : "Pterígio",)"
    "\"material\" : \"LIO \\\"dobrável\\\"\",\"lateralidade\" : \"OD\"}";

// Fees out of description order: the unpaid 502 "Pterígio" and the paid 501 "Calázio". Neither has
// a version, so their updates and deletes go with versao=eq.0.
const QByteArray Taxas = R"([{"id":502,"descricao":"Pterígio","valor":650.0,"taxa_paga":false},)"
                         R"({"id":501,"descricao":"Calázio","valor":300,"taxa_paga":true}])";
// Payouts to "u-ana": the unpaid 601 first, the paid 602 second, shown in this order.
const QByteArray Repasses =
    R"([{"id":601,"cirurgia_id":77,"user_id":"u-ana","valor":900.0,"repasse_pago":false},)"
    R"({"id":602,"cirurgia_id":77,"user_id":"u-ana","valor":100,"repasse_pago":true}])";
// Procedures of the surgery: 801 is billed through a guide, with version 6; 802 is received; 803
// has a null flag and plan "A", which sorts it first on screen.
const QByteArray Autorizacoes =
    R"([{"id":801,"descricao":"Exérese de pterígio","plano_de_saude_nome":"Vida-Tabela 2026",)"
    R"("fator":1.5,"quantidade":1,"quantidade_autorizada":1,"valor":850.5,"faturar_guia":true,)"
    R"("versao":6},)"
    R"({"id":802,"descricao":"Consulta","plano_de_saude_nome":"Vida-Tabela 2026",)"
    R"("faturar_guia":false},{"id":803,"descricao":"Avulso","plano_de_saude_nome":"A",)"
    R"("faturar_guia":null}])";

// The plan offered, and its price table's procedures: billed through a guide, received, and
// one whose flag was never set.
const QByteArray Planos =
    R"([{"id":31,"descricao":"Tabela 2026","plano_de_saude":{"id":9,"nome":"Vida"}},)"
    R"({"id":32,"descricao":"Tabela vazia","plano_de_saude":{"id":9,"nome":"Vida"}}])";
// The three procedures of table 31, with "ordem" fixing their order in the box. The third has no
// factor and a null flag, and its description carries escaped quotes.
const QByteArray Procedimentos =
    R"([{"id":1,"plano_de_saude_tabela_id":31,"descricao":"Exérese de pterígio","fator":1,)"
    R"("quantidade":2,"valor":850.5,"tipo_procedimento":"Cirurgia","codigo_tuss":"30303010",)"
    R"("faturar_guia":true,"ordem":1},)"
    R"({"id":2,"plano_de_saude_tabela_id":31,"descricao":"Consulta pré-operatória","fator":1.5,)"
    R"("quantidade":1,"valor":200,"tipo_procedimento":"Consulta","codigo_tuss":"10101012",)"
    R"("faturar_guia":false,"ordem":2},)"
    "{\"id\":3,\"plano_de_saude_tabela_id\":31,\"descricao\":\"Curativo \\\"especial\\\"\","
    R"("quantidade":1,"valor":35,"tipo_procedimento":"Procedimento","codigo_tuss":"20104090",)"
    R"("faturar_guia":null,"ordem":3}])";
// The read the dialog sends for table 31's procedures: by "ordem" with nulls last, then by id.
const QByteArray PedidoDosProcedimentos = "GET /rest/v1/plano_de_saude_procedimentos?"
                                          "plano_de_saude_tabela_id=eq.31&select=*&order=ordem."
                                          "nullslast,id";

// Two search results. Irene Souza's phone is null, and the search checks select her.
const QByteArray Pacientes =
    R"([{"id":12,"nome":"Irene Gomes","telefone_celular":"(11) 98765-4321"},)"
    R"({"id":13,"nome":"Irene Souza","telefone_celular":null}])";

// Joins method and target with a space, the form in which the expected lines are written.
QByteArray linha(const RecordingServer::Request& r) {
    return r.method + ' ' + r.target;
}

// Every text of a box in order, the empty entry included.
QStringList Itens(const QComboBox* box) {
    QStringList lista;
    for (int k = 0; k < box->count(); ++k)
        lista << box->itemText(k);
    return lista;
}

// A typed child of the dialog, found by object name.
template <class T> T* Em(const std::unique_ptr<TfrmMarcarCirurgiaCompleto>& frm, const char* nome) {
    return Controle<T>(frm.get(), nome);
}

} // namespace

class TestFrmMarcarCirurgiaCompleto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void openingABookedSurgery();
    void storedTimeShownSavedAndGivenToItsRows_data();
    void storedTimeShownSavedAndGivenToItsRows();
    void openingANewSurgery();
    void surgeryThatCannotBeReadIsNotShown_data();
    void surgeryThatCannotBeReadIsNotShown();
    void checksBeforeSaving_data();
    void checksBeforeSaving();
    void conflictAndChangesElsewhere();
    void deletedElsewhereIsNotBookedAgain();
    void typeOfANewSurgeryStoresItThenAddsItsFee();
    void typeChoiceThatCannotSaveSendsNothing();
    void deletingTakesTwoClicks();
    void paidRowsAreLocked();
    void editedValuesPostOncePerRow();
    void valuesPastTheColumnsAreRefusedOnScreen_data();
    void valuesPastTheColumnsAreRefusedOnScreen();
    void typingNotSavedAsksBeforeClosing();
    void feesAddedAndDeleted();
    void planChoiceFillsTheProcedureBox();
    void addingAProcedure_data();
    void addingAProcedure();
    void procedureOnASurgeryThatCannotBeSavedSendsNothing();
    void editedProceduresPostOncePerRow();
    void deletingAProcedure();
    void payoutsStartAtZeroThenCopy();
    void patientSearch_data();
    void patientSearch();
    void quickRegistration();

private:
    // `procedimentos`: the reply to the price table's procedures, for a stored plan that is
    // offered.
    std::unique_ptr<TfrmMarcarCirurgiaCompleto>
    abrir(qint64 id, const QByteArray& cirurgia = Cirurgia, const QByteArray& procedimentos = {});
    // A new surgery with Irene chosen from the search, the doctor "Dra. Ana".
    std::unique_ptr<TfrmMarcarCirurgiaCompleto> novaComPaciente();
    // Requests are counted from `base`, so each check sees only what was sent after the point
    // where `base` was last moved.
    RecordingServer::Request pedido(qsizetype k) const { return server->request(base + k); }
    qsizetype pedidos() const { return server->requests.size() - base; }

    std::unique_ptr<WireFixture> server;
    // Moved by init, abrir, novaComPaciente and by tests right before the step they check.
    qsizetype base = 0;
};

void TestFrmMarcarCirurgiaCompleto::init() {
    server = std::make_unique<WireFixture>();
    // The data module is created and given the plan tables that fill the plan box. `base` is taken
    // afterwards, so this setup is never counted.
    server->criarDM().Carregar_ListaDePlanosDeSaude_NoDataSet(Planos);
    base = server->requests.size();
}

void TestFrmMarcarCirurgiaCompleto::cleanup() {
    server.reset();
}

std::unique_ptr<TfrmMarcarCirurgiaCompleto>
TestFrmMarcarCirurgiaCompleto::abrir(qint64 id, const QByteArray& cirurgia,
                                     const QByteArray& procedimentos) {
    // Only the dialog's own reads are counted from here.
    base = server->requests.size();
    // The dialog's reads go together and reach the server in no fixed order.
    server->answerPath("user_roles", 200, Medicos);
    // Path replies serve each read in whatever order it arrives. The four lists of a stored
    // surgery are answered only when an id is given, since a new surgery reads just doctors and
    // types.
    server->answerPath("tipo_cirurgia_taxas", 200, Tipos);
    if (id > 0) {
        server->answerPath("cirurgias", 200, cirurgia);
        server->answerPath("cirurgia_autorizacoes", 200, Autorizacoes);
        server->answerPath("cirurgia_repasse", 200, Repasses);
        server->answerPath("cirurgia_taxas", 200, Taxas);
    }
    // A queued reply for the procedure read that an offered stored plan causes.
    if (!procedimentos.isEmpty())
        server->answer(200, procedimentos);
    auto frm = std::make_unique<TfrmMarcarCirurgiaCompleto>();
    // A surgery that cannot be read gives nullptr, so callers check the pointer.
    if (!frm->Abrir_Cirurgia(id))
        return nullptr;
    return frm;
}

std::unique_ptr<TfrmMarcarCirurgiaCompleto> TestFrmMarcarCirurgiaCompleto::novaComPaciente() {
    auto frm = abrir(0);
    Em<QLineEdit>(frm, "edtProcurar")->setText("Irene");
    server->answer(200, Pacientes);
    Em<QPushButton>(frm, "btnProcurar")->click();
    // Column 3 of the first row is the "Selecionar" cell, which takes Irene Gomes to the booking
    // page.
    ClicarNaCelula(Em<QTableView>(frm, "dbgListaPacientes"), 0, 3);
    EscolherNaLista(Em<QComboBox>(frm, "cbMedicoResponsavel"), "Dra. Ana");
    // Moved past the search, so only what follows is counted.
    base = server->requests.size();
    return frm;
}

void TestFrmMarcarCirurgiaCompleto::openingABookedSurgery() {
    // The six reads are all sent before any is answered: one wait, not six.
    server->holdUntil(6);
    auto frm = abrir(77);
    QVERIFY(!server->holdExpired());
    QVERIFY(frm);
    QCOMPARE(pedidos(), 6);
    QStringList leituras;
    for (qsizetype i = 0; i < 6; ++i)
        leituras << QString::fromUtf8(linha(pedido(i)));
    // Sorted, because the reads go out in no fixed order; the role value "Médico" appears
    // percent-encoded as UTF-8.
    leituras.sort();
    QCOMPARE(leituras,
             QStringList(
                 {"GET /rest/v1/cirurgia_autorizacoes?cirurgia_id=eq.77&select=*&order=id",
                  "GET /rest/v1/cirurgia_repasse?cirurgia_id=eq.77&select=*&order=id",
                  "GET /rest/v1/cirurgia_taxas?select=*&cirurgia_id=eq.77&order=id",
                  "GET /rest/v1/cirurgias?id=eq.77&select=*&order=id",
                  "GET /rest/v1/tipo_cirurgia_taxas?select=*&ativo=is.true&order=id",
                  "GET "
                  "/rest/v1/user_roles?role=eq.M%C3%A9dico&select=id,role,user_id(*)&order=id"}));

    // A stored surgery opens on the booking page, not on the patient search.
    QCOMPARE(Em<QStackedWidget>(frm, "pgPaginas")->currentWidget(),
             Em<QWidget>(frm, "tabMarcarCirurgia"));
    QCOMPARE(Em<QLabel>(frm, "lblNomePaciente")->text(), "  Irene Gomes");
    QCOMPARE(Em<QLineEdit>(frm, "edtTelefoneCelularHeader")->text(), "(11) 98765-4321");
    // 10:30 UTC shown as the clinic's 07:30.
    QCOMPARE(Em<TCaixaDeHorario>(frm, "dtHorario")->text(), "14-12-2026 07:30");
    QCOMPARE(Em<QComboBox>(frm, "cbMedicoResponsavel")->currentText(), "Dr. Bruno");
    // The stored plan is shown although the offered list no longer has it.
    QCOMPARE(Em<QComboBox>(frm, "cbPlanosDeSaude")->currentText(), "Antigo-Tabela 2020");
    // Editing a stored surgery shows "Salvar" and hides "Fechar".
    QVERIFY(Em<QPushButton>(frm, "btnSalvar")->isVisibleTo(frm.get()));
    QVERIFY(!Em<QPushButton>(frm, "btnFechar")->isVisibleTo(frm.get()));
    // "Consumo" opens the surgery's consumption window.
    QVERIFY(Em<QPushButton>(frm, "Button1")->isEnabled());
    // The procedures' action cells, by the guide flag; none when it is null.
    const auto* autorizacoes = Em<QTableView>(frm, "dbgCirurgiaAutorizacoes")->model();
    QStringList receber;
    for (int row = 0; row < autorizacoes->rowCount(); ++row)
        receber << autorizacoes->index(row, 7).data().toString();
    // Column 7 follows the guide flag. Row 0 (803, null) is empty, row 1 (801, true) says "Guia
    // SADT", and row 2 (802, false) says "Receber".
    QCOMPARE(receber, QStringList({"", "Guia SADT", "Receber"}));

    // Saved back unchanged, as the version loaded; no fee is added for the stored type.
    server->answer(200, Cirurgia);
    Em<QPushButton>(frm, "btnSalvar")->click();
    // Seven requests, so only the PATCH was added; the stored type did not cause a fee to be
    // posted.
    QCOMPARE(pedidos(), 7);
    QCOMPARE(linha(pedido(6)), "PATCH /rest/v1/cirurgias?id=eq.77&versao=eq.2");
    QCOMPARE(pedido(6).headers.value("prefer"), "return=representation");
    QCOMPARE(pedido(6).body, CorpoDaCirurgia);
    // A successful save closes the dialog as accepted.
    QCOMPARE(frm->result(), int(QDialog::Accepted));
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), QStringList());
}

// The stored time is the clinic's wall clock whatever zone the computer runs in: the box shows
// it, an untouched save sends it back, and a fee or payout added is dated the surgery's day, also
// when the time in UTC falls on the next day (or the next month).
void TestFrmMarcarCirurgiaCompleto::storedTimeShownSavedAndGivenToItsRows_data() {
    QTest::addColumn<QByteArray>("armazenado");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QByteArray>("enviado");
    QTest::addColumn<QByteArray>("dia");
    // Each row gives the stored UTC time, the box text, the time sent back and the day given to
    // new fees and payouts.
    QTest::newRow("14:00") << QByteArray("2026-12-14T17:00:00+00:00") << "14-12-2026 14:00"
                           << QByteArray("2026-12-14 14:00-3") << QByteArray("2026-12-14");
    // 00:30 UTC on the 15th is 21:30 on the 14th, three hours back, so the rows are dated the
    // 14th.
    QTest::newRow("21:30") << QByteArray("2026-12-15T00:30:00+00:00") << "14-12-2026 21:30"
                           << QByteArray("2026-12-14 21:30-3") << QByteArray("2026-12-14");
    // 03:00 UTC is exactly local midnight, which stays on the same day.
    QTest::newRow("midnight") << QByteArray("2026-12-14T03:00:00+00:00") << "14-12-2026 00:00"
                              << QByteArray("2026-12-14 00:00-3") << QByteArray("2026-12-14");
    // 00:30 UTC on 1 Dec is 21:30 on 30 Nov, so a UTC date would fall in the wrong month.
    QTest::newRow("21:30 of a month's last day")
        << QByteArray("2026-12-01T00:30:00+00:00") << "30-11-2026 21:30"
        << QByteArray("2026-11-30 21:30-3") << QByteArray("2026-11-30");
}

void TestFrmMarcarCirurgiaCompleto::storedTimeShownSavedAndGivenToItsRows() {
    QFETCH(QByteArray, armazenado);
    QFETCH(QString, caixa);
    QFETCH(QByteArray, enviado);
    QFETCH(QByteArray, dia);
    // The stored time is swapped into the surgery reply.
    const QByteArray cirurgia =
        QByteArray(Cirurgia).replace("2026-12-14T10:30:00+00:00", armazenado);
    auto frm = abrir(77, cirurgia);
    QVERIFY(frm);
    QCOMPARE(Em<TCaixaDeHorario>(frm, "dtHorario")->text(), caixa);

    // Counting restarts after the opening reads. The fee POST and its reread come first, then the
    // payout POST and its reread, then the save.
    base = server->requests.size();
    EscolherNaLista(Em<QComboBox>(frm, "cbTaxaSala"), "Pterígio");
    server->answer(201, R"([{"id":504}])");
    server->answer(200, Taxas);
    Em<QPushButton>(frm, "btnTaxaSala")->click();
    EscolherNaLista(Em<QComboBox>(frm, "cbRepassePara"), "Dra. Ana");
    server->answer(201, R"([{"id":702}])");
    server->answer(200, Repasses);
    Em<QPushButton>(frm, "btnRepassePara")->click();
    QCOMPARE(linha(pedido(0)), "POST /rest/v1/cirurgia_taxas");
    // The fee is dated by the local day, not by the UTC date.
    QVERIFY(pedido(0).body.contains(R"("data" : ")" + dia + '"'));
    QCOMPARE(linha(pedido(2)), "POST /rest/v1/cirurgia_repasse");
    QVERIFY(pedido(2).body.contains(R"("data" : ")" + dia + '"'));

    server->answer(200, cirurgia);
    Em<QPushButton>(frm, "btnSalvar")->click();
    QCOMPARE(linha(pedido(4)), "PATCH /rest/v1/cirurgias?id=eq.77&versao=eq.2");
    // The time goes back as the local wall time with the -3 offset.
    QVERIFY(pedido(4).body.contains(R"("horario" : ")" + enviado + '"'));
    QCOMPARE(frm->result(), int(QDialog::Accepted));
}

void TestFrmMarcarCirurgiaCompleto::openingANewSurgery() {
    auto frm = abrir(0);
    QVERIFY(frm);
    // A new surgery reads only doctors and types.
    QCOMPARE(pedidos(), 2);
    QCOMPARE(Em<QStackedWidget>(frm, "pgPaginas")->currentWidget(),
             Em<QWidget>(frm, "tabProcurarPAciente"));
    QCOMPARE(Em<QLabel>(frm, "lblNomePaciente")->text(), "  Novo paciente");
    QCOMPARE(Em<QPushButton>(frm, "btnApagar")->text(), "Apagar");
    // A width of 120 at rest; the first click of a delete widens the button to 320.
    QCOMPARE(Em<QPushButton>(frm, "btnApagar")->width(), 120);
    const auto itens = Itens;
    // Types by description after an empty entry.
    QCOMPARE(itens(Em<QComboBox>(frm, "cbCirurgia")),
             QStringList({"", "Facoemulsificação", "Pterígio"}));
    // The fee box lists the same types as the type box.
    QCOMPARE(itens(Em<QComboBox>(frm, "cbTaxaSala")), itens(Em<QComboBox>(frm, "cbCirurgia")));
    // Every doctor may receive a payout, the responsible one too.
    EscolherNaLista(Em<QComboBox>(frm, "cbMedicoResponsavel"), "Dra. Ana");
    // The responsible doctor stays in the payout list.
    QCOMPARE(itens(Em<QComboBox>(frm, "cbRepassePara")),
             QStringList({"", "Dr. Bruno", "Dra. Ana"}));
    QCOMPARE(itens(Em<QComboBox>(frm, "cbDuracao")),
             QStringList({"10", "15", "20", "30", "45", "60", "90", "120", "150"}));
    // The duration box defaults to 30.
    QCOMPARE(Em<QComboBox>(frm, "cbDuracao")->currentText(), "30");
}

void TestFrmMarcarCirurgiaCompleto::surgeryThatCannotBeReadIsNotShown_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("aviso");
    // A surgery deleted meanwhile comes back as an empty array with 200; a refusal comes back as
    // 403.
    QTest::newRow("deleted meanwhile") << 200 << QByteArray("[]") << "Registro não encontrato. ";
    QTest::newRow("refused") << 403 << QByteArray("{}")
                             << "Desculpe, você não possui as credenciais de acesso necessárias "
                                "para visualizar este recurso. \r\nPor favor, entre em contato com "
                                "o administrador do sistema para obter permissões adequadas.";
}

void TestFrmMarcarCirurgiaCompleto::surgeryThatCannotBeReadIsNotShown() {
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    QFETCH(QString, aviso);
    server->answerPath("user_roles", 200, Medicos);
    server->answerPath("tipo_cirurgia_taxas", 200, Tipos);
    server->answerPath("cirurgias", status, resposta);
    // The lists are answered empty, so every read sent has a reply.
    for (const char* lista : {"cirurgia_autorizacoes", "cirurgia_repasse", "cirurgia_taxas"})
        server->answerPath(lista, 200, "[]");
    TfrmMarcarCirurgiaCompleto frm;
    // False means that the dialog is not to be shown.
    QVERIFY(!frm.Abrir_Cirurgia(77));
    // The surgery's lists went with it; none is handled once the surgery is not there.
    QCOMPARE(pedidos(), 6);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), QStringList({aviso}));
}

void TestFrmMarcarCirurgiaCompleto::checksBeforeSaving_data() {
    QTest::addColumn<bool>("paciente");
    QTest::addColumn<QString>("duracao");
    QTest::addColumn<QString>("medico");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    // With no patient, nothing is focused, so `foco` is empty.
    QTest::newRow("no patient") << false << "30"
                                << "Dra. Ana"
                                << "Selecione um paciente."
                                << "";
    QTest::newRow("no duration") << true << ""
                                 << "Dra. Ana"
                                 << "Selecione a duração da cirurgia."
                                 << "cbDuracao";
    // A duration that starts with digits but carries more text is refused like an empty one, and
    // no body is sent.
    QTest::newRow("duration that is no number") << true << R"(30, "situacao" : "Faturado")"
                                                << "Dra. Ana"
                                                << "Selecione a duração da cirurgia."
                                                << "cbDuracao";
    QTest::newRow("no doctor") << true << "30"
                               << ""
                               << "Selecione o médico responsável pela cirurgia."
                               << "cbMedicoResponsavel";
}

void TestFrmMarcarCirurgiaCompleto::checksBeforeSaving() {
    QFETCH(bool, paciente);
    QFETCH(QString, duracao);
    QFETCH(QString, medico);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    // Only the rows that need a patient choose one; abrir(0) leaves none.
    auto frm = paciente ? novaComPaciente() : abrir(0);
    frm->show();
    // The window must be exposed before focus can move and be checked.
    QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
    Em<QComboBox>(frm, "cbDuracao")->setCurrentText(duracao);
    EscolherNaLista(Em<QComboBox>(frm, "cbMedicoResponsavel"), medico);
    base = server->requests.size();
    // Called directly; false means that the save was refused before sending.
    QVERIFY(!frm->SalvarOuAtualizarCirurgia(true));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QStringList({mensagem}));
    QCOMPARE(pedidos(), 0);
    // Focus is only checked where a field is named.
    if (!foco.isEmpty())
        QCOMPARE(QApplication::focusWidget(), Em<QWidget>(frm, qPrintable(foco)));
}

void TestFrmMarcarCirurgiaCompleto::conflictAndChangesElsewhere() {
    auto frm = abrir(77);
    base = server->requests.size();
    // A 409 whose body has a message: the warning is SalaOcupada followed by that message.
    server->answer(409, R"({"code":"PT409","message":"A sala Sala 2 já tem uma cirurgia"})");
    Em<QPushButton>(frm, "btnSalvar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QStringList({SalaOcupada + "A sala Sala 2 já tem uma cirurgia"}));
    // Rejected, so the dialog stays open for another time to be chosen.
    QCOMPARE(frm->result(), int(QDialog::Rejected));
    Dialogs::takeShown();

    // Another station moved the surgery to another room meanwhile, and this one typed only the
    // material: the save says what is stored now, the room shows as stored, the material stays
    // as typed, and the lists are read again.
    auto* material = Em<QLineEdit>(frm, "edtMaterial");
    // The material is typed by keys, making it the user's change.
    material->selectAll();
    QTest::keyClicks(material, "LIO nova");
    QByteArray outra = Cirurgia;
    outra.replace(R"("sala":"Sala 2")", R"("sala":"Sala 3")")
        .replace(R"("versao":2)", R"("versao":5)");
    // Replies in order: "[]" for the PATCH (version 2 no longer matches), the changed surgery
    // (Sala 3, version 5) for the reread, then the three lists.
    for (const QByteArray& resposta : {QByteArray("[]"), outra, Autorizacoes, Repasses, Taxas})
        server->answer(200, resposta);
    Em<QPushButton>(frm, "btnSalvar")->click();
    // Request 0 is the refused PATCH.
    QCOMPARE(linha(pedido(1)), "PATCH /rest/v1/cirurgias?id=eq.77&versao=eq.2");
    // The surgery is reread after the PATCH matched nothing.
    QCOMPARE(linha(pedido(2)), "GET /rest/v1/cirurgias?select=*&id=eq.77");
    // Six requests: two PATCHes, the reread and the three lists.
    QCOMPARE(pedidos(), 6);
    // The message names the field changed elsewhere and its stored value.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QStringList({"Esta cirurgia foi alterada em outra estação. Gravado agora: Sala: Sala "
                          "3. O que você digitou continua na tela; confira e salve de novo."}));
    Dialogs::takeShown();
    QCOMPARE(frm->result(), int(QDialog::Rejected));
    // The room takes the stored value, while the typed material is kept.
    QCOMPARE(Em<QComboBox>(frm, "cbSala")->currentText(), "Sala 3");
    QCOMPARE(material->text(), "LIO nova");

    // Saved again, the room the other station chose is kept, with the version read now.
    server->answer(200, outra);
    Em<QPushButton>(frm, "btnSalvar")->click();
    // The version now comes from the reread, 5.
    QCOMPARE(linha(pedido(6)), "PATCH /rest/v1/cirurgias?id=eq.77&versao=eq.5");
    QVERIFY(pedido(6).body.contains(R"("sala" : "Sala 3")"));
    QVERIFY(pedido(6).body.contains(R"("material" : "LIO nova")"));
    QCOMPARE(frm->result(), int(QDialog::Accepted));
}

void TestFrmMarcarCirurgiaCompleto::deletedElsewhereIsNotBookedAgain() {
    auto frm = abrir(77);
    base = server->requests.size();
    // Five empty replies: the PATCH matches nothing, the reread finds nothing, and the three lists
    // come back empty.
    for (int i = 0; i < 5; ++i)
        server->answer(200, "[]");
    Em<QPushButton>(frm, "btnSalvar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QStringList({"Esta cirurgia foi apagada em outra estação; nada foi gravado."}));
    Dialogs::takeShown();
    QCOMPARE(pedidos(), 5);
    QCOMPARE(Em<QTableView>(frm, "gridTaxaSala")->model()->rowCount(), 0);
    // With the surgery gone, neither saving nor deleting stays possible.
    QVERIFY(!Em<QPushButton>(frm, "btnSalvar")->isEnabled());
    QVERIFY(!Em<QPushButton>(frm, "btnApagar")->isEnabled());
    // Nor does a type chosen now store the surgery anew to add its fee.
    EscolherNaLista(Em<QComboBox>(frm, "cbCirurgia"), "Facoemulsificação");
    // No request: the type choice no longer stores the surgery.
    QCOMPARE(pedidos(), 5);
}

// On a new surgery the first type chosen stores the surgery, then adds that type's fee to it;
// a later save changes that row.
void TestFrmMarcarCirurgiaCompleto::typeOfANewSurgeryStoresItThenAddsItsFee() {
    auto frm = novaComPaciente();
    // Replies: the POST of the surgery returns id 90 at version 0, then the POST of the fee, then
    // the reread of the fees.
    server->answer(201, R"([{"id":90,"versao":0,"paciente_id":12,"paciente_nome":"Irene Gomes"}])");
    server->answer(201, R"([{"id":503}])");
    server->answer(
        200, R"([{"id":503,"descricao":"Facoemulsificação","valor":1200.5,"taxa_paga":false}])");
    EscolherNaLista(Em<QComboBox>(frm, "cbCirurgia"), "Facoemulsificação");
    QCOMPARE(pedidos(), 3);
    QCOMPARE(linha(pedido(0)), "POST /rest/v1/cirurgias");
    QVERIFY(pedido(0).body.startsWith(R"({"paciente_id" : 12,"paciente_nome" : "Irene Gomes",)"));
    // The default duration 30 and the doctor's user id.
    QVERIFY(pedido(0).body.contains(R"("duracao" : 30,"profissional" : "u-ana",)"));
    QVERIFY(pedido(0).body.contains(R"("cirurgia" : "Facoemulsificação",)"));
    QCOMPARE(linha(pedido(1)), "POST /rest/v1/cirurgia_taxas");
    const QString dia = Em<TCaixaDeHorario>(frm, "dtHorario")->date().toString("yyyy-MM-dd");
    // The type "Facoemulsificação" is id 3, its 1200.5 goes as 1200.50, and the fee is dated by
    // the box's day.
    QCOMPARE(pedido(1).body, QString(R"({"cirurgia_id" : 90,"tipo_cirurgia_taxa_id" : 3,)"
                                     R"("descricao" : "Facoemulsificação","data" : ")" +
                                     dia + R"(","valor" : 1200.50})")
                                 .toUtf8());
    // The fees are reread for surgery 90.
    QCOMPARE(linha(pedido(2)), "GET /rest/v1/cirurgia_taxas?select=*&cirurgia_id=eq.90&order=id");
    QCOMPARE(Em<QTableView>(frm, "gridTaxaSala")->model()->rowCount(), 1);
    QCOMPARE(Em<QLabel>(frm, "lblNomePaciente")->text(), "  Irene Gomes");

    server->answer(200, R"([{"id":90,"versao":1}])");
    Em<QPushButton>(frm, "btnSalvar")->click();
    // The later save updates id 90 at the version 0 that the POST returned.
    QCOMPARE(linha(pedido(3)), "PATCH /rest/v1/cirurgias?id=eq.90&versao=eq.0");
    QCOMPARE(frm->result(), int(QDialog::Accepted));
}

// A type chosen on a surgery that cannot be stored adds nothing: no fee of a surgery 0, and
// the box shows what it showed.
void TestFrmMarcarCirurgiaCompleto::typeChoiceThatCannotSaveSendsNothing() {
    auto frm = novaComPaciente();
    // An emptied duration keeps the surgery from being stored.
    Em<QComboBox>(frm, "cbDuracao")->setCurrentText("");
    EscolherNaLista(Em<QComboBox>(frm, "cbCirurgia"), "Pterígio");
    // Nothing is sent.
    QCOMPARE(pedidos(), 0);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QStringList({"Selecione a duração da cirurgia."}));
    // The type box goes back to what it showed, the empty entry.
    QCOMPARE(Em<QComboBox>(frm, "cbCirurgia")->currentText(), QString());

    // The same on a refused POST.
    Dialogs::takeShown();
    Em<QComboBox>(frm, "cbDuracao")->setCurrentText("30");
    // A 409 with only a code: the warning is SalaOcupada followed by a sentence naming the status.
    server->answer(409, R"({"code":"PT409"})");
    EscolherNaLista(Em<QComboBox>(frm, "cbCirurgia"), "Pterígio");
    // One request: the refused POST of the surgery; no fee follows.
    QCOMPARE(pedidos(), 1);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QStringList({SalaOcupada + "O servidor respondeu com o código 409."}));
    QCOMPARE(Em<QComboBox>(frm, "cbCirurgia")->currentText(), QString());
}

void TestFrmMarcarCirurgiaCompleto::deletingTakesTwoClicks() {
    auto frm = abrir(77);
    base = server->requests.size();
    auto* apagar = Em<QPushButton>(frm, "btnApagar");
    // The first click only arms the button.
    apagar->click();
    QCOMPARE(pedidos(), 0);
    QCOMPARE(apagar->text(), "Confirmar exclusão?");
    QCOMPARE(apagar->width(), 320);

    // A surgery with payments is kept, and the user is told why.
    server->answer(409, R"({"code":"23503"})");
    // The DELETE carries the version.
    apagar->click();
    QCOMPARE(linha(pedido(0)), "DELETE /rest/v1/cirurgias?id=eq.77&versao=eq.2");
    // Code 23503 gives the sentence about associated data.
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QStringList({"Não foi possível apagar.\nHá dados associados a este registro. Veja se "
                          "existe a opção para inativá-lo."}));
    QCOMPARE(frm->result(), int(QDialog::Rejected));
    // The button stays armed, so the next click deletes without arming again.
    QCOMPARE(apagar->text(), "Confirmar exclusão?");

    server->answer(200, R"([{"id":77}])");
    apagar->click();
    // A deleted surgery closes the dialog as accepted.
    QCOMPARE(frm->result(), int(QDialog::Accepted));
}

// A paid fee or payout shows no action cells and takes no typing.
void TestFrmMarcarCirurgiaCompleto::paidRowsAreLocked() {
    auto frm = abrir(77);
    for (const char* nome : {"gridTaxaSala", "gridRepassePara"}) {
        const QAbstractItemModel* modelo = Em<QTableView>(frm, nome)->model();
        // Fees sorted by description: the paid "Calázio" first; payouts in the reply's order.
        const int paga = QByteArray(nome) == "gridTaxaSala" ? 0 : 1;
        const int livre = 1 - paga;
        // Columns 2 and 3 are the "Salvar" and "Apagar" cells, both empty on a paid row.
        QCOMPARE(modelo->index(paga, 2).data().toString(), QString());
        QCOMPARE(modelo->index(paga, 3).data().toString(), QString());
        // Column 1, the value, takes no typing on a paid row.
        QVERIFY(!(modelo->flags(modelo->index(paga, 1)) & Qt::ItemIsEditable));
        QCOMPARE(modelo->index(livre, 2).data().toString(), "Salvar");
        QCOMPARE(modelo->index(livre, 3).data().toString(), "Apagar");
        QVERIFY(modelo->flags(modelo->index(livre, 1)) & Qt::ItemIsEditable);
        base = server->requests.size();
        // A click on the paid row's delete cell does nothing and sends nothing.
        QVERIFY(!ClicarNaCelula(Em<QTableView>(frm, nome), paga, 3));
        QCOMPARE(pedidos(), 0);
    }
    // A payout to someone no longer a doctor names the user.
    QCOMPARE(Em<QTableView>(frm, "gridRepassePara")->model()->index(0, 0).data().toString(),
             "Dra. Ana");
}

// Typing into a row leaves it pending: its "Salvar" cell, a move to another row or a closing
// button sends it, once.
void TestFrmMarcarCirurgiaCompleto::editedValuesPostOncePerRow() {
    auto frm = abrir(77);
    auto* repasses = Em<QTableView>(frm, "gridRepassePara");
    auto* modelo = repasses->model();
    base = server->requests.size();
    // Two edits of the same row stay pending together.
    QVERIFY(modelo->setData(modelo->index(0, 1), "950,00"));
    QVERIFY(modelo->setData(modelo->index(0, 1), "1.000,00"));
    QCOMPARE(pedidos(), 0);
    server->answer(200, R"([{"id":601}])");
    // Moving the table's cursor sends the pending row.
    Controle<TMemoryTable>(frm.get(), "mRepasses")->next();
    QCOMPARE(pedidos(), 1);
    // Payouts carry no version, so the filter names 0.
    QCOMPARE(linha(pedido(0)), "PATCH /rest/v1/cirurgia_repasse?id=eq.601&versao=eq.0");
    // Only the value goes, with the last edit: 1000.00.
    QCOMPARE(pedido(0).body, R"({"valor" : 1000.00})");

    // The fee's "Salvar" cell.
    auto* taxas = Em<QTableView>(frm, "gridTaxaSala");
    QVERIFY(taxas->model()->setData(taxas->model()->index(1, 1), "1.200,00"));
    server->answer(200, R"([{"id":502}])");
    // Column 2 is the fee's "Salvar" cell.
    QVERIFY(ClicarNaCelula(taxas, 1, 2));
    QCOMPARE(linha(pedido(1)), "PATCH /rest/v1/cirurgia_taxas?id=eq.502&versao=eq.0");
    QCOMPARE(pedido(1).body, R"({"valor" : 1200.00})");

    // The close box sends what is pending, like "Fechar".
    QVERIFY(taxas->model()->setData(taxas->model()->index(1, 1), "1.300,00"));
    server->answer(200, R"([{"id":502}])");
    frm->show();
    // Closing sends the pending fee, making three requests.
    QVERIFY(frm->close());
    QCOMPARE(pedidos(), 3);
    QCOMPARE(pedido(2).body, R"({"valor" : 1300.00})");
}

void TestFrmMarcarCirurgiaCompleto::valuesPastTheColumnsAreRefusedOnScreen_data() {
    QTest::addColumn<QString>("grade");
    QTest::addColumn<int>("linha");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("recusa");
    // The unpaid fee (after the paid "Calázio"), the unpaid payout (the reply's first) and the
    // procedure "Exérese de pterígio" (after the plan "A").
    QTest::newRow("fee past numeric(12,2)") << "gridTaxaSala" << 1 << "valor"
                                            << "99999999999"
                                            << "Valor fora do limite: 99999999999";
    // A fee below zero is refused.
    QTest::newRow("fee below zero") << "gridTaxaSala" << 1 << "valor"
                                    << "-5"
                                    << "Valor inválido: -5";
    QTest::newRow("payout past numeric(12,2)") << "gridRepassePara" << 0 << "valor"
                                               << "10.000.000.000,00"
                                               << "Valor fora do limite: 10.000.000.000,00";
    // One cent below zero is enough to be refused.
    QTest::newRow("payout below zero") << "gridRepassePara" << 0 << "valor"
                                       << "-0,01"
                                       << "Valor inválido: -0,01";
    // Row 1 of the procedures is 801.
    QTest::newRow("procedure's factor below zero") << "dbgCirurgiaAutorizacoes" << 1 << "fator"
                                                   << "-1"
                                                   << "Valor inválido: -1";
    // numeric(10,2) holds up to 99.999.999,99, so 100000000 is past it.
    QTest::newRow("procedure's factor past numeric(10,2)")
        << "dbgCirurgiaAutorizacoes" << 1 << "fator"
        << "100000000"
        << "Valor fora do limite: 100000000";
    QTest::newRow("procedure's unit value below zero") << "dbgCirurgiaAutorizacoes" << 1 << "valor"
                                                       << "-5"
                                                       << "Valor inválido: -5";
    // A quantity must be a whole number.
    QTest::newRow("procedure's quantity not whole")
        << "dbgCirurgiaAutorizacoes" << 1 << "quantidade"
        << "1.5"
        << "Valor inválido: 1.5";
}

// A value typed with keys is read by its column's declared rule: one the back end would refuse
// (past numeric(12,2), below zero) is refused on screen, the stored value stays, and its
// "Salvar" sends nothing.
void TestFrmMarcarCirurgiaCompleto::valuesPastTheColumnsAreRefusedOnScreen() {
    QFETCH(QString, grade);
    QFETCH(int, linha);
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, recusa);
    auto frm = abrir(77);
    frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
    auto* grid = Em<QTableView>(frm, qPrintable(grade));
    // The column is found by field name, since the three grids differ.
    const int coluna = ColunaDaGrade(grid, campo);
    // The text before typing, to compare after the refusal.
    const QString antes = grid->model()->index(linha, coluna).data().toString();
    base = server->requests.size();
    // Typed through the cell's editor, as the user would.
    DigitarNaCelula(grid, linha, coluna, texto);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {recusa});
    // The stored value stays.
    QCOMPARE(grid->model()->index(linha, coluna).data().toString(), antes);
    // Nothing is pending, so "Salvar" sends nothing.
    ClicarNaCelula(grid, linha, ColunaDaGrade(grid, "salvar"));
    QCOMPARE(pedidos(), 0);
    frm->hide();
}

// The header waits for "Salvar e fechar": closing with it changed asks, and "No" keeps the
// window and what was typed.
void TestFrmMarcarCirurgiaCompleto::typingNotSavedAsksBeforeClosing() {
    auto frm = abrir(77);
    frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
    base = server->requests.size();
    // A change to the header, which only a save sends.
    Em<QLineEdit>(frm, "edtMaterial")->setText("LIO +21,0 D");
    // The next question is answered No.
    Dialogs::setNextAnswer(false);
    // Escape tries to close the dialog.
    QTest::keyClick(frm.get(), Qt::Key_Escape);
    QVERIFY(frm->isVisible());
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QStringList({"Os dados digitados não foram salvos. Fechar mesmo assim?"}));
    // The next question is answered Yes, and the dialog closes.
    Dialogs::setNextAnswer(true);
    QVERIFY(frm->close());
    // No request: closing does not save the header.
    QCOMPARE(pedidos(), 0);

    // Nothing typed: the window closes without a word.
    Dialogs::takeShown();
    frm = abrir(77);
    frm->show();
    // Nothing typed, so it closes without a question.
    QVERIFY(frm->close());
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), QStringList());
}

void TestFrmMarcarCirurgiaCompleto::feesAddedAndDeleted() {
    auto frm = abrir(77);
    base = server->requests.size();
    // The box is still empty.
    Em<QPushButton>(frm, "btnTaxaSala")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QStringList({"Favor escolher a taxa de sala."}));
    QCOMPARE(pedidos(), 0);

    // The fee added is the one the box shows.
    Em<QComboBox>(frm, "cbTaxaSala")->setCurrentText("Pterígio");
    server->answer(201, R"([{"id":504}])");
    server->answer(200, Taxas);
    Em<QPushButton>(frm, "btnTaxaSala")->click();
    QCOMPARE(linha(pedido(0)), "POST /rest/v1/cirurgia_taxas");
    // Dated 2026-12-14, the local day of the stored 10:30 UTC.
    QVERIFY(pedido(0).body.startsWith(R"({"cirurgia_id" : 77,"tipo_cirurgia_taxa_id" : 4,)"
                                      R"("descricao" : "Pterígio","data" : "2026-12-14",)"));
    QVERIFY(pedido(0).body.endsWith(R"("valor" : 650.00})"));
    // The box is cleared after adding.
    QCOMPARE(Em<QComboBox>(frm, "cbTaxaSala")->currentText(), QString());

    // "No" deletes nothing.
    Dialogs::setNextAnswer(false);
    // After the reread, row 1 is "Pterígio" (502), since "Calázio" sorts first; column 3 is
    // "Apagar".
    QVERIFY(ClicarNaCelula(Em<QTableView>(frm, "gridTaxaSala"), 1, 3));
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), QStringList({"Apagar a taxa de sala Pterígio"}));
    // Still two requests: the fee POST and its reread.
    QCOMPARE(pedidos(), 2);

    // Deleted with the version listed, the row leaves the list.
    const int antes = Em<QTableView>(frm, "gridTaxaSala")->model()->rowCount();
    Dialogs::setNextAnswer(true);
    server->answer(200, R"([{"id":502}])");
    QVERIFY(ClicarNaCelula(Em<QTableView>(frm, "gridTaxaSala"), 1, 3));
    // The DELETE names version 0, since the fee carries no version.
    QCOMPARE(linha(pedido(2)), "DELETE /rest/v1/cirurgia_taxas?id=eq.502&versao=eq.0");
    QCOMPARE(pedidos(), 3);
    // The row leaves the list without a reread.
    QCOMPARE(Em<QTableView>(frm, "gridTaxaSala")->model()->rowCount(), antes - 1);
}

void TestFrmMarcarCirurgiaCompleto::payoutsStartAtZeroThenCopy() {
    auto frm = novaComPaciente();
    // No doctor is chosen yet.
    Em<QPushButton>(frm, "btnRepassePara")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QStringList({"Escolha o profissional que receberá o repasse."}));
    QCOMPARE(pedidos(), 0);

    // The first payout of a new surgery stores the surgery, and is worth 0.00.
    Em<QComboBox>(frm, "cbRepassePara")->setCurrentText("Dr. Bruno");
    // Replies: the POST of the surgery (id 91), the POST of the payout, and the reread of the
    // payouts.
    server->answer(201, R"([{"id":91,"versao":0}])");
    server->answer(201, R"([{"id":700}])");
    server->answer(200, R"([{"id":700,"user_id":"u-bruno","valor":0,"repasse_pago":false}])");
    Em<QPushButton>(frm, "btnRepassePara")->click();
    QCOMPARE(linha(pedido(0)), "POST /rest/v1/cirurgias");
    QCOMPARE(linha(pedido(1)), "POST /rest/v1/cirurgia_repasse");
    const QString dia = Em<TCaixaDeHorario>(frm, "dtHorario")->date().toString("yyyy-MM-dd");
    // The first payout is worth 0.00, with repasse_pago as the string "false" and the surgery's
    // day.
    QCOMPARE(pedido(1).body, QString(R"({"cirurgia_id" : 91,"user_id" : "u-bruno",)"
                                     R"("valor" : 0.00,"repasse_pago" : "false","data" : ")" +
                                     dia + "\"}")
                                 .toUtf8());
    QCOMPARE(linha(pedido(2)), "GET /rest/v1/cirurgia_repasse?cirurgia_id=eq.91&select=*&order=id");
    // The box is cleared after adding.
    QCOMPARE(Em<QComboBox>(frm, "cbRepassePara")->currentText(), QString());

    // A further one copies the value of the payout selected in the list.
    auto* modelo = Em<QTableView>(frm, "gridRepassePara")->model();
    // A pending edit of 450,00 on the selected row 0.
    QVERIFY(modelo->setData(modelo->index(0, 1), "450,00"));
    // The reply for the PATCH that the next add sends first.
    server->answer(200, R"([{"id":700}])");
    Em<QComboBox>(frm, "cbRepassePara")->setCurrentText("Dra. Ana");
    server->answer(201, R"([{"id":701}])");
    server->answer(200, "[]");
    Em<QPushButton>(frm, "btnRepassePara")->click();
    // The pending row is saved before the new payout is posted.
    QCOMPARE(linha(pedido(3)), "PATCH /rest/v1/cirurgia_repasse?id=eq.700&versao=eq.0");
    QCOMPARE(linha(pedido(4)), "POST /rest/v1/cirurgia_repasse");
    // The new payout copies 450.00 from the selected row.
    QVERIFY(pedido(4).body.contains(R"("user_id" : "u-ana","valor" : 450.00,)"));
}

// The stored plan's procedures are offered at opening; each choice of the user refills the box,
// a table without procedures empties it, and the empty plan leaves it as it was.
void TestFrmMarcarCirurgiaCompleto::planChoiceFillsTheProcedureBox() {
    auto frm = abrir(77, QByteArray(Cirurgia).replace("Antigo-Tabela 2020", "Vida-Tabela 2026"),
                     Procedimentos);
    QVERIFY(frm);
    // A stored plan that is on offer reads its procedures at opening, as the seventh request.
    QCOMPARE(pedidos(), 7);
    QCOMPARE(linha(pedido(6)), PedidoDosProcedimentos);
    auto* procedimentos = Em<QComboBox>(frm, "cbPlanosDeSaudeProcedimentos");
    const QStringList daTabela{"Exérese de pterígio", "Consulta pré-operatória",
                               "Curativo \"especial\""};
    QCOMPARE(Itens(procedimentos), daTabela);
    // The box starts with no choice.
    QCOMPARE(procedimentos->currentText(), QString());

    auto* planos = Em<QComboBox>(frm, "cbPlanosDeSaude");
    base = server->requests.size();
    // The empty plan sends nothing and keeps the items.
    EscolherNaLista(planos, QString());
    QCOMPARE(pedidos(), 0);
    QCOMPARE(Itens(procedimentos), daTabela);

    server->answer(200, "[]");
    // Table 32 is read and comes back empty, which empties the box.
    EscolherNaLista(planos, "Vida-Tabela vazia");
    QCOMPARE(linha(pedido(0)), QByteArray(PedidoDosProcedimentos).replace("eq.31", "eq.32"));
    QCOMPARE(Itens(procedimentos), QStringList());

    // A table already read is not asked again while the dialog is open.
    EscolherNaLista(planos, "Vida-Tabela 2026");
    // Still one request: table 31 comes from what was read before.
    QCOMPARE(pedidos(), 1);
    QCOMPARE(Itens(procedimentos), daTabela);

    // The next opening reads it again: a price changed at another desk meanwhile is the one
    // offered, and the table's procedures are not listed twice.
    frm.reset();
    // The same surgery with table 31's first price raised to 900.
    frm = abrir(77, QByteArray(Cirurgia).replace("Antigo-Tabela 2020", "Vida-Tabela 2026"),
                QByteArray(Procedimentos).replace("\"valor\":850.5", "\"valor\":900"));
    QVERIFY(frm);
    // The new opening reads the table again.
    QCOMPARE(linha(pedido(6)), PedidoDosProcedimentos);
    // Three items still, so none is listed twice.
    QCOMPARE(Itens(Em<QComboBox>(frm, "cbPlanosDeSaudeProcedimentos")), daTabela);
    QVERIFY(dm::DM->mProcedimentos->locate("descricao", "Exérese de pterígio"));
    // The data module holds the new price.
    QCOMPARE(dm::DM->mProcedimentos->field("valor").asFloat(), 900.0);
}

void TestFrmMarcarCirurgiaCompleto::addingAProcedure_data() {
    QTest::addColumn<QString>("procedimento");
    QTest::addColumn<QByteArray>("corpo");
    // The start of every procedure body: surgery 90, plan id 9, the plan's shown name, and table
    // 31.
    const QByteArray inicio = R"({"cirurgia_id" : 90,"plano_de_saude_id" : 9,)"
                              R"("plano_de_saude_nome" : "Vida-Tabela 2026",)"
                              R"("plano_de_saude_tabela_id" : 31,)";
    // Factor 1 goes as 1.00, the quantity comes from the table, the authorized quantity starts at
    // 1, and the flag goes as the string "true".
    QTest::newRow("billed through a guide")
        << "Exérese de pterígio"
        << inicio + R"("descricao" : "Exérese de pterígio","fator" : 1.00,"quantidade" : 2,)"
                    R"("quantidade_autorizada" : 1,"valor" : 850.50,)"
                    R"("tipo_procedimento" : "Cirurgia","codigo_tuss" : "30303010",)"
                    R"("faturar_guia" : "true"})";
    // Factor 1.5 goes as 1.50, and a false flag as "false".
    QTest::newRow("received")
        << "Consulta pré-operatória"
        << inicio + R"("descricao" : "Consulta pré-operatória","fator" : 1.50,)"
                    R"("quantidade" : 1,"quantidade_autorizada" : 1,"valor" : 200.00,)"
                    R"("tipo_procedimento" : "Consulta","codigo_tuss" : "10101012",)"
                    R"("faturar_guia" : "false"})";
    // A missing factor goes as 0.00, and a null flag as "false".
    QTest::newRow("flag never set, factor missing")
        << "Curativo \"especial\""
        << inicio +
               "\"descricao\" : \"Curativo \\\"especial\\\"\",\"fator\" : 0.00,\"quantidade\" : 1,"
               R"("quantidade_autorizada" : 1,"valor" : 35.00,)"
               R"("tipo_procedimento" : "Procedimento","codigo_tuss" : "20104090",)"
               R"("faturar_guia" : "false"})";
}

// On a new surgery the procedure stores the surgery first, then goes with its id and the price
// table's values; the list is read again and the box shows no choice.
void TestFrmMarcarCirurgiaCompleto::addingAProcedure() {
    QFETCH(QString, procedimento);
    QFETCH(QByteArray, corpo);
    auto frm = novaComPaciente();
    server->answer(200, Procedimentos);
    // Choosing the plan reads its table, which is the one request counted.
    EscolherNaLista(Em<QComboBox>(frm, "cbPlanosDeSaude"), "Vida-Tabela 2026");
    auto* adicionar = Em<QPushButton>(frm, "btnAdicionarProcedimentos");
    // No procedure is chosen yet.
    adicionar->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QStringList({"Selecione um procedimento."}));
    QCOMPARE(pedidos(), 1);

    EscolherNaLista(Em<QComboBox>(frm, "cbPlanosDeSaudeProcedimentos"), procedimento);
    // Replies: the POST of the surgery (id 90), the POST of the procedure, and the reread of the
    // procedures.
    server->answer(201, R"([{"id":90,"versao":0,"paciente_id":12,"paciente_nome":"Irene Gomes"}])");
    server->answer(201, R"([{"id":810}])");
    server->answer(200, R"([{"id":810,"descricao":"x","faturar_guia":true}])");
    adicionar->click();
    QCOMPARE(pedidos(), 4);
    QCOMPARE(linha(pedido(1)), "POST /rest/v1/cirurgias");
    // The surgery is stored with the chosen plan.
    QVERIFY(pedido(1).body.contains(R"("plano_de_saude" : "Vida-Tabela 2026",)"));
    QCOMPARE(linha(pedido(2)), "POST /rest/v1/cirurgia_autorizacoes");
    QCOMPARE(pedido(2).headers.value("prefer"), "return=representation");
    QCOMPARE(pedido(2).body, corpo);
    QCOMPARE(linha(pedido(3)),
             "GET /rest/v1/cirurgia_autorizacoes?cirurgia_id=eq.90&select=*&order=id");
    // One row, from the reread's reply.
    QCOMPARE(Em<QTableView>(frm, "dbgCirurgiaAutorizacoes")->model()->rowCount(), 1);
    QCOMPARE(Em<QComboBox>(frm, "cbPlanosDeSaudeProcedimentos")->currentText(), QString());
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), QStringList());
}

// A procedure needs the surgery's id: when the surgery cannot be stored, nothing of surgery 0
// is sent.
void TestFrmMarcarCirurgiaCompleto::procedureOnASurgeryThatCannotBeSavedSendsNothing() {
    auto frm = novaComPaciente();
    server->answer(200, Procedimentos);
    EscolherNaLista(Em<QComboBox>(frm, "cbPlanosDeSaude"), "Vida-Tabela 2026");
    EscolherNaLista(Em<QComboBox>(frm, "cbPlanosDeSaudeProcedimentos"), "Exérese de pterígio");
    Em<QComboBox>(frm, "cbDuracao")->setCurrentText("");
    Em<QPushButton>(frm, "btnAdicionarProcedimentos")->click();
    // Only the plan's read: the emptied duration stops the surgery and its procedure.
    QCOMPARE(pedidos(), 1);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QStringList({"Selecione a duração da cirurgia."}));

    Em<QComboBox>(frm, "cbDuracao")->setCurrentText("30");
    server->answer(409, R"({"code":"PT409"})");
    Em<QPushButton>(frm, "btnAdicionarProcedimentos")->click();
    // The surgery's POST is refused, and no procedure POST follows.
    QCOMPARE(pedidos(), 2);
    QCOMPARE(linha(pedido(1)), "POST /rest/v1/cirurgias");
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QStringList({SalaOcupada + "O servidor respondeu com o código 409."}));
}

// Quantities, factor and value typed into a procedure go in one PATCH, naming the version the
// list read, when the row is left or its "Salvar" cell is clicked; the list is not read again.
void TestFrmMarcarCirurgiaCompleto::editedProceduresPostOncePerRow() {
    auto frm = abrir(77);
    auto* grade = Em<QTableView>(frm, "dbgCirurgiaAutorizacoes");
    auto* modelo = grade->model();
    // Sorted by plan: "A" first, then the two of "Vida-Tabela 2026".
    QCOMPARE(modelo->index(1, 2).data().toString(), "Exérese de pterígio");
    base = server->requests.size();
    // Column 3 is the quantity and column 6 the unit value; both stay pending.
    QVERIFY(modelo->setData(modelo->index(1, 3), "3"));
    QVERIFY(modelo->setData(modelo->index(1, 6), "1.250,00"));
    QCOMPARE(pedidos(), 0);
    server->answer(200, R"([{"id":801,"versao":7}])");
    // Moving the cursor sends the row.
    Controle<TMemoryTable>(frm.get(), "mAutorizacoes")->next();
    QCOMPARE(pedidos(), 1);
    // The filter names the version the list read, 6.
    QCOMPARE(linha(pedido(0)), "PATCH /rest/v1/cirurgia_autorizacoes?id=eq.801&versao=eq.6");
    QCOMPARE(pedido(0).headers.value("prefer"), "return=representation");
    // All four numbers go, the untouched factor 1.50 and authorized 1 included.
    QCOMPARE(pedido(0).body,
             R"({"valor" : 1250.00,"fator" : 1.50,"quantidade" : 3,"quantidade_autorizada" : 1})");

    // Column 5 is the factor and column 4 the authorized quantity.
    QVERIFY(modelo->setData(modelo->index(1, 5), "2"));
    QVERIFY(modelo->setData(modelo->index(1, 4), "2"));
    server->answer(200, R"([{"id":801,"versao":8}])");
    // Column 8 is the row's "Salvar" cell.
    QVERIFY(ClicarNaCelula(grade, 1, 8));
    QCOMPARE(pedidos(), 2);
    // The filter names version 7, which the previous PATCH returned.
    QCOMPARE(linha(pedido(1)), "PATCH /rest/v1/cirurgia_autorizacoes?id=eq.801&versao=eq.7");
    QCOMPARE(pedido(1).body,
             R"({"valor" : 1250.00,"fator" : 2.00,"quantidade" : 3,"quantidade_autorizada" : 2})");

    // "Receber" opens the payment receipt of this surgery and procedure; a row whose flag was
    // never set has no cell to click.
    QVERIFY(!ClicarNaCelula(grade, 0, 7));
    QCOMPARE(pedidos(), 2);
    std::pair<qint32, qint32> recibo;
    // Records the surgery and procedure ids that the receipt dialog is given.
    OnNextModal<TfrmReceberCirurgia>([&recibo](TfrmReceberCirurgia*) {
        recibo = {unt_receber_cirurgia::cirurgiaId, unt_receber_cirurgia::cirurgiaAutorizacaoId};
    });
    // Row 2 is procedure 802, whose flag is false.
    QVERIFY(ClicarNaCelula(grade, 2, 7));
    QCOMPARE(recibo, std::make_pair(qint32(77), qint32(802)));

    // "Guia SADT" opens the surgery's guides.
    server->answer(200, "[]");
    bool guias = false;
    OnNextModal<TfrmGerarGuiaSADT>([&guias](TfrmGerarGuiaSADT*) { guias = true; });
    const int antes = pedidos();
    // Row 1 is procedure 801, billed through a guide.
    QVERIFY(ClicarNaCelula(grade, 1, 7));
    QVERIFY(guias);
    // The guide dialog reads only the surgery's procedures flagged for a guide.
    QCOMPARE(linha(pedido(antes)), "GET /rest/v1/cirurgia_autorizacoes?select=*&cirurgia_id=eq.77"
                                   "&faturar_guia=is.true&order=id");
    Dialogs::takeShown();
}

void TestFrmMarcarCirurgiaCompleto::deletingAProcedure() {
    auto frm = abrir(77);
    auto* grade = Em<QTableView>(frm, "dbgCirurgiaAutorizacoes");
    base = server->requests.size();
    Dialogs::setNextAnswer(false);
    // Column 9 is "Apagar"; row 1 is 801.
    QVERIFY(ClicarNaCelula(grade, 1, 9));
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QStringList({"Deseja apagar a autorização selecionada?"}));
    // The answer No sends nothing.
    QCOMPARE(pedidos(), 0);

    // A procedure with payments is kept, the user is told why and the list is read again.
    Dialogs::setNextAnswer(true);
    // A refusal for associated data, then the reread's reply.
    server->answer(409, R"({"code":"23503"})");
    server->answer(200, Autorizacoes);
    QVERIFY(ClicarNaCelula(grade, 1, 9));
    // The DELETE names version 6.
    QCOMPARE(linha(pedido(0)), "DELETE /rest/v1/cirurgia_autorizacoes?id=eq.801&versao=eq.6");
    QCOMPARE(pedido(0).headers.value("prefer"), "return=representation");
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QStringList({"Não foi possível apagar.\nHá dados associados a este registro. Veja se "
                          "existe a opção para inativá-lo."}));
    QCOMPARE(linha(pedido(1)),
             "GET /rest/v1/cirurgia_autorizacoes?cirurgia_id=eq.77&select=*&order=id");
    // All three rows remain after the reread.
    QCOMPARE(grade->model()->rowCount(), 3);

    Dialogs::setNextAnswer(true);
    server->answer(200, R"([{"id":801}])");
    QVERIFY(ClicarNaCelula(grade, 1, 9));
    // Three requests: the second DELETE succeeds without a reread.
    QCOMPARE(pedidos(), 3);
    QCOMPARE(grade->model()->rowCount(), 2);
    // "Avulso" (803) and "Consulta" (802) remain.
    QCOMPARE(grade->model()->index(1, 2).data().toString(), "Consulta");
}

void TestFrmMarcarCirurgiaCompleto::patientSearch_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("consulta"); // empty: nothing is sent
    // Each word becomes one code matched against all three name parts; the same word always gives
    // the same three terms.
    const QByteArray maria = "nome_parte1.eq.M600,nome_parte2.eq.M600,nome_parte3.eq.M600";
    const QByteArray silva = "nome_parte1.eq.S410,nome_parte2.eq.S410,nome_parte3.eq.S410";
    // A single letter sends nothing.
    QTest::newRow("one letter") << "M" << QByteArray();
    QTest::newRow("one word, three terms")
        << "Maria"
        << "GET /rest/v1/pacientes?or=(" + maria + ")&select=*&order=id";
    // Runs of blanks do not create empty words.
    QTest::newRow("blanks between words count for nothing")
        << "  Maria  Silva "
        << "GET /rest/v1/pacientes?or=(" + maria + "," + silva + ")&select=*&order=id";
    // Only the first four words count.
    QTest::newRow("a fifth word is left out")
        << "Maria Silva Maria Silva Costa"
        << "GET /rest/v1/pacientes?or=(" + maria + "," + silva + "," + maria + "," + silva +
               ")&select=*&order=id";
}

void TestFrmMarcarCirurgiaCompleto::patientSearch() {
    QFETCH(QString, texto);
    QFETCH(QByteArray, consulta);
    auto frm = abrir(0);
    base = server->requests.size();
    Em<QLineEdit>(frm, "edtProcurar")->setText(texto);
    server->answer(200, Pacientes);
    Em<QPushButton>(frm, "btnProcurar")->click();
    // An empty expectation means nothing may be sent.
    if (consulta.isEmpty()) {
        QCOMPARE(pedidos(), 0);
        return;
    }
    QCOMPARE(linha(pedido(0)), consulta);
    // The results panel is shown.
    QVERIFY(Em<QWidget>(frm, "pnlListaPacientes")->isVisibleTo(frm.get()));
    // "Selecionar" takes the second patient, whose phone is null, to the surgery page.
    QVERIFY(ClicarNaCelula(Em<QTableView>(frm, "dbgListaPacientes"), 1, 3));
    QCOMPARE(Em<QLabel>(frm, "lblNomePaciente")->text(), "  Irene Souza");
    QCOMPARE(Em<QStackedWidget>(frm, "pgPaginas")->currentWidget(),
             Em<QWidget>(frm, "tabMarcarCirurgia"));
    // Once a patient is chosen, the new-patient button hides.
    QVERIFY(!Em<QPushButton>(frm, "btnNovoPaciente")->isVisibleTo(frm.get()));
    QCOMPARE(Em<QPushButton>(frm, "btnSalvar")->text(), "Salvar e fechar");
}

// A new patient registered from the dialog, with the birth date typed whole or not at all;
// the saved patient goes on the surgery.
void TestFrmMarcarCirurgiaCompleto::quickRegistration() {
    auto frm = abrir(0);
    base = server->requests.size();
    Em<QPushButton>(frm, "btnNovoPaciente")->click();
    // The new-patient form changes the save button's text.
    QCOMPARE(Em<QPushButton>(frm, "btnSalvar")->text(), "Salvar e agendar");
    // The name is empty.
    Em<QPushButton>(frm, "btnSalvar")->click();
    // Zero-width spaces count as an empty name.
    Em<QLineEdit>(frm, "edtNome")->setText(QString("\u200b\u200b"));
    Em<QPushButton>(frm, "btnSalvar")->click();
    Em<QLineEdit>(frm, "edtNome")->setText("Joana Prado");
    // The phone is still empty.
    Em<QPushButton>(frm, "btnSalvar")->click();
    Em<QLineEdit>(frm, "edtTelefoneCelular")->setText("(11) 91234-5678");
    // A date not written with two-digit day and month and a four-digit year is refused.
    Em<QLineEdit>(frm, "edtDN")->setText("5/3/2020");
    Em<QPushButton>(frm, "btnSalvar")->click();
    QCOMPARE(
        ShownTexts(Dialogs::Kind::Message),
        QStringList({"Favor digitar o nome do paciente.", "Favor digitar o nome do paciente.",
                     "Favor digitar o telefone do paciente.", "Favor inserir uma data válida."}));
    // Four refusals, no request.
    QCOMPARE(pedidos(), 0);

    Em<QLineEdit>(frm, "edtDN")->setText("05/03/1990");
    Em<QComboBox>(frm, "cbRedeSocial2Tipo")->setCurrentText("TikTok");
    server->answer(201, R"([{"id":55,"nome":"Joana Prado","telefone_celular":"(11) 91234-5678"}])");
    Em<QPushButton>(frm, "btnSalvar")->click();
    QCOMPARE(linha(pedido(0)), "POST /rest/v1/pacientes");
    // The date goes in ISO form, every other field as an empty string, and the chosen second
    // network type is included.
    QCOMPARE(pedido(0).body,
             R"({"nome" : "Joana Prado","telefone_celular" : "(11) 91234-5678",)"
             R"("data_nascimento" : "1990-03-05","nome_social" : "","cpf" : "","rg" : "",)"
             R"("cns" : "","sexo" : "","estado_civil" : "","profissao" : "","hpp" : "",)"
             R"("nome_pai" : "","nome_mae" : "","cep" : "","endereco" : "","email" : "",)"
             R"("rede_social_1" : "","rede_social_1_tipo" : "","rede_social_2" : "",)"
             R"("rede_social_2_tipo" : "TikTok","obs" : ""})");
    // The saved patient goes onto the surgery header.
    QCOMPARE(Em<QLabel>(frm, "lblNomePaciente")->text(), "  Joana Prado");
    QCOMPARE(Em<QLineEdit>(frm, "edtTelefoneCelularHeader")->text(), "(11) 91234-5678");
    QCOMPARE(Em<QStackedWidget>(frm, "pgPaginas")->currentWidget(),
             Em<QWidget>(frm, "tabMarcarCirurgia"));

    // "Editar" reads the patient and shows the date with two-digit day and month; an emptied
    // date goes as null.
    frm = abrir(0);
    Em<QLineEdit>(frm, "edtProcurar")->setText("Irene");
    server->answer(200, Pacientes);
    Em<QPushButton>(frm, "btnProcurar")->click();
    base = server->requests.size();
    server->answer(200, R"([{"id":12,"nome":"Irene Gomes","telefone_celular":"(11) 98765-4321",)"
                        R"("data_nascimento":"1950-03-05","cpf":null,"versao":5}])");
    // Column 4 is "Editar", which reads the patient by id.
    QVERIFY(ClicarNaCelula(Em<QTableView>(frm, "dbgListaPacientes"), 0, 4));
    QCOMPARE(linha(pedido(0)), "GET /rest/v1/pacientes?id=eq.12&order=id");
    QCOMPARE(Em<QLabel>(frm, "lblNomePaciente")->text(), "  Editar paciente: Irene Gomes");
    // Shown with two-digit day and month.
    QCOMPARE(Em<QLineEdit>(frm, "edtDN")->text(), "05/03/1950");
    Em<QLineEdit>(frm, "edtDN")->clear();
    server->answer(200, R"([{"id":12,"nome":"Irene Gomes","telefone_celular":"(11) 98765-4321"}])");
    Em<QPushButton>(frm, "btnSalvar")->click();
    // The version read, 5, guards the update.
    QCOMPARE(linha(pedido(1)), "PATCH /rest/v1/pacientes?id=eq.12&versao=eq.5");
    // The emptied date goes as null.
    QVERIFY(pedido(1).body.contains(R"("data_nascimento" : null,)"));
}

VESMA_TEST_MAIN(TestFrmMarcarCirurgiaCompleto)

} // namespace tst_frmmarcarcirurgiacompleto

#include "tst_frmmarcarcirurgiacompleto.moc"
