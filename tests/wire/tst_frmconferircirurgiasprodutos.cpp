// What the billing conference asks for: the surgeries of a period with its filters, each detail
// list once for the whole period whatever the number of surgeries, nothing while browsing; what
// each corrected row sends; payouts and fees added; the print that reads the lists it lacks.
#include "componentes/novagrade.h"
#include "core/getresterror.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/report/report.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/onnextmodal.h"
#include "support/pdf.h"
#include "support/programadetestes.h"
#include "support/reportfolder.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/faturamento/frmconferircirurgiasprodutos.h"
#include "views/pagamentos/frmrecebercirurgia.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <memory>

namespace tst_frmconferircirurgiasprodutos {

namespace {

// Drives the surgery billing-conference window against a recording server and checks both the
// requests it sends and what it shows. Each test builds a fresh server and data module, pins the
// clock, and opens the window with queued replies. Loading a period sends the surgery list and the
// period's types together; the current tab's detail list follows for all surgeries at once, and
// other tabs are read the first time they are shown. Edits stay pending until the current surgery
// changes, the window closes or "Salvar" is clicked, and each one goes out as a PATCH bound to the
// row's versao. The JSON constants below are the replies, and their ids tie rows together across
// tables.
const QByteArray Medicos =
    R"([{"id":1,"role":"Médico","user_id":{"id":"u-bruno","username":"Dr. Bruno"}},)"
    R"({"id":2,"role":"Médico","user_id":{"id":"u-ana","username":"Dra. Ana"}}])";
// Distinct surgery types of the period, read when the window opens and again with each load; the
// type filter box is filled from them.
const QByteArray Tipos = R"([{"horario":"2024-05-10T10:00:00-03:00","cirurgia":"Pterígio"},)"
                         R"x({"horario":"2024-05-11T10:00:00-03:00","cirurgia":"Catarata (OD)"}])x";
// In the reply's order 14, 12, 13; by day 12, 13, 14.
const QByteArray Cirurgias =
    R"([{"id":14,"paciente_nome":"Carla Dias","horario":"2024-05-12T08:00:00-03:00",)"
    R"("profissional":"u-ana","cirurgia":"Pterígio","users":{"username":"Dra. Ana","id":"u-ana"}},)"
    R"({"id":12,"paciente_nome":"Ana Souza","horario":"2024-05-10T07:30:00-03:00",)"
    R"("profissional":"u-bruno","cirurgia":"Catarata","users":{"username":"Dr. Bruno","id":"u-bruno"}},)"
    R"({"id":13,"paciente_nome":"Bruno Lima","horario":"2024-05-11T09:00:00-03:00",)"
    R"("profissional":"u-ana","cirurgia":"Pterígio","users":null}])";
// Procedure 21 belongs to surgery 12 and procedure 22 to surgery 14, so surgery 13 has none. The
// versao 3 on row 21 reappears in its PATCH filter.
const QByteArray Autorizacoes =
    R"([{"id":21,"cirurgia_id":12,"descricao":"Facoemulsificação","fator":1,"quantidade":1,)"
    R"("quantidade_autorizada":1,"valor":2500,"conferido":false,"faturado":false,)"
    R"("plano_de_saude_nome":"Vida","versao":3},)"
    R"({"id":22,"cirurgia_id":14,"descricao":"Exérese de pterígio","fator":1.5,"quantidade":2,)"
    R"("quantidade_autorizada":1,"valor":650.5,"conferido":true,"faturado":false}])";
// Payment 31 belongs to surgery 12 and is editable. Payment 32 belongs to surgery 14 and has
// repasse_pago true, which is the case whose amounts take no typing and whose edits send nothing.
const QByteArray Pagamentos =
    R"([{"id":31,"cirurgia_id":12,"cirurgia_autorizacoes_id":21,"data_pagamento":"2024-05-10",)"
    R"("tipo_pagamento":"Pix","valor":1000,"deducao":200,"imposto_percentual":6,)"
    R"("taxa01_percentual":2.5,"taxa02_valor":1.5,"taxa03_valor":0.5,"observacoes":"entrada",)"
    R"("pagamento_confirmado":false,"repasse_pago":false,"versao":4},)"
    R"({"id":32,"cirurgia_id":14,"cirurgia_autorizacoes_id":22,"data_pagamento":"2024-05-12",)"
    R"("tipo_pagamento":"Dinheiro","valor":650.5,"repasse_pago":true}])";
// One payout, for surgery 12. Its versao 5 is the one the PATCH targets.
const QByteArray Repasses =
    R"([{"id":41,"cirurgia_id":12,"user_id":"u-bruno","users":{"username":"Dr. Bruno"},)"
    R"("valor":900,"repasse_pago":false,"observacoes":null,"versao":5}])";
// One fee, for surgery 12. It is later deleted with versao 6, and its description is the name the
// delete question quotes.
const QByteArray Taxas =
    R"([{"id":51,"cirurgia_id":12,"descricao":"Facoemulsificação","valor":1200,)"
    R"("cobrar_taxa":true,"taxa_paga":false,"versao":6}])";
// Catalog of fee types with their default values. The fee box is filled from it, and a fee added
// takes its id, description and value.
const QByteArray TiposDoDM =
    R"([{"id":1,"descricao":"Facoemulsificação","valor":1200,"ativo":true},)"
    R"({"id":2,"descricao":"Pterígio","valor":650,"ativo":true}])";

// Period filter the load sends for a start on the pinned day and an end two days later; the upper
// bound is the day after the end, taken exclusively.
const QByteArray Periodo10a12 = "and=(horario.gte.2024-05-10,horario.lt.2024-05-13)";
// Tail every surgery-list request carries: the joined user fields and ordering by id.
const QByteArray Selecao = "&select=*,users(username,id)&order=id";

// Renders a recorded request as "METHOD target" so whole sequences can be compared as lists of
// byte strings.
QByteArray Linha(const RecordingServer::Request& r) {
    return r.method + ' ' + r.target;
}

} // namespace

// Each slot gets a new WireFixture from init and loses it in cleanup, so request indexes and
// queued replies never carry over between tests.
class TestFrmConferirCirurgiasProdutos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensEmpty();
    void surgeriesPerFilter();
    void datesTypedClampThenLoad();
    void loadReadsTheCurrentTabOnly();
    void eachRowSavesItsMembers_data();
    void eachRowSavesItsMembers();
    void unsavedColumnsTakeNoTyping();
    void paidPaymentSendsNothing();
    void typedAmountsFollowThePaymentsTable();
    void typedProcedureFollowsItsDeclaredColumns();
    void refusedSaveShowsWhatIsStored();
    void closingSavesThePendingEdit();
    void payoutAddedAndDeleted();
    void feeAddedIsTheOneShown();
    void printReadsTheListsItLacks();
    void receiptClosedReadsThePaymentsAgain();

private:
    // Queues the two replies the constructor reads (doctors, then the day's types) and builds the
    // window with no surgery loaded.
    std::unique_ptr<TfrmConferirCirurgiasProdutos> abrir();
    // The window with 10 to 12 May loaded, the current tab's list answered with `aba`.
    std::unique_ptr<TfrmConferirCirurgiasProdutos> carregado(const QByteArray& aba = Autorizacoes);
    // Returns the requests from index k to the end as lines. Tests take k just before an action,
    // so the list holds exactly what that action sent.
    QList<QByteArray> desde(qsizetype k) const {
        QList<QByteArray> linhas;
        for (qsizetype i = k; i < server->requests.size(); ++i)
            linhas << Linha(server->request(i));
        return linhas;
    }
    // Queues the reply for the tab's first read and then switches to it. Tab 3 also reads the data
    // module's fee types once, so their reply is queued after the fees.
    void mostrarAba(TfrmConferirCirurgiasProdutos* frm, int aba, const QByteArray& resposta);
    // A load's surgeries and the period's types go together, in no fixed order.
    void responderCarga(const QByteArray& cirurgias, const QByteArray& tipos = Tipos) {
        // Replies are bound by target prefix, not queue order, because the two reads of a load
        // leave in no fixed order.
        server->answerTarget("/cirurgias?and=", 200, cirurgias);
        server->answerTarget("/cirurgias?select=horario,cirurgia", 200, tipos);
    }

    std::unique_ptr<WireFixture> server;
};

void TestFrmConferirCirurgiasProdutos::init() {
    server = std::make_unique<WireFixture>();
    server->criarDM();
    // The pinned evening hour at UTC−3 is already the next day in UTC. The expected start date
    // therefore holds only if the window takes the local date.
    relogio::Fixar(QDateTime(QDate(2024, 5, 10), QTime(21, 30), QTimeZone("America/Sao_Paulo")));
}

void TestFrmConferirCirurgiasProdutos::cleanup() {
    // Report test mode is switched off so a later test that prints renders normally. The server is
    // dropped after it.
    TReport::setTestMode(false);
    server.reset();
}

std::unique_ptr<TfrmConferirCirurgiasProdutos> TestFrmConferirCirurgiasProdutos::abrir() {
    server->answer(200, Medicos);
    server->answer(200, Tipos);
    return std::make_unique<TfrmConferirCirurgiasProdutos>();
}

std::unique_ptr<TfrmConferirCirurgiasProdutos>
TestFrmConferirCirurgiasProdutos::carregado(const QByteArray& aba) {
    // Changing dtFinal is what starts the load. The queued replies serve the surgeries and types
    // first, then the current tab's list (procedures by default).
    auto frm = abrir();
    responderCarga(Cirurgias);
    server->answer(200, aba);
    Controle<QDateEdit>(frm.get(), "dtFinal")->setDate(QDate(2024, 5, 12));
    return frm;
}

void TestFrmConferirCirurgiasProdutos::mostrarAba(TfrmConferirCirurgiasProdutos* frm, int aba,
                                                  const QByteArray& resposta) {
    server->answer(200, resposta);
    if (aba == 3)
        server->answer(200, TiposDoDM); // the data module's surgery types, read once
    Controle<QTabWidget>(frm, "pagControl")->setCurrentIndex(aba);
}

void TestFrmConferirCirurgiasProdutos::opensEmpty() {
    // Taken before abrir, so the comparison below covers just the constructor's two reads.
    const qsizetype antes = server->requests.size();
    auto frm = abrir();
    QCOMPARE(desde(antes),
             QList<QByteArray>(
                 {"GET /rest/v1/user_roles?role=eq.M%C3%A9dico&select=id,role,user_id(*)&order=id",
                  "GET /rest/v1/cirurgias?select=horario,cirurgia,id&and=(horario.gte.2024-05-10,"
                  "horario.lt.2024-05-11)&order=id"}));
    // Opening reads only the doctors and the types, never the surgeries, so the surgery table
    // stays empty until a period is chosen.
    QCOMPARE(Controle<TMemoryTable>(frm.get(), "mCirurgias")->recordCount(), 0);
    QCOMPARE(Controle<QDateEdit>(frm.get(), "dtInicio")->date(), QDate(2024, 5, 10));
    auto* medicos = Controle<QComboBox>(frm.get(), "cbListaDeMedicos");
    // A blank entry plus the two doctors in Medicos. The blank entry means "no doctor filter".
    QCOMPARE(medicos->count(), 3);
    QCOMPARE(medicos->itemText(0), "");
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbRepassePara")->count(), 3);
    // A blank entry plus the two types. "Catarata (OD)" sits at index 1 although the reply lists
    // it second, which fits an alphabetical order after the blank.
    auto* tipos = Controle<QComboBox>(frm.get(), "cbTipoCirurgia");
    QCOMPARE(tipos->count(), 3);
    QCOMPARE(tipos->itemText(1), "Catarata (OD)");
    QCOMPARE(Controle<QTabWidget>(frm.get(), "pagControl")->currentIndex(), 0);

    // A tab shown with no surgery loaded sends nothing.
    const qsizetype depois = server->requests.size();
    // With no surgeries there is no id list to filter on, so showing a detail tab must not send a
    // request.
    Controle<QTabWidget>(frm.get(), "pagControl")->setCurrentIndex(1);
    QCOMPARE(server->requests.size(), depois);
}

void TestFrmConferirCirurgiasProdutos::surgeriesPerFilter() {
    auto frm = abrir();
    // Picks the surgery-list request out of a load, skipping the types read sent alongside it.
    const auto ultimaCirurgias = [this](qsizetype antes) {
        for (const QByteArray& linha : desde(antes))
            if (linha.startsWith("GET /rest/v1/cirurgias?and="))
                return linha;
        return QByteArray();
    };
    // Each load's two reads go out before either is answered.
    const auto carregar = [this](const std::function<void()>& acao) {
        // holdUntil(2) keeps replies back until two requests have arrived. If the window waited
        // for one answer before sending the other read, the hold would expire and the check below
        // fails.
        responderCarga("[]");
        const qsizetype antes = server->requests.size();
        server->holdUntil(2);
        acao();
        // QVERIFY returns from the enclosing function. A void lambda around it lets the check sit
        // inside carregar, which returns a qsizetype.
        [&] { QVERIFY(!server->holdExpired()); }();
        return antes;
    };
    const QByteArray umDia = "GET /rest/v1/cirurgias?and=(horario.gte.2024-05-10,"
                             "horario.lt.2024-05-11)";
    // Sorting makes the check independent of which of the two reads left first.
    qsizetype k = carregar([&] { Controle<QPushButton>(frm.get(), "btnHoje")->click(); });
    QList<QByteArray> juntas = desde(k);
    std::sort(juntas.begin(), juntas.end());
    QCOMPARE(juntas, QList<QByteArray>({umDia + Selecao,
                                        "GET /rest/v1/cirurgias?select=horario,cirurgia,id&and=("
                                        "horario.gte.2024-05-10,horario.lt.2024-05-11)&order=id"}));

    k = carregar(
        [&] { EscolherNaLista(Controle<QComboBox>(frm.get(), "cbListaDeMedicos"), "Dra. Ana"); });
    // The doctor filter sends the user id from the doctors list ("u-ana"), not the display name.
    QCOMPARE(ultimaCirurgias(k), umDia + "&profissional=eq.u-ana" + Selecao);
    k = carregar([&] {
        EscolherNaLista(Controle<QComboBox>(frm.get(), "cbTipoCirurgia"), "Catarata (OD)");
    });
    // The filters accumulate: the doctor chosen before stays. In the type value the space becomes
    // "+" and the parentheses are percent-encoded.
    QCOMPARE(ultimaCirurgias(k),
             umDia + "&profissional=eq.u-ana&cirurgia=eq.Catarata+%28OD%29" + Selecao);
    // The type box is filled again after each load and shows the type the list is filtered on.
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbTipoCirurgia")->currentText(), "Catarata (OD)");
    k = carregar([&] { EscolherNaLista(Controle<QComboBox>(frm.get(), "cbListaDeMedicos"), ""); });
    QCOMPARE(ultimaCirurgias(k), umDia + "&cirurgia=eq.Catarata+%28OD%29" + Selecao);
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbTipoCirurgia")->currentText(), "Catarata (OD)");
    // A period without that type drops the filter with it, and the list is read without it.
    for (int vez = 0; vez < 2; ++vez)
        responderCarga("[]", R"([{"horario":"2024-05-10T10:00:00-03:00","cirurgia":"Pterígio"}])");
    // The loop above queues two sets of load replies. The click loads once with the type filter;
    // the types reply lacks that type, so the filter is dropped and a second load goes out without
    // it.
    k = server->requests.size();
    Controle<QPushButton>(frm.get(), "btnHoje")->click();
    QList<QByteArray> listas;
    for (const QByteArray& pedido : desde(k))
        if (pedido.startsWith("GET /rest/v1/cirurgias?and="))
            listas << pedido;
    QCOMPARE(listas, QList<QByteArray>(
                         {umDia + "&cirurgia=eq.Catarata+%28OD%29" + Selecao, umDia + Selecao}));
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbTipoCirurgia")->currentText(), QString());
    k = carregar([&] { EscolherNaLista(Controle<QComboBox>(frm.get(), "cbTipoCirurgia"), ""); });
    QCOMPARE(ultimaCirurgias(k), umDia + Selecao);

    // Each button sets its own period, always as a start bound and an exclusive end on the day
    // after. The week starts on a Monday, and btnTrim4 is the fourth quarter of the pinned year.
    const struct {
        const char* botao;
        QByteArray periodo;
    } periodos[] = {
        {"btnSemana", "and=(horario.gte.2024-05-06,horario.lt.2024-05-13)"},
        {"btnMesAnterior", "and=(horario.gte.2024-04-01,horario.lt.2024-05-01)"},
        {"btnMesAtual", "and=(horario.gte.2024-05-01,horario.lt.2024-06-01)"},
        {"btnTrim4", "and=(horario.gte.2024-10-01,horario.lt.2025-01-01)"},
    };
    // Only the period part changes; the filters chosen before are empty again at this point, so
    // the request is the period plus Selecao.
    for (const auto& p : periodos) {
        k = carregar([&] { Controle<QPushButton>(frm.get(), p.botao)->click(); });
        QCOMPARE(ultimaCirurgias(k), "GET /rest/v1/cirurgias?" + p.periodo + Selecao);
    }
}

void TestFrmConferirCirurgiasProdutos::datesTypedClampThenLoad() {
    auto frm = abrir();
    auto* inicio = Controle<QDateEdit>(frm.get(), "dtInicio");
    auto* fim = Controle<QDateEdit>(frm.get(), "dtFinal");
    responderCarga("[]");
    const qsizetype k = server->requests.size();
    // A start after the end goes back to the end.
    inicio->setDate(QDate(2024, 5, 20));
    // The clamp leaves both edits on the pinned day: a start past the end is pulled back to the
    // end.
    QCOMPARE(inicio->date(), QDate(2024, 5, 10));
    QCOMPARE(fim->date(), QDate(2024, 5, 10));
    // One load (surgeries plus types) follows the clamp. There is not a second load for the
    // rejected date.
    QCOMPARE(desde(k).size(), 2);
    QCOMPARE(desde(k).first(), "GET /rest/v1/cirurgias?and=(horario.gte.2024-05-10,"
                               "horario.lt.2024-05-11)" +
                                   Selecao);
}

void TestFrmConferirCirurgiasProdutos::loadReadsTheCurrentTabOnly() {
    const qsizetype antes = server->requests.size();
    auto frm = carregado();
    // The surgeries and the types together, then the current tab's list for the surgeries.
    QList<QByteArray> pedidos = desde(antes).mid(2);
    // The first two entries are the load's pair, sorted because their order is not fixed. The
    // procedure read comes third, because it needs the surgery ids.
    std::sort(pedidos.begin(), pedidos.begin() + 2);
    QCOMPARE(pedidos,
             QList<QByteArray>(
                 {"GET /rest/v1/cirurgias?" + Periodo10a12 + Selecao,
                  "GET /rest/v1/cirurgias?select=horario,cirurgia,id&" + Periodo10a12 + "&order=id",
                  "GET /rest/v1/cirurgia_autorizacoes?cirurgia_id=in.(14,12,13)&order=id"}));
    auto* cirurgias = Controle<TMemoryTable>(frm.get(), "mCirurgias");
    QCOMPARE(cirurgias->recordCount(), 3);
    // The reply came as 14, 12, 13, but the table is ordered by time. Its first and current row is
    // surgery 12, whose doctor comes from the joined users field.
    QCOMPARE(cirurgias->field("id").asInteger(), 12);
    QCOMPARE(Controle<QLabel>(frm.get(), "lblPaciente")->text(), "Ana Souza");
    QCOMPARE(Controle<QLabel>(frm.get(), "lblProfissional")->text(), "Dr. Bruno");
    auto* autorizacoes = Controle<TMemoryTable>(frm.get(), "mAutorizacoes");
    QCOMPARE(autorizacoes->recordCount(), 1);
    QCOMPARE(autorizacoes->field("id").asInteger(), 21);

    // Browsing the three surgeries sends nothing; each shows its own rows.
    const qsizetype navegar = server->requests.size();
    // Expected procedure counts by time order: surgery 12 has row 21, surgery 13 none, and surgery
    // 14 has row 22. The detail table is filtered locally, so browsing sends nothing.
    const int esperadas[] = {1, 0, 1};
    auto* grade = Controle<QTableView>(frm.get(), "gridListaCirurgias");
    for (int linha = 0; linha < 3; ++linha) {
        grade->setCurrentIndex(grade->model()->index(linha, 1));
        QCOMPARE(autorizacoes->recordCount(), esperadas[linha]);
    }
    QCOMPARE(Controle<QLabel>(frm.get(), "lblPaciente")->text(), "Carla Dias");
    QCOMPARE(server->requests.size(), navegar);

    // Each other tab is read once, when first shown, for the whole period.
    const struct {
        // Tab index, the reply queued for it, and the one request its first showing must send.
        int aba;
        QByteArray resposta;
        QByteArray pedido;
    } abas[] = {
        {1, Pagamentos, "GET /rest/v1/cirurgia_pagamento?cirurgia_id=in.(14,12,13)&order=id"},
        {2, Repasses,
         "GET "
         "/rest/v1/cirurgia_repasse?select=*,users(username)&cirurgia_id=in.(14,12,13)&order=id"},
        {3, Taxas, "GET /rest/v1/cirurgia_taxas?cirurgia_id=in.(14,12,13)&order=id"},
        {4, "[]",
         "GET /rest/v1/cirurgia_produtos?select=*,cirurgias(id,horario)&cirurgia_id=in.(14,"
         "12,13)&order=id"}};
    for (const auto& a : abas) {
        const qsizetype k = server->requests.size();
        mostrarAba(frm.get(), a.aba, a.resposta);
        QCOMPARE(desde(k).first(), a.pedido);
    }
    // After every tab has been shown once, cycling through all five again must not read anything.
    const qsizetype outraVez = server->requests.size();
    for (int aba : {0, 1, 2, 3, 4})
        Controle<QTabWidget>(frm.get(), "pagControl")->setCurrentIndex(aba);
    QCOMPARE(server->requests.size(), outraVez);
    // On Carla's surgery the paid payment shows no action texts.
    auto* pagamentos = Controle<TMemoryTable>(frm.get(), "mPagamentos");
    // Current is surgery 14, whose only payment (32) has repasse_pago true. The row shows blank
    // action texts, which is how a paid row offers no actions.
    QCOMPARE(pagamentos->recordCount(), 1);
    QCOMPARE(pagamentos->field("salvar").asString(), "");
    grade->setCurrentIndex(grade->model()->index(0, 1));
    QCOMPARE(pagamentos->field("salvar").asString(), "Salvar");
    QCOMPARE(pagamentos->field("editar").asString(), "Editar");
}

// Each row edits one cell on the first surgery's detail row and gives the exact PATCH target and
// body. The body carries fixed decimals with two places, booleans as quoted strings, "950,00"
// typed with a decimal comma, and the remark trimmed.
void TestFrmConferirCirurgiasProdutos::eachRowSavesItsMembers_data() {
    QTest::addColumn<int>("aba");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<int>("coluna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<int>("papel");
    QTest::addColumn<QByteArray>("alvo");
    QTest::addColumn<QByteArray>("corpo");
    QTest::newRow("procedure ticked")
        << 0 << Autorizacoes << "gridAutorizacoes" << 6 << QVariant(Qt::Checked)
        << int(Qt::CheckStateRole)
        << QByteArray("/rest/v1/cirurgia_autorizacoes?id=eq.21&versao=eq.3")
        << QByteArray(R"({"quantidade" : 1,"quantidade_autorizada" : 1,)"
                      R"("fator" : 1.00,"valor" : 2500.00,)"
                      R"("conferido" : "true","faturado" : "false"})");
    QTest::newRow("payment confirmed")
        << 1 << Pagamentos << "gridPagamentos" << 4 << QVariant(Qt::Checked)
        << int(Qt::CheckStateRole) << QByteArray("/rest/v1/cirurgia_pagamento?id=eq.31&versao=eq.4")
        << QByteArray(R"({"observacoes" : "entrada","valor" : 1000.00,"deducao" : 200.00,)"
                      R"("imposto_percentual" : 6.00,"taxa01_percentual" : 2.50,)"
                      R"("taxa02_valor" : 1.50,"taxa03_valor" : 0.50,)"
                      R"("pagamento_confirmado" : "true"})");
    QTest::newRow("payout value") << 2 << Repasses << "gridRepasses" << 2 << QVariant("950,00")
                                  << int(Qt::EditRole)
                                  << QByteArray("/rest/v1/cirurgia_repasse?id=eq.41&versao=eq.5")
                                  << QByteArray(R"({"observacoes" : "","valor" : 950.00})");
    QTest::newRow("fee remark") << 3 << Taxas << "gridTaxas" << 1 << QVariant("  sala 2 ")
                                << int(Qt::EditRole)
                                << QByteArray("/rest/v1/cirurgia_taxas?id=eq.51&versao=eq.6")
                                << QByteArray(R"({"observacoes" : "sala 2","valor" : 1200.00,)"
                                              R"("cobrar_taxa" : "true"})");
}

void TestFrmConferirCirurgiasProdutos::eachRowSavesItsMembers() {
    QFETCH(int, aba);
    QFETCH(QByteArray, resposta);
    QFETCH(QString, grade);
    QFETCH(int, coluna);
    QFETCH(QVariant, valor);
    QFETCH(int, papel);
    QFETCH(QByteArray, alvo);
    QFETCH(QByteArray, corpo);
    // For the procedures tab, the load's own list reply is the row's table. Other tabs load the
    // default list and then show their tab with their own reply.
    auto frm = aba == 0 ? carregado(resposta) : carregado();
    if (aba != 0)
        mostrarAba(frm.get(), aba, resposta);
    auto* tabela = Controle<QTableView>(frm.get(), qPrintable(grade));
    // setData goes straight to the model, bypassing the editor, so the test covers what the model
    // stores and later sends.
    QVERIFY(tabela->model()->setData(tabela->model()->index(0, coluna), valor, papel));
    // Pending until the surgery changes, which posts it.
    const qsizetype k = server->requests.size();
    // The PATCH reply in representation form. Its contents are not checked further; it only has to
    // be non-empty.
    server->answer(200, R"([{"id":1,"versao":9}])");
    auto* cirurgias = Controle<QTableView>(frm.get(), "gridListaCirurgias");
    cirurgias->setCurrentIndex(cirurgias->model()->index(1, 1));
    // Moving to the second surgery sends exactly one request: the pending PATCH, with no re-read
    // after it.
    QCOMPARE(server->requests.size(), k + 1);
    const RecordingServer::Request pedido = server->request(k);
    QCOMPARE(pedido.method, "PATCH");
    QCOMPARE(pedido.target, alvo);
    QCOMPARE(pedido.body, corpo);
    // The row is asked back: a reply without it is another station's doing, never a save.
    QCOMPARE(pedido.headers.value("prefer"), "return=representation");
}

// Columns no save carries take no typing: what was typed there would show and never be stored.
void TestFrmConferirCirurgiasProdutos::unsavedColumnsTakeNoTyping() {
    // The procedures tab is already loaded by carregado, so its entry below carries no reply.
    auto frm = carregado();
    const QList<std::tuple<int, QByteArray, const char*, int>> celulas{
        {0, {}, "gridAutorizacoes", 8},       // "Financeiro situação"
        {1, Pagamentos, "gridPagamentos", 0}, // the payment's "Data"
        {3, Taxas, "gridTaxas", 0}};          // the fee's "Descrição"
    for (const auto& [aba, resposta, nome, coluna] : celulas) {
        if (aba != 0)
            mostrarAba(frm.get(), aba, resposta);
        auto* grade = Controle<QTableView>(frm.get(), nome);
        const QModelIndex celula = grade->model()->index(0, coluna);
        // The flag check covers what the view allows. The setData check covers the model, which
        // must also refuse the text.
        QVERIFY2(!(celula.flags() & Qt::ItemIsEditable), nome);
        QVERIFY(!grade->model()->setData(celula, "Conferido"));
    }
    // Leaving the surgery saves nothing: nothing was typed.
    auto* cirurgias = Controle<QTableView>(frm.get(), "gridListaCirurgias");
    const qsizetype k = server->requests.size();
    cirurgias->setCurrentIndex(cirurgias->model()->index(1, 1));
    QCOMPARE(desde(k), QList<QByteArray>{});
}

void TestFrmConferirCirurgiasProdutos::paidPaymentSendsNothing() {
    auto frm = carregado();
    mostrarAba(frm.get(), 1, Pagamentos);
    auto* cirurgias = Controle<QTableView>(frm.get(), "gridListaCirurgias");
    cirurgias->setCurrentIndex(cirurgias->model()->index(2, 1)); // Carla, payout paid
    auto* grade = Controle<QTableView>(frm.get(), "gridPagamentos");
    // Its amounts take no typing; a remark changes the grid only.
    QVERIFY(!(grade->model()->flags(grade->model()->index(0, 6)) & Qt::ItemIsEditable));
    // setData succeeds here, yet the change below sends no request because the payout for this
    // payment is already paid.
    QVERIFY(grade->model()->setData(grade->model()->index(0, 3), "visto"));
    const qsizetype k = server->requests.size();
    cirurgias->setCurrentIndex(cirurgias->model()->index(0, 1));
    QCOMPARE(server->requests.size(), k);
}

// The payment's cells read what is typed by its table's rules: a negative deduction, a tax
// above 100 and a value past the column are refused on screen, the stored values stay and
// nothing is sent; a negative value (a reversal) is taken.
void TestFrmConferirCirurgiasProdutos::typedAmountsFollowThePaymentsTable() {
    auto frm = carregado();
    mostrarAba(frm.get(), 1, Pagamentos);
    // Shown before typing, so DigitarNaCelula works on a visible grid.
    frm->show();
    auto* grade = Controle<QTableView>(frm.get(), "gridPagamentos");
    const qsizetype k = server->requests.size();
    DigitarNaCelula(grade, 0, 7, "-5");          // "Dedução"
    DigitarNaCelula(grade, 0, 8, "150");         // "Imposto (%)"
    DigitarNaCelula(grade, 0, 6, "99999999999"); // "Valor"
    DigitarNaCelula(grade, 0, 10, "-1");         // "Taxa ($)"
    // The messages come one per refused entry, in typing order. The value "99999999999" passes as
    // a number but exceeds the column's limit.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             (QList<QString>{"Valor inválido: -5", "Valor fora do limite: 150",
                             "Valor fora do limite: 99999999999", "Valor inválido: -1"}));
    // Clears the recorded dialogs so later checks start from none.
    Dialogs::takeShown();
    auto* pagamentos = Controle<TMemoryTable>(frm.get(), "mPagamentos");
    // 20000 cents is the original 200.00 deduction, and 100000 cents is the original 1000.00
    // value; neither refused entry reached the table.
    QCOMPARE(pagamentos->field("deducao").asCents(), 20000);
    QCOMPARE(pagamentos->field("imposto_percentual").asFloat(), 6.0);
    QCOMPARE(pagamentos->field("valor").asCents(), 100000);
    auto* cirurgias = Controle<QTableView>(frm.get(), "gridListaCirurgias");
    cirurgias->setCurrentIndex(cirurgias->model()->index(1, 1));
    QCOMPARE(desde(k), QList<QByteArray>{});

    // Back on the first surgery, a negative value is typed. It is accepted, so leaving the surgery
    // posts exactly one PATCH carrying -5.00.
    cirurgias->setCurrentIndex(cirurgias->model()->index(0, 1));
    DigitarNaCelula(grade, 0, 6, "-5");
    server->answer(200, R"([{"id":31,"versao":5}])");
    cirurgias->setCurrentIndex(cirurgias->model()->index(1, 1));
    QCOMPARE(server->requests.size(), k + 1);
    QVERIFY(server->request(k).body.startsWith(R"({"observacoes" : "entrada","valor" : -5.00,)"));
}

// The procedures' cells read typing by the columns the table declares: a negative factor and
// quantities that are not whole numbers of 32 bits, which the back end refuses or cuts, are refused
// on screen, the stored values stay, and leaving the surgery sends nothing.
void TestFrmConferirCirurgiasProdutos::typedProcedureFollowsItsDeclaredColumns() {
    auto frm = carregado();
    frm->show();
    auto* grade = Controle<QTableView>(frm.get(), "gridAutorizacoes");
    // Columns are looked up by field name from the grid's model, so the test follows the table's
    // declared columns rather than fixed positions.
    const auto coluna = [grade](const char* campo) {
        return ModeloDaGrade(grade)->columnOf(campo);
    };
    auto* autorizacoes = Controle<TMemoryTable>(frm.get(), "mAutorizacoes");
    const double fator = autorizacoes->field("fator").asFloat();
    const qint64 quantidade = autorizacoes->field("quantidade").asInteger();
    const qsizetype k = server->requests.size();
    DigitarNaCelula(grade, 0, coluna("fator"), "-1");
    DigitarNaCelula(grade, 0, coluna("quantidade"), "1.5");
    // 2147483648 is one past the largest signed 32-bit integer, the smallest value that overflows
    // the column.
    DigitarNaCelula(grade, 0, coluna("quantidade_autorizada"), "2147483648");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             (QList<QString>{"Valor inválido: -1", "Valor inválido: 1.5",
                             "Valor fora do limite: 2147483648"}));
    QCOMPARE(autorizacoes->field("fator").asFloat(), fator);
    QCOMPARE(autorizacoes->field("quantidade").asInteger(), quantidade);
    auto* cirurgias = Controle<QTableView>(frm.get(), "gridListaCirurgias");
    cirurgias->setCurrentIndex(cirurgias->model()->index(1, 1));
    QCOMPARE(desde(k), QList<QByteArray>{});
}

void TestFrmConferirCirurgiasProdutos::refusedSaveShowsWhatIsStored() {
    auto frm = carregado();
    auto* grade = Controle<QTableView>(frm.get(), "gridAutorizacoes");
    // "2.600,00" is typed in the local format. A successful save would send 2600.00.
    QVERIFY(grade->model()->setData(grade->model()->index(0, 5), "2.600,00"));
    const qsizetype k = server->requests.size();
    server->answer(500, R"({"message":"falhou"})");
    // The click saves at once, without leaving the surgery. The queued 500 reply makes that save
    // fail.
    QVERIFY(ClicarNaCelula(grade, 0, 11)); // "Salvar"
    // Only the PATCH goes out, so the value restored below comes back without another read.
    QCOMPARE(server->requests.size(), k + 1);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QList<QString>{"Não foi possível salvar o procedimento.\nfalhou"});
    Dialogs::takeShown();
    // The same surgery, with what the back end holds.
    QCOMPARE(Controle<TMemoryTable>(frm.get(), "mCirurgias")->field("id").asInteger(), 12);
    auto* autorizacoes = Controle<TMemoryTable>(frm.get(), "mAutorizacoes");
    QCOMPARE(autorizacoes->recordCount(), 1);
    // 250000 cents is the 2500.00 from the load. The typed 2600.00 is gone.
    QCOMPARE(autorizacoes->field("valor").asCents(), 250000);
}

void TestFrmConferirCirurgiasProdutos::closingSavesThePendingEdit() {
    auto frm = carregado();
    auto* grade = Controle<QTableView>(frm.get(), "gridAutorizacoes");
    // Column 7 is the procedure's "faturado" check box, which the body below must carry as "true".
    QVERIFY(grade->model()->setData(grade->model()->index(0, 7), Qt::Checked, Qt::CheckStateRole));
    frm->show();
    const qsizetype k = server->requests.size();
    server->answer(200, R"([{"id":21,"versao":4}])");
    // Escape closes the window. The pending edit must be posted first, against versao 3, before
    // the window hides.
    QTest::keyClick(frm.get(), Qt::Key_Escape);
    QCOMPARE(server->requests.size(), k + 1);
    QCOMPARE(server->request(k).target, "/rest/v1/cirurgia_autorizacoes?id=eq.21&versao=eq.3");
    QVERIFY(server->request(k).body.contains(R"("faturado" : "true")"));
    QVERIFY(!frm->isVisible());
}

void TestFrmConferirCirurgiasProdutos::payoutAddedAndDeleted() {
    auto frm = carregado();
    mostrarAba(frm.get(), 2, Repasses);
    // Clicking with no professional chosen only shows a message and sends nothing.
    QTest::mouseClick(Controle<QPushButton>(frm.get(), "btnRepassePara"), Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>({"Escolha o profissional que receberá o repasse."}));

    EscolherNaLista(Controle<QComboBox>(frm.get(), "cbRepassePara"), "Dra. Ana");
    const qsizetype k = server->requests.size();
    server->answer(201, R"([{"id":42}])");
    // The re-read after the insert returns the old payout plus row 42. Row 42 has no versao field.
    server->answer(200, QByteArray(Repasses).replace(
                            "}]",
                            R"(},{"id":42,"cirurgia_id":12,"user_id":"u-ana",)"
                            R"("users":{"username":"Dra. Ana"},"valor":0,"repasse_pago":false}])"));
    QTest::mouseClick(Controle<QPushButton>(frm.get(), "btnRepassePara"), Qt::LeftButton);
    // Exactly two requests go out: the insert, then a re-read of the whole period's payouts.
    QCOMPARE(server->requests.size(), k + 2);
    const RecordingServer::Request post = server->request(k);
    QCOMPARE(Linha(post), "POST /rest/v1/cirurgia_repasse");
    QCOMPARE(post.headers.value("prefer"), "return=representation");
    // A new payout starts at 0.00, unpaid, dated on the pinned day, and attached to the current
    // surgery (12).
    QCOMPARE(post.body, R"({"cirurgia_id" : 12,"user_id" : "u-ana","valor" : 0.00,)"
                        R"("repasse_pago" : "false","data" : "2024-05-10"})");
    QCOMPARE(
        Linha(server->request(k + 1)),
        "GET "
        "/rest/v1/cirurgia_repasse?select=*,users(username)&cirurgia_id=in.(14,12,13)&order=id");
    auto* repasses = Controle<TMemoryTable>(frm.get(), "mRepasses");
    QCOMPARE(repasses->recordCount(), 2);
    // The new row is made current, which is why recNo below points at it.
    QVERIFY(repasses->locate("id", 42));
    QCOMPARE(repasses->field("apagar").asString(), "Apagar");
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbRepassePara")->currentText(), "Dra. Ana");

    // Deleting asks first; "Não" sends nothing.
    auto* grade = Controle<QTableView>(frm.get(), "gridRepasses");
    // The grid row of the new payout, taken from the table's current record.
    const int linha = repasses->recNo();
    Dialogs::setNextAnswer(false);
    const qsizetype d = server->requests.size();
    ClicarNaCelula(grade, linha, 5);
    QCOMPARE(server->requests.size(), d);
    Dialogs::setNextAnswer(true);
    server->answer(200, R"([{"id":42}])");
    ClicarNaCelula(grade, linha, 5);
    // Row 42 came back without versao, and the delete is filtered on versao 0.
    QCOMPARE(Linha(server->request(d)), "DELETE /rest/v1/cirurgia_repasse?id=eq.42&versao=eq.0");
    QCOMPARE(repasses->recordCount(), 1);
    QVERIFY(!repasses->locate("id", 42));
}

void TestFrmConferirCirurgiasProdutos::feeAddedIsTheOneShown() {
    auto frm = carregado();
    mostrarAba(frm.get(), 3, Taxas);
    auto* caixa = Controle<QComboBox>(frm.get(), "cbTaxaSala");
    // The two catalog entries from TiposDoDM. The first is selected after the tab opens.
    QCOMPARE(caixa->count(), 2);
    QCOMPARE(caixa->currentText(), "Facoemulsificação");
    const struct {
        const char* escolha; // none: the box as it stands
        QByteArray corpo;
    } casos[] = {{nullptr, R"({"cirurgia_id" : 12,"tipo_cirurgia_taxa_id" : 1,)"
                           R"("descricao" : "Facoemulsificação","data" : "2024-05-10",)"
                           R"("valor" : 1200.00})"},
                 {"Pterígio",
                  R"({"cirurgia_id" : 12,"tipo_cirurgia_taxa_id" : 2,)"
                  R"("descricao" : "Pterígio","data" : "2024-05-10","valor" : 650.00})"},
                 {nullptr, R"({"cirurgia_id" : 12,"tipo_cirurgia_taxa_id" : 1,)"
                           R"("descricao" : "Facoemulsificação","data" : "2024-05-10",)"
                           R"("valor" : 1200.00})"}};
    // The third case shows that the box returns to index 0 after each add: pressing again without
    // choosing posts the first type's body.
    for (const auto& caso : casos) {
        if (caso.escolha)
            EscolherNaLista(caixa, caso.escolha);
        const qsizetype k = server->requests.size();
        server->answer(201, R"([{"id":60}])");
        server->answer(200, Taxas);
        QTest::mouseClick(Controle<QPushButton>(frm.get(), "btnTaxaSala1"), Qt::LeftButton);
        QCOMPARE(Linha(server->request(k)), "POST /rest/v1/cirurgia_taxas");
        QCOMPARE(server->request(k).body, caso.corpo);
        QCOMPARE(Linha(server->request(k + 1)),
                 "GET /rest/v1/cirurgia_taxas?cirurgia_id=in.(14,12,13)&order=id");
        QCOMPARE(caixa->currentIndex(), 0);
    }
    // An empty box leaves nothing to add. The click only shows a message and sends no request.
    caixa->clear();
    const qsizetype k = server->requests.size();
    QTest::mouseClick(Controle<QPushButton>(frm.get(), "btnTaxaSala1"), Qt::LeftButton);
    QCOMPARE(server->requests.size(), k);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>({"Favor escolher a taxa de sala."}));

    // Deleting a fee asks by its name; "Não" sends nothing.
    auto* grade = Controle<QTableView>(frm.get(), "gridTaxas");
    // The fee list here is the Taxas reply re-read after the last add, so row 0 is fee 51.
    auto* taxas = Controle<TMemoryTable>(frm.get(), "mTaxas");
    Dialogs::setNextAnswer(false);
    // The refused question sends nothing, so k still marks the next request.
    ClicarNaCelula(grade, 0, 6);
    QCOMPARE(server->requests.size(), k);
    QCOMPARE(ShownTexts(Dialogs::Kind::Question).last(), "Apagar a taxa de sala Facoemulsificação");
    Dialogs::setNextAnswer(true);
    server->answer(200, R"([{"id":51}])");
    ClicarNaCelula(grade, 0, 6);
    QCOMPARE(Linha(server->request(k)), "DELETE /rest/v1/cirurgia_taxas?id=eq.51&versao=eq.6");
    QCOMPARE(server->request(k).headers.value("prefer"), "return=representation");
    QCOMPARE(taxas->recordCount(), 0);
}

void TestFrmConferirCirurgiasProdutos::printReadsTheListsItLacks() {
    ReportFolder pasta;
    // The real report template is copied into a ReportFolder, so printing finds it under
    // relatorios/.
    QFile modelo(VESMA_SOURCE_DIR "/relatorios/conferencia_cirurgias.lrf");
    QVERIFY(modelo.open(QIODevice::ReadOnly));
    pasta.write("conferencia_cirurgias.lrf", modelo.readAll());
    auto frm = carregado();
    auto* cirurgias = Controle<QTableView>(frm.get(), "gridListaCirurgias");
    // Current becomes surgery 13, which has no procedure, so the test can check that printing
    // restores it afterwards.
    cirurgias->setCurrentIndex(cirurgias->model()->index(1, 1)); // Bruno
    const qsizetype k = server->requests.size();
    // One reply per list the print reads, in the order the requests are checked. Procedures are
    // already loaded, so they are not read again.
    for (const QByteArray& resposta : {Pagamentos, Repasses, Taxas, QByteArray("[]")})
        server->answer(200, resposta);
    TReport::setTestMode(true);
    QTest::mouseClick(Controle<QPushButton>(frm.get(), "Button2"), Qt::LeftButton);
    const QList<TReportOutput> impressos = TReport::takeOutputs();
    QCOMPARE(
        desde(k),
        QList<QByteArray>(
            {"GET /rest/v1/cirurgia_pagamento?cirurgia_id=in.(14,12,13)&order=id",
             "GET "
             "/rest/v1/"
             "cirurgia_repasse?select=*,users(username)&cirurgia_id=in.(14,12,13)&order=id",
             "GET /rest/v1/cirurgia_taxas?cirurgia_id=in.(14,12,13)&order=id",
             "GET /rest/v1/cirurgia_produtos?select=*,cirurgias(id,horario)&cirurgia_id=in.(14,"
             "12,13)&order=id"}));
    QCOMPARE(impressos.size(), 1);
    QCOMPARE(impressos[0].templateName, "relatorios/conferencia_cirurgias.lrf");
    // Bruno is current again, with his (empty) lists.
    QCOMPARE(Controle<QLabel>(frm.get(), "lblPaciente")->text(), "Bruno Lima");
    QCOMPARE(Controle<TMemoryTable>(frm.get(), "mPagamentos")->recordCount(), 0);

    // Each surgery is followed by its own rows, not another's.
    const QString texto = PdfText(impressos[0].pdfPath).simplified();
    // Each name's first position in the PDF text. The order check shows each surgery is followed
    // by its own rows.
    const qsizetype ana = texto.indexOf("Ana Souza");
    const qsizetype faco = texto.indexOf("Facoemulsificação");
    const qsizetype pix = texto.indexOf("Pix");
    const qsizetype bruno = texto.indexOf("Bruno Lima");
    const qsizetype carla = texto.indexOf("Carla Dias");
    const qsizetype pterigio = texto.indexOf("Exérese de pterígio");
    QVERIFY2(ana < faco && faco < pix && pix < bruno && bruno < carla && carla < pterigio,
             qPrintable(texto));
    // Exérese de pterígio appearing once shows procedure 22 is printed only under its own surgery.
    QCOMPARE(texto.count("Exérese de pterígio"), 1);
    // The net value of Ana's payment: 1000 - 6% and 2.5% of 800 - 1.50 - 0.50.
    QVERIFY2(texto.contains("930,00"), qPrintable(texto));
    QVERIFY(texto.contains("3 cirurgia(s)"));
    // The sum of the two procedure values, 2500.00 + 650.50 = 3150.50. Factor and quantity do not
    // enter it.
    QVERIFY(texto.contains("3.150,50")); // the procedures of the period
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

void TestFrmConferirCirurgiasProdutos::receiptClosedReadsThePaymentsAgain() {
    auto frm = carregado();
    mostrarAba(frm.get(), 1, Pagamentos);
    auto* cirurgias = Controle<QTableView>(frm.get(), "gridListaCirurgias");
    cirurgias->setCurrentIndex(cirurgias->model()->index(0, 1)); // Ana
    auto* pagamentos = Controle<TMemoryTable>(frm.get(), "mPagamentos");
    // The value is 1000.00 (100000 cents). The net checked below works out as 1000 − 48 − 20 −
    // 1.50 − 0.50 = 930.00, where 48 and 20 are 6% and 2.5% of 800 (the value less the 200
    // deduction).
    QCOMPARE(pagamentos->field("valor").asCents(), 100000);
    // The net value follows the row: 1000 less 6% and 2.5% of 800, less 1.50 and 0.50.
    QCOMPARE(pagamentos->field("valor_liquido").asCents(), 93000);

    // "Editar" opens the receipt on the payment's surgery and procedure; what it changed is read
    // again once it closes, on the same surgery.
    qint32 cirurgia = -1, autorizacao = -1;
    // Runs when the receipt opens modally and reads the ids it was given from
    // unt_receber_cirurgia, before the dialog closes.
    OnNextModal<TfrmReceberCirurgia>([&](TfrmReceberCirurgia*) {
        cirurgia = unt_receber_cirurgia::cirurgiaId;
        autorizacao = unt_receber_cirurgia::cirurgiaAutorizacaoId;
    });
    for (int k = 0; k < 3; ++k)
        server->answer(200, "[]"); // what the receipt reads as it opens
    // The re-read after the receipt closes returns payment 31 with 1100. Seeing 110000 cents below
    // shows the list was refreshed.
    server->answer(200, QByteArray(Pagamentos).replace(R"("valor":1000)", R"("valor":1100)"));
    const qsizetype k = server->requests.size();
    // Column 14 is the row's "Editar" cell. The click opens the receipt modally and returns once
    // it is closed.
    QVERIFY(ClicarNaCelula(Controle<QTableView>(frm.get(), "gridPagamentos"), 0, 14));
    QCOMPARE(cirurgia, 12);
    QCOMPARE(autorizacao, 21);
    // The last request is the payments read for the whole period, made after the receipt closes.
    QCOMPARE(desde(k).last(), "GET /rest/v1/cirurgia_pagamento?cirurgia_id=in.(14,12,13)&order=id");
    QCOMPARE(Controle<QLabel>(frm.get(), "lblPaciente")->text(), "Ana Souza");
    QCOMPARE(pagamentos->recordCount(), 1);
    QCOMPARE(pagamentos->field("valor").asCents(), 110000);
}

VESMA_TEST_MAIN(TestFrmConferirCirurgiasProdutos)

} // namespace tst_frmconferircirurgiasprodutos

#include "tst_frmconferircirurgiasprodutos.moc"
