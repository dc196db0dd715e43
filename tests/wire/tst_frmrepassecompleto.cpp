// The payout statement against a recording back end: what each choice loads and in what order,
// the id lists cut under the line limit, the rows the lists and the tree show, and the PATCH
// each corrected row sends.
#include "componentes/novagrade.h"
#include "core/dm.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/report/report.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/pdf.h"
#include "support/programadetestes.h"
#include "support/reportfolder.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/financeiro/frmrepassecompleto.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace tst_frmrepassecompleto {

namespace {

// User ids. Ana and Outra belong to two doctors who share the name "Ana Souza"; Bruno is the third
// doctor.
const QByteArray Ana = "a0000000-0000-0000-0000-00000000000a";
const QByteArray Bruno = "b0000000-0000-0000-0000-00000000000b";
const QByteArray Outra = "c0000000-0000-0000-0000-00000000000c";

// Doctors in reply order: Bruno, Ana, Outra. By name, the first is the "Ana Souza" with id Ana,
// and she is who the opening picks; the second "Ana Souza" is Outra.
const QByteArray Medicos =
    "[{\"id\":1,\"role\":\"Médico\",\"user_id\":{\"id\":\"" + Bruno +
    "\",\"username\":\"Bruno Lima\"}},{\"id\":2,\"role\":\"Médico\",\"user_id\":{\"id\":\"" + Ana +
    "\",\"username\":\"Ana Souza\"}},{\"id\":3,\"role\":\"Médico\",\"user_id\":{\"id\":\"" + Outra +
    "\",\"username\":\"Ana Souza\"}}]";

// A surgery as the other tables embed it. Every one is at 07:00 on 10 December 2026 (UTC−3), with
// the same procedure and patient, for the given id and doctor.
QByteArray Cirurgia(int id, const QByteArray& profissional) {
    return "{\"id\":" + QByteArray::number(id) +
           ",\"horario\":\"2026-12-10T07:00:00-03:00\",\"cirurgia\":\"Facoemulsificação\","
           "\"paciente_nome\":\"Irene Gomes\",\"profissional\":\"" +
           profissional + "\"}";
}

// The surgeries reply: ids 11 and 12, both Ana's. The fee, payout and material reads take their
// ids from it, which gives in.(11,12).
const QByteArray Cirurgias =
    "[{\"id\":11,\"profissional\":\"" + Ana + "\"},{\"id\":12,\"profissional\":\"" + Ana + "\"}]";

// A payment of surgery `cirurgia`, embedding that surgery as Ana's. It is dated 2026-12-10 at
// 14:30 with a -3 offset and is neither confirmed nor paid out; `valores` supplies the amounts.
QByteArray Pagamento(int id, int cirurgia, const QByteArray& valores) {
    return "{\"id\":" + QByteArray::number(id) +
           ",\"cirurgia_id\":" + QByteArray::number(cirurgia) +
           ",\"cirurgias\":" + Cirurgia(cirurgia, Ana) +
           ",\"data_pagamento\":\"2026-12-10 "
           "14:30-3\",\"tipo_pagamento\":\"Pix\",\"conta\":\"BB\"," +
           valores + ",\"pagamento_confirmado\":false,\"repasse_pago\":false}";
}

// 1000.00 less 200.00 of deduction: 930.00 net; two small ones add up to 0.30.
const QByteArray Pagamentos =
    "[" +
    Pagamento(101, 11,
              "\"valor\":1000,\"deducao\":200,\"imposto_percentual\":6,\"taxa01_percentual\":2.5,"
              "\"taxa02_valor\":1.5,\"taxa03_valor\":0.5") +
    "," +
    Pagamento(102, 99,
              "\"valor\":0.1,\"deducao\":0,\"imposto_percentual\":0,\"taxa01_percentual\":0,"
              "\"taxa02_valor\":0,\"taxa03_valor\":0") +
    "," +
    Pagamento(103, 11,
              "\"valor\":0.2,\"deducao\":0,\"imposto_percentual\":0,\"taxa01_percentual\":0,"
              "\"taxa02_valor\":0,\"taxa03_valor\":0") +
    "]";

// Payouts. 201 and 202 both belong to surgery 11, Ana's: 900 to Ana and 250 to Bruno. 203 belongs
// to surgery 77, Bruno's: 180 to Ana, already paid.
const QByteArray Repasses =
    "[{\"id\":201,\"cirurgia_id\":11,\"user_id\":\"" + Ana +
    "\",\"users\":{\"username\":\"Ana Souza\"},\"cirurgias\":" + Cirurgia(11, Ana) +
    ",\"valor\":900,\"repasse_pago\":false,\"observacoes\":null},"
    "{\"id\":202,\"cirurgia_id\":11,\"user_id\":\"" +
    Bruno + "\",\"users\":{\"username\":\"Bruno Lima\"},\"cirurgias\":" + Cirurgia(11, Ana) +
    ",\"valor\":250,\"repasse_pago\":false,\"observacoes\":\"Auxiliar\"},"
    "{\"id\":203,\"cirurgia_id\":77,\"user_id\":\"" +
    Ana + "\",\"users\":{\"username\":\"Ana Souza\"},\"cirurgias\":" + Cirurgia(77, Bruno) +
    ",\"valor\":180,\"repasse_pago\":true,\"observacoes\":null}]";

// Room fees. 301 is for surgery 11, 500, charged and unpaid; 302 is for surgery 12, 300, not
// charged and paid. The print totals both as 800,00.
const QByteArray Taxas =
    "[{\"id\":301,\"cirurgia_id\":11,\"cirurgias\":" + Cirurgia(11, Ana) +
    ",\"descricao\":\"Facoemulsificação\",\"valor\":500,\"cobrar_taxa\":true,\"taxa_paga\":false,"
    "\"observacoes\":null},{\"id\":302,\"cirurgia_id\":12,\"cirurgias\":" +
    Cirurgia(12, Ana) +
    ",\"descricao\":\"Pterígio\",\"valor\":300,\"cobrar_taxa\":false,\"taxa_paga\":true,"
    "\"observacoes\":null}]";

// Materials. 401 is sold for 225, with 2.5 of 3 used, unpaid and outside the package. 402 is sold
// for 350, in the package and paid. The print totals 575,00.
const QByteArray Produtos =
    "[{\"id\":401,\"cirurgias\":" + Cirurgia(11, Ana) +
    ",\"descricao\":\"Viscoelástico\",\"quantidade\":3,\"valor_por_unidade\":90,"
    "\"quantidade_gasta\":2.5,\"valor_venda\":225,\"conteudo_apresentacao\":\"ml\","
    "\"incluido_pacote\":false,\"produto_pago\":false},"
    "{\"id\":402,\"cirurgias\":" +
    Cirurgia(11, Ana) +
    ",\"descricao\":\"Lente\",\"quantidade\":1,\"valor_por_unidade\":350,"
    "\"quantidade_gasta\":1,\"valor_venda\":350,\"incluido_pacote\":true,\"produto_pago\":true}]";

// One unpaid refund of 85.50 to Ana, dated inside the opening's period.
const QByteArray Reembolsos = "[{\"id\":501,\"data\":\"2026-12-10\",\"descricao\":\"Táxi\","
                              "\"profissional\":\"" +
                              Ana + "\",\"valor\":85.5,\"pago\":false}]";

QByteArray Alvo(const QByteArray& caminho) {
    return "/rest/v1/" + caminho;
}

// The table a request went to: "cirurgias", "cirurgia_pagamento"...
QByteArray Tabela(const QByteArray& alvo) {
    // 9 is the length of "/rest/v1/", so "/rest/v1/reembolsos?id=eq.5" gives "reembolsos".
    return alvo.mid(9, alvo.indexOf('?') - 9);
}

// Sorts a copy. Lists of reads then compare regardless of the order they arrived in, and
// duplicates still count.
QByteArrayList Ordenadas(QByteArrayList lista) {
    std::sort(lista.begin(), lista.end());
    return lista;
}

// For example, Ids(1000000, 3) gives "1000000,1000001,1000002".
QByteArray Ids(int primeiro, int quantos) {
    QByteArrayList ids;
    for (int i = 0; i < quantos; ++i)
        ids << QByteArray::number(primeiro + i);
    return ids.join(',');
}

} // namespace

// The server answers by table path, since the window's reads of one load reach it in no fixed
// order.
class TestFrmRepasseCompleto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTodayForTheFirstDoctorByName();
    void readsGoTogether();
    void listsTreeAndSigns();
    void filters_data();
    void filters();
    void verRepasse();
    void periods();
    void sameNameDoctorsByTheirIds();
    void noSurgeries();
    void longIdListsInPieces();
    void patchBodies();
    void paymentNotSavedShowsTheMessage();
    void closingSendsPaymentFirstAndRefundLast();
    void paidMaterialLockedAfterAClick();
    void paymentsLoadOfItsOwnKeepsOneChildPerPayment();
    void printsWholeAndBySection();

private:
    std::unique_ptr<TfrmRepasseCompleto> abrir();
    void responderCarga(const QByteArray& cirurgias = Cirurgias);
    // The reads of a window go together and reach the server in no fixed order: the targets
    // and tables from request `desde` on, sorted, and the first and the last of one table.
    QByteArrayList alvosDesde(qsizetype desde) const;
    QByteArrayList tabelasDesde(qsizetype desde) const;
    QByteArray primeiro(qsizetype desde, const QByteArray& tabela) const;
    QByteArray ultimo(const QByteArray& tabela) const;
    // The number of requests made while init sets up the data module; the tests count from here.
    qsizetype base = 0;
    std::unique_ptr<WireFixture> server;
};

// The data module is created and its payment types and accounts are loaded directly, so the window
// finds them and its opening reads neither. The base count is taken after that. The clock is fixed
// at 23:30 on 10 December 2026.
void TestFrmRepasseCompleto::init() {
    server = std::make_unique<WireFixture>();
    server->criarDM();
    dm::DM->Carregar_TiposDePagamentoNoDataSet(
        R"([{"id":1,"descricao":"Cartão de crédito"},{"id":2,"descricao":"Pix"}])");
    dm::DM->Carregar_ContasRecebimentoNoDataSet(R"([{"id":1,"descricao":"BB, conta 1"}])");
    base = server->requests.size();
    relogio::Fixar(QDateTime(QDate(2026, 12, 10), QTime(23, 30), fusohorario::Zona()));
}

void TestFrmRepasseCompleto::cleanup() {
    server.reset();
}

// Queues one reply for each table of a period load, matched by path, so the order in which the
// reads go out does not matter.
void TestFrmRepasseCompleto::responderCarga(const QByteArray& cirurgias) {
    server->answerPath("cirurgias", 200, cirurgias);
    server->answerPath("cirurgia_pagamento", 200, Pagamentos);
    server->answerPath("cirurgia_taxas", 200, Taxas);
    server->answerPath("cirurgia_repasse", 200, Repasses);
    server->answerPath("cirurgia_produtos", 200, Produtos);
    server->answerPath("reembolsos", 200, Reembolsos);
}

QByteArrayList TestFrmRepasseCompleto::alvosDesde(qsizetype desde) const {
    QByteArrayList lista;
    for (qsizetype i = desde; i < server->requests.size(); ++i)
        lista << server->request(i).target;
    return Ordenadas(lista);
}

QByteArrayList TestFrmRepasseCompleto::tabelasDesde(qsizetype desde) const {
    QByteArrayList lista;
    for (const QByteArray& alvo : alvosDesde(desde))
        lista << Tabela(alvo);
    return Ordenadas(lista);
}

// The first target of that table from index `desde` on, or empty if there is none.
QByteArray TestFrmRepasseCompleto::primeiro(qsizetype desde, const QByteArray& tabela) const {
    for (qsizetype i = desde; i < server->requests.size(); ++i)
        if (Tabela(server->request(i).target) == tabela)
            return server->request(i).target;
    return {};
}

// Scans every request from the last back; `base` plays no part.
QByteArray TestFrmRepasseCompleto::ultimo(const QByteArray& tabela) const {
    for (qsizetype i = server->requests.size() - 1; i >= 0; --i)
        if (Tabela(server->request(i).target) == tabela)
            return server->request(i).target;
    return {};
}

// Doctors plus one full period load. Payment types and accounts are not queued because init has
// loaded them.
std::unique_ptr<TfrmRepasseCompleto> TestFrmRepasseCompleto::abrir() {
    server->answerPath("user_roles", 200, Medicos);
    responderCarga();
    auto janela = std::make_unique<TfrmRepasseCompleto>();
    janela->show();
    return janela;
}

void TestFrmRepasseCompleto::opensOnTodayForTheFirstDoctorByName() {
    auto janela = abrir();
    // Surgeries have timestamps and end before the next day (lt); payments have dates and end on
    // the same day (lte). Fees and materials name the ids 11,12 from the surgeries reply. Payouts
    // also take, through the or, those dated in the period to the chosen doctor. Refunds filter by
    // that doctor's id.
    QCOMPARE(alvosDesde(base),
             Ordenadas(
                 {Alvo("user_roles?role=eq.M%C3%A9dico&select=id,role,user_id(*)&order=id"),
                  Alvo("cirurgias?select=id,profissional,horario&horario=gte.2026-12-10&horario=lt."
                       "2026-12-11&profissional=not.is.null&profissional=eq." +
                       Ana + "&order=horario.asc,id"),
                  Alvo("cirurgia_pagamento?select=*,cirurgias(*)&data_pagamento=gte.2026-12-10"
                       "&data_pagamento=lte.2026-12-10&cirurgias=not.is.null&cirurgias."
                       "profissional=eq." +
                       Ana + "&cirurgias.order=horario.asc&order=id"),
                  Alvo("cirurgia_taxas?select=*,cirurgias(*)&cirurgia_id=in.(11,12)&order=id"),
                  Alvo("cirurgia_repasse?select=*,users(username),cirurgias(paciente_nome,"
                       "horario,cirurgia,profissional)&or=(cirurgia_id.in.(11,12),and(data.gte."
                       "2026-12-10,data.lte.2026-12-10,user_id.eq." +
                       Ana + "))&order=id"),
                  Alvo("cirurgia_produtos?select=*,cirurgias(*)&cirurgia_id=in.(11,12)&order=id"),
                  Alvo("reembolsos?select=*&data=gte.2026-12-10&data=lte.2026-12-10"
                       "&profissional=eq." +
                       Ana + "&order=id")}));
    QCOMPARE(Controle<QComboBox>(janela, "cbListaDeMedicos")->currentText(), QString("Ana Souza"));
    QCOMPARE(Controle<QDateEdit>(janela, "dtInicio")->date(), QDate(2026, 12, 10));
    QCOMPARE(Controle<QDateEdit>(janela, "dtFinal")->date(), QDate(2026, 12, 10));
    // Opens on the first tab.
    QCOMPARE(Controle<QTabWidget>(janela, "PageControl1")->currentIndex(), 0);
    // The payment-type box from the loaded list, after its empty item.
    QCOMPARE(Controle<QComboBox>(janela, "cbTipoPagamento")->count(), 3);
}

// Each wave's reads all go out before any is answered: the opening's doctors, payment types
// and accounts; a period's surgeries, payments and refunds (the fees, payouts and materials
// follow by the surgeries' ids); a payments load of its own, all five at once.
void TestFrmRepasseCompleto::readsGoTogether() {
    // With these lists emptied, the opening has to read payment types and accounts itself. With
    // the doctors, that makes three reads in the first wave.
    dm::DM->mTipoPagamento->emptyTable();
    dm::DM->mContasRecebimento->emptyTable();
    server->answerPath("tipo_pagamento", 200, R"([{"id":3,"descricao":"Boleto"}])");
    server->answerPath("contas_recebimento", 200, R"([{"id":2,"descricao":"Caixa"}])");
    server->holdUntil(3);
    auto janela = abrir();
    QVERIFY(!server->holdExpired());
    // Item 0 is the empty item, so the replied entries come after it.
    QCOMPARE(Controle<QComboBox>(janela, "cbTipoPagamento")->itemText(1), QString("Boleto"));
    QCOMPARE(Controle<QComboBox>(janela, "cbContasRecebimento")->itemText(1), QString("Caixa"));
    // Fees come in once the surgery ids are known.
    QCOMPARE(Controle<TMemoryTable>(janela, "mTaxas")->recordCount(), 2);

    // Second wave: the picture button reloads the period. The three are surgeries, payments and
    // refunds.
    responderCarga();
    server->holdUntil(3);
    QTest::mouseClick(Controle<QPushButton>(janela, "BitBtn1"), Qt::LeftButton);
    QVERIFY(!server->holdExpired());
    QCOMPARE(Controle<TMemoryTable>(janela, "mReembolsos")->recordCount(), 1);

    // Third wave: a payment type choice reloads the five tables other than surgeries, all at once.
    responderCarga();
    server->holdUntil(5);
    EscolherItemNaLista(Controle<QComboBox>(janela, "cbTipoPagamento"), 1);
    QVERIFY(!server->holdExpired());
    QCOMPARE(Controle<TMemoryTable>(janela, "mProdutos")->recordCount(), 2);
}

void TestFrmRepasseCompleto::listsTreeAndSigns() {
    auto janela = abrir();
    auto* pagamentos = Controle<TMemoryTable>(janela, "mPagamentos");
    QCOMPARE(pagamentos->recordCount(), 3);
    QVERIFY(pagamentos->locate("id", 101));
    // The tax and percentage fee apply to the value less the deduction, (1000 − 200) × (6% + 2.5%)
    // = 68.00. These and the fixed 1.50 + 0.50 come off 1000.00, which leaves 930.00.
    QCOMPARE(pagamentos->field("valor_liquido").asCents(), 93000);
    QCOMPARE(pagamentos->field("data_pagamento").asDate(), QDate(2026, 12, 10));
    auto* grade = Controle<QTableView>(janela, "gridPagamentos");
    // The footers add what the rows show, in cents: 930,00 + 0,10 + 0,20.
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    QCOMPARE(modelo->footerText(modelo->columnOf("valor_liquido")), QString("930,30"));

    // Surgery 11 has its two payments; the payment of surgery 99 (outside the period) none.
    auto* arvore = Controle<QTreeWidget>(janela, "treeCirurgias");
    // One node per surgery of the reply, 11 then 12.
    QCOMPARE(arvore->topLevelItemCount(), 2);
    QCOMPARE(arvore->topLevelItem(0)->text(0), QString("11"));
    // The surgery's node names its doctor under "Profissional", never the user id.
    QCOMPARE(arvore->topLevelItem(0)->text(1), QString());
    QCOMPARE(arvore->topLevelItem(0)->text(5), QString("Ana Souza"));
    QCOMPARE(arvore->topLevelItem(0)->childCount(), 2);
    // Surgery 12 has no payments.
    QCOMPARE(arvore->topLevelItem(1)->childCount(), 0);
    // Child 1 of surgery 11 is payment 103, for 0,20, shown in the currency format.
    QTreeWidgetItem* filho = arvore->topLevelItem(0)->child(1);
    QCOMPARE(filho->text(3), QString("Facoemulsificação"));
    QVERIFY2(filho->text(4).startsWith("R$") && filho->text(4).endsWith("0,20"),
             qPrintable(filho->text(4)));

    // One "doctor of the surgery/payee/cents/salvar" string per payout.
    auto* repasses = Controle<TMemoryTable>(janela, "mRepasses");
    QStringList linhas;
    for (int r = 0; r < repasses->recordCount(); ++r)
        linhas << QStringList{repasses->value(r, "cirurgia_profissional").toString(),
                              repasses->value(r, "username").toString(),
                              QString::number(repasses->record(r).asCents("valor")),
                              repasses->value(r, "salvar").toString()}
                      .join('/');
    // To the doctor as stored; to somebody else taken off; a paid one without "Salvar".
    QCOMPARE(linhas,
             QStringList({"Ana Souza/Ana Souza/90000/Salvar", "Ana Souza/Bruno Lima/-25000/Salvar",
                          "Bruno Lima/Ana Souza/18000/"}));
    auto* produtos = Controle<TMemoryTable>(janela, "mProdutos");
    QVERIFY(produtos->locate("id", 401));
    // The fractional quantity used is kept as it came.
    QCOMPARE(produtos->field("quantidade_gasta").asFloat(), 2.5);
    QCOMPARE(Controle<TMemoryTable>(janela, "mReembolsos")->value(0, "salvar").toString(),
             QString("Salvar"));
}

void TestFrmRepasseCompleto::filters_data() {
    QTest::addColumn<QByteArray>("caixa");
    QTest::addColumn<int>("item");
    // The tables asked, in order, and the fragment the one it concerns carries.
    QTest::addColumn<QByteArrayList>("tabelas");
    // Each row picks one item of a filter box; item 1 gives is.true and item 2 gives is.false. The
    // characters around a fragment pin where it sits: '&…&' inside the query, ')&' right after the
    // ids list, '))&' right after the payouts' or group.
    QTest::addColumn<QByteArray>("fragmento");
    // Confirmation and payout-paid on payments reload everything, surgeries included.
    const QByteArrayList cheia{"cirurgias",        "cirurgia_pagamento", "cirurgia_taxas",
                               "cirurgia_repasse", "cirurgia_produtos",  "reembolsos"};
    // Payment type and account reload the five tables without surgeries.
    const QByteArrayList pagamentos = cheia.mid(1);
    QTest::newRow("confirmed") << QByteArray("cbPagamentoConfirmado") << 1 << cheia
                               << QByteArray("&pagamento_confirmado=is.true&");
    QTest::newRow("payout paid (payments)") << QByteArray("cbPagamentoDoRepassePago") << 2 << cheia
                                            << QByteArray("&repasse_pago=is.false&");
    QTest::newRow("payment type") << QByteArray("cbTipoPagamento") << 1 << pagamentos
                                  << QByteArray("&tipo_pagamento=eq.Cart%C3%A3o+de+cr%C3%A9dito&");
    QTest::newRow("account") << QByteArray("cbContasRecebimento") << 1 << pagamentos
                             << QByteArray("&conta=eq.BB%2C+conta+1&");
    QTest::newRow("payouts") << QByteArray("cbRepassePago") << 1
                             << QByteArrayList{"cirurgia_repasse"}
                             << QByteArray("))&repasse_pago=is.true");
    QTest::newRow("fee paid") << QByteArray("cbFiltroTaxaSalaPaga") << 2
                              << QByteArrayList{"cirurgia_taxas"}
                              << QByteArray(")&taxa_paga=is.false");
    QTest::newRow("charge fee") << QByteArray("cbFiltroCobrarTaxa") << 1
                                << QByteArrayList{"cirurgia_taxas"}
                                << QByteArray(")&cobrar_taxa=is.true");
    QTest::newRow("material paid")
        << QByteArray("cbFiltroProdutos") << 1 << QByteArrayList{"cirurgia_produtos"}
        << QByteArray(")&produto_pago=is.true");
    QTest::newRow("package") << QByteArray("cbFiltroProdutosPacote") << 2
                             << QByteArrayList{"cirurgia_produtos"}
                             << QByteArray(")&incluido_pacote=is.false");
    QTest::newRow("refund paid") << QByteArray("cbReembolsoPago") << 2
                                 << QByteArrayList{"reembolsos"} << QByteArray("&pago=is.false");
}

void TestFrmRepasseCompleto::filters() {
    QFETCH(QByteArray, caixa);
    QFETCH(int, item);
    QFETCH(QByteArrayList, tabelas);
    QFETCH(QByteArray, fragmento);
    auto janela = abrir();
    // Counts from after the opening, so only the reads set off by the choice are checked.
    const qsizetype antes = server->requests.size();
    responderCarga();
    EscolherItemNaLista(Controle<QComboBox>(janela, caixa.constData()), item);
    bool achado = false;
    for (const QByteArray& alvo : alvosDesde(antes))
        achado = achado || alvo.contains(fragmento) || alvo.endsWith(fragmento);
    // The tables must match exactly, so a choice makes no extra or missing reads.
    QCOMPARE(tabelasDesde(antes), Ordenadas(tabelas));
    QVERIFY2(achado, fragmento.constData());
    // The empty item takes the filter off again.
    EscolherItemNaLista(Controle<QComboBox>(janela, caixa.constData()), 0);
    // Starts after as many reads as `tabelas` lists for the first choice. The fragment is trimmed
    // of its first and last character, so it matches wherever it sits: "&pago=is.false" becomes
    // "pago=is.fals".
    for (qsizetype i = antes + tabelas.size(); i < server->requests.size(); ++i)
        QVERIFY(!server->request(i).target.contains(fragmento.mid(1, fragmento.size() - 2)));
    // Drops any dialogs the reloads raised.
    Dialogs::takeShown();
}

void TestFrmRepasseCompleto::verRepasse() {
    auto janela = abrir();
    const qsizetype antes = server->requests.size();
    // Twenty empty replies cover every read the button sets off, whatever the table; 19 are
    // expected.
    for (int i = 0; i < 20; ++i)
        server->answer(200, "[]");
    Controle<QPushButton>(janela, "btnVerRepasse")->click();
    const QByteArrayList pagamentos{"cirurgia_pagamento", "cirurgia_taxas", "cirurgia_repasse",
                                    "cirurgia_produtos", "reembolsos"};
    const QByteArrayList esperadas = QByteArrayList({"cirurgia_produtos", "cirurgia_produtos"}) +
                                     pagamentos + pagamentos +
                                     QByteArrayList({"reembolsos", "cirurgias"}) + pagamentos;
    // The 19 reads are compared as a sorted list, so only the count of each table is checked, not
    // their order.
    QCOMPARE(tabelasDesde(antes), Ordenadas(esperadas));
    // Empty surgery reply: no ids, so the last fee request names none.
    QVERIFY(ultimo("cirurgia_pagamento")
                .contains("&pagamento_confirmado=is.true&repasse_pago=is.false&"));
    // The empty "in.()" is followed by the unpaid-fee filter.
    QVERIFY(ultimo("cirurgia_taxas").endsWith("in.()&taxa_paga=is.false&order=id"));
    QVERIFY(ultimo("cirurgia_repasse").endsWith("))&repasse_pago=is.false&order=id"));
    QVERIFY(ultimo("cirurgia_produtos")
                .endsWith("&produto_pago=is.false&incluido_pacote=is.false&order=id"));
    QVERIFY(ultimo("reembolsos").endsWith("&pago=is.false&order=id"));
    // After the button, the package box shows "Extras" (is.false) and the confirmation box "Sim"
    // (is.true).
    QCOMPARE(Controle<QComboBox>(janela, "cbFiltroProdutosPacote")->currentText(),
             QString("Extras"));
    QCOMPARE(Controle<QComboBox>(janela, "cbPagamentoConfirmado")->currentText(), QString("Sim"));
}

void TestFrmRepasseCompleto::periods() {
    // The clock moves to 15 January 2027, so "Vencidos" spans a year boundary.
    relogio::Fixar(QDateTime(QDate(2027, 1, 15), QTime(10, 0), fusohorario::Zona()));
    auto janela = abrir();
    struct Caso {
        const char* botao;
        QByteArray cirurgias;  // the surgeries' period
        QByteArray pagamentos; // the payments' period
    };
    // "Vencidos" runs from 1 January of the previous year to the end of the current month; the
    // quarters are those of 2027. Surgeries end before the day after the period (lt 2027-04-01);
    // payments end on its last day (lte 2027-03-31).
    const Caso casos[] = {
        {"btnVencidos", "gte.2026-01-01&horario=lt.2027-02-01",
         "gte.2026-01-01&data_pagamento=lte.2027-01-31"},
        {"btnHoje", "gte.2027-01-15&horario=lt.2027-01-16",
         "gte.2027-01-15&data_pagamento=lte.2027-01-15"},
        {"btnMesAtual", "gte.2027-01-01&horario=lt.2027-02-01",
         "gte.2027-01-01&data_pagamento=lte.2027-01-31"},
        {"btn1Trim", "gte.2027-01-01&horario=lt.2027-04-01",
         "gte.2027-01-01&data_pagamento=lte.2027-03-31"},
        {"Btn4Trim", "gte.2027-10-01&horario=lt.2028-01-01",
         "gte.2027-10-01&data_pagamento=lte.2027-12-31"},
    };
    for (const Caso& caso : casos) {
        // Taken again per case, so primeiro finds the read of that button.
        const qsizetype antes = server->requests.size();
        responderCarga();
        Controle<QPushButton>(janela, caso.botao)->click();
        QVERIFY2(primeiro(antes, "cirurgias").contains("&horario=" + caso.cirurgias), caso.botao);
        const QByteArray pagamentos = primeiro(antes, "cirurgia_pagamento");
        QVERIFY2(pagamentos.contains("&data_pagamento=" + caso.pagamentos), caso.botao);
        // "Vencidos" lists unconfirmed payments, and the periods after it still do.
        QVERIFY2(pagamentos.contains("&pagamento_confirmado=is.false"), caso.botao);
    }
    // The box still shows the "Vencidos" choice after the later periods.
    QCOMPARE(Controle<QComboBox>(janela, "cbPagamentoConfirmado")->currentText(), QString("Não"));

    // A start after the end, mended by the picture button: the end takes the start.
    Controle<QDateEdit>(janela, "dtInicio")->setDate(QDate(2027, 1, 20));
    // The opposite of the refunds window: here the end moves to the start, so the period is the
    // 20th alone.
    Controle<QDateEdit>(janela, "dtFinal")->setDate(QDate(2027, 1, 10));
    const qsizetype antes = server->requests.size();
    responderCarga();
    Controle<QPushButton>(janela, "BitBtn1")->click();
    QVERIFY(primeiro(antes, "cirurgias").contains("&horario=gte.2027-01-20&horario=lt.2027-01-21"));
    QCOMPARE(Controle<QDateEdit>(janela, "dtFinal")->date(), QDate(2027, 1, 20));
}

void TestFrmRepasseCompleto::sameNameDoctorsByTheirIds() {
    auto janela = abrir();
    auto* medicos = Controle<QComboBox>(janela, "cbListaDeMedicos");
    // No empty item, only the three doctors.
    QCOMPARE(medicos->count(), 3);
    const qsizetype antes = server->requests.size();
    responderCarga();
    // The second "Ana Souza" is another doctor.
    EscolherItemNaLista(medicos, 1);
    // In name order the items are Ana Souza (Ana), Ana Souza (Outra), Bruno Lima, so index 1 sends
    // Outra's id.
    QVERIFY(primeiro(antes, "cirurgias")
                .endsWith("&profissional=eq." + Outra + "&order=horario.asc,id"));
    QVERIFY(primeiro(antes, "reembolsos").endsWith("&profissional=eq." + Outra + "&order=id"));
}

void TestFrmRepasseCompleto::noSurgeries() {
    server->answerPath("user_roles", 200, Medicos);
    server->answerPath("cirurgias", 200, "[]");
    server->answerPath("cirurgia_pagamento", 200, Pagamentos);
    server->answerPath("cirurgia_taxas", 200, "[]");
    server->answerPath("cirurgia_repasse", 200, Repasses);
    server->answerPath("cirurgia_produtos", 200, "[]");
    server->answerPath("reembolsos", 200, "[]");
    auto janela = std::make_unique<TfrmRepasseCompleto>();
    // Only built, not shown, and it still makes all seven reads of an opening.
    QCOMPARE(server->requests.size() - base, 7);
    // Without surgery ids the list goes out empty. The payouts still keep their date-and-doctor
    // part, and the tree stays empty even though the payments reply has rows.
    QCOMPARE(primeiro(base, "cirurgia_taxas"),
             Alvo("cirurgia_taxas?select=*,cirurgias(*)&cirurgia_id=in.()&order=id"));
    QVERIFY(primeiro(base, "cirurgia_repasse").contains("&or=(cirurgia_id.in.(),and(data.gte."));
    QCOMPARE(Controle<QTreeWidget>(janela, "treeCirurgias")->topLevelItemCount(), 0);
}

void TestFrmRepasseCompleto::longIdListsInPieces() {
    // A year of a busy doctor: 2,000 surgeries, whose ids pass the gateway's line limit.
    QByteArray cirurgias = "[";
    // 2,000 seven-digit ids joined by commas take 15,999 characters. At under 6,000 per target,
    // that gives three pieces each for fees, payouts and materials.
    for (int i = 0; i < 2000; ++i)
        cirurgias += (i ? "," : "") + QByteArray("{\"id\":") + QByteArray::number(1000000 + i) +
                     ",\"profissional\":\"" + Ana + "\"}";
    cirurgias += "]";
    server->answerPath("user_roles", 200, Medicos);
    server->answerPath("cirurgias", 200, cirurgias);
    // The payout dated in the period comes back with every piece.
    for (int i = 0; i < 3; ++i)
        server->answerPath("cirurgia_repasse", 200,
                           Repasses.left(Repasses.indexOf("},{\"id\":202")) + "}]");
    // One empty reply for each remaining read: one payments read, three pieces each of fees and
    // materials, and one refunds read.
    for (const QByteArray tabela :
         {"cirurgia_pagamento", "cirurgia_taxas", "cirurgia_taxas", "cirurgia_taxas",
          "cirurgia_produtos", "cirurgia_produtos", "cirurgia_produtos", "reembolsos"})
        server->answerPath(tabela, 200, "[]");
    auto janela = std::make_unique<TfrmRepasseCompleto>();
    QByteArrayList pecas;
    // base + 1 skips the first read after base, the doctors', which the table list below leaves
    // out.
    for (const QByteArray& alvo : alvosDesde(base + 1)) {
        // The 20 leaves room for the path and the query around the ids.
        QVERIFY2(alvo.size() < 6000 + 20, alvo.left(40).constData());
        // A piece is the text between "in.(" and the last ')'.
        if (Tabela(alvo) == "cirurgia_taxas")
            pecas << alvo.mid(alvo.indexOf("in.(") + 4,
                              alvo.lastIndexOf(')') - alvo.indexOf("in.(") - 4);
    }
    // The pieces go together: put back in the order of their ids (all of one length).
    const QByteArray ids = Ordenadas(pecas).join(',');
    // Each table that filters by ids is read three times; surgeries, payments and refunds are read
    // once.
    QCOMPARE(
        tabelasDesde(base + 1),
        Ordenadas({"cirurgias", "cirurgia_pagamento", "cirurgia_taxas", "cirurgia_taxas",
                   "cirurgia_taxas", "cirurgia_repasse", "cirurgia_repasse", "cirurgia_repasse",
                   "cirurgia_produtos", "cirurgia_produtos", "cirurgia_produtos", "reembolsos"}));
    // Every id once, in order.
    QCOMPARE(ids, Ids(1000000, 2000));
    // Payout 201 comes back with all three pieces but is listed once.
    QCOMPARE(Controle<TMemoryTable>(janela, "mRepasses")->recordCount(), 1);
}

void TestFrmRepasseCompleto::patchBodies() {
    auto janela = abrir();
    // Booleans are set as check states through CheckStateRole; other values are set as they are.
    const auto editar = [&](const char* grade, int linha, const QString& campo,
                            const QVariant& valor) {
        TMemoryTableModel* modelo = ModeloDaGrade(Controle<QTableView>(janela, grade));
        const QModelIndex celula = modelo->index(linha, modelo->columnOf(campo));
        if (valor.typeId() == QMetaType::Bool)
            QVERIFY(modelo->setData(celula, valor.toBool() ? Qt::Checked : Qt::Unchecked,
                                    Qt::CheckStateRole));
        else
            QVERIFY(modelo->setData(celula, valor));
    };
    const auto salvar = [&](const char* grade, int linha) {
        auto* g = Controle<QTableView>(janela, grade);
        QVERIFY(ClicarNaCelula(g, linha, ModeloDaGrade(g)->columnOf("salvar")));
    };
    const QString observacao = "Pago \"em mãos\" C:\\caixa";
    struct Caso {
        const char* grade;
        int linha;
        QList<std::pair<QString, QVariant>> edicoes;
        int status;
        QByteArray resposta;
        QByteArray alvo;
        QByteArray corpo;
        bool prefer;
    };
    // The JSON form of `observacao`, with quotes and the backslash escaped.
    const QByteArray escapada = "\"Pago \\\"em mãos\\\" C:\\\\caixa\"";
    // The paid flags go only when ticked here: one left as loaded is not sent, so a stale list
    // never clears another station's mark.
    const Caso casos[] = {
        {"gridPagamentos",
         0,
         {{"repasse_pago", true}},
         200,
         "[{\"id\":101}]",
         "cirurgia_pagamento?id=eq.101&versao=eq.0",
         "{\"repasse_pago\" : true,\"valor\" : 1000.00,\"deducao\" : 200.00,"
         "\"imposto_percentual\" : 6.00,\"taxa01_percentual\" : 2.50,\"taxa02_valor\" : 1.50,"
         "\"taxa03_valor\" : 0.50}",
         true},
        {"gridRepasses",
         1,
         {{"observacoes", observacao}, {"repasse_pago", true}},
         200,
         "[{\"id\":202}]",
         "cirurgia_repasse?id=eq.202&versao=eq.0",
         "{\"observacoes\" : " + escapada + ",\"repasse_pago\" : true}",
         true},
        {"gridProdutos",
         0,
         {{"produto_pago", true}},
         200,
         "[{\"id\":401}]",
         "cirurgia_produtos?id=eq.401&versao=eq.0",
         "{\"quantidade_gasta\" : 2.50,\"valor_venda\" : 225.00,\"produto_pago\" : true,"
         "\"incluido_pacote\" : false}",
         true},
        {"gridTaxas",
         0,
         {{"observacoes", observacao}, {"cobrar_taxa", false}},
         200,
         "[{\"id\":301}]",
         "cirurgia_taxas?id=eq.301&versao=eq.0",
         "{\"observacoes\" : " + escapada + ",\"valor\" : 500.00,\"cobrar_taxa\" : \"false\"}",
         true},
        {"gridReembolsos",
         0,
         {{"pago", true}},
         200,
         "[{\"id\":501}]",
         "reembolsos?id=eq.501&versao=eq.0",
         "{\"pago\" : true}",
         true},
    };
    // The row is made current first. Edits alone send nothing; the save sends one PATCH. These
    // replies carry no version, so each targets versao=eq.0. Bodies may carry fields that were not
    // edited, such as the payment's amounts, the material's quantity and price, and the fee's
    // value, with two decimals.
    for (const Caso& caso : casos) {
        auto* tabela = ModeloDaGrade(Controle<QTableView>(janela, caso.grade))->table();
        tabela->setRecNo(caso.linha);
        const qsizetype antes = server->requests.size();
        for (const auto& [campo, valor] : caso.edicoes)
            editar(caso.grade, caso.linha, campo, valor);
        QCOMPARE(server->requests.size(), antes);
        server->answer(caso.status, caso.resposta);
        salvar(caso.grade, caso.linha);
        QCOMPARE(server->requests.size(), antes + 1);
        const RecordingServer::Request patch = server->request(antes);
        QCOMPARE(patch.method, "PATCH");
        QCOMPARE(patch.target, Alvo(caso.alvo));
        QCOMPARE(patch.body, caso.corpo);
        QCOMPARE(patch.headers.contains("prefer"), caso.prefer);
        // After the reply the table is back to Browse, out of editing.
        QCOMPARE(tabela->state(), TMemoryTable::State::Browse);
    }
}

void TestFrmRepasseCompleto::paymentNotSavedShowsTheMessage() {
    auto janela = abrir();
    auto* grade = Controle<QTableView>(janela, "gridPagamentos");
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    auto* pagamentos = Controle<TMemoryTable>(janela, "mPagamentos");
    pagamentos->setRecNo(0);
    // The net follows: (1200 − 200) × 8.5% = 85.00, plus 2.00 of fixed fees, taken from 1200.00
    // gives 1113.00.
    QVERIFY(modelo->setData(modelo->index(0, modelo->columnOf("valor")), 1200));
    // The net value follows what is typed.
    QCOMPARE(pagamentos->field("valor_liquido").asCents(), 111300);
    // The back end refuses with 403 and a message.
    server->answer(403, R"({"message":"Este lançamento está pago e não pode ser alterado."})");
    QVERIFY(ClicarNaCelula(grade, 0, modelo->columnOf("salvar")));
    // The window's prefix, then the back end's message on a new line.
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QList<QString>{"Erro ao marcar cirurgia.\nEste lançamento está pago e não pode ser "
                            "alterado."});
    Dialogs::takeShown();
    // Not saved: the list shows what the back end holds.
    QCOMPARE(pagamentos->field("valor").asCents(), 100000);
}

void TestFrmRepasseCompleto::closingSendsPaymentFirstAndRefundLast() {
    auto janela = abrir();
    // The refund is ticked before the payment, yet the payment still goes first.
    for (const char* nome : {"gridReembolsos", "gridPagamentos"}) {
        TMemoryTableModel* modelo = ModeloDaGrade(Controle<QTableView>(janela, nome));
        const QString campo = QString(nome) == "gridReembolsos" ? "pago" : "pagamento_confirmado";
        modelo->table()->setRecNo(0);
        QVERIFY(modelo->setData(modelo->index(0, modelo->columnOf(campo)), Qt::Checked,
                                Qt::CheckStateRole));
    }
    const qsizetype antes = server->requests.size();
    // Replies in the order of the requests: payment, then refund.
    server->answer(200, "[{\"id\":101}]");
    server->answer(200, "[{\"id\":501}]");
    Controle<QPushButton>(janela, "btnSalvar")->click();
    QCOMPARE(server->requests.size(), antes + 2);
    QCOMPARE(Tabela(server->request(antes).target), "cirurgia_pagamento");
    QCOMPARE(Tabela(server->request(antes + 1).target), "reembolsos");
    // Once both are sent, btnSalvar closes the window.
    QVERIFY(!janela->isVisible());
}

void TestFrmRepasseCompleto::paidMaterialLockedAfterAClick() {
    auto janela = abrir();
    auto* grade = Controle<QTableView>(janela, "gridProdutos");
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    auto* produtos = Controle<TMemoryTable>(janela, "mProdutos");
    // The row of material 402, which is paid. With two rows, 1 − pago is the other one.
    const int pago = produtos->locate("id", 402) ? produtos->recNo() : -1;
    const int livre = 1 - pago;
    const int valor = modelo->columnOf("valor_venda");
    const int pacote = modelo->columnOf("incluido_pacote");
    // Pressing a row makes it current, and the edit rights follow the current row. With the paid
    // row current, the other row's sale price is not editable either, and the paid row's package
    // box cannot be ticked.
    Q_EMIT grade->pressed(modelo->index(pago, 0));
    QVERIFY(!(modelo->flags(modelo->index(livre, valor)) & Qt::ItemIsEditable));
    QVERIFY(!(modelo->flags(modelo->index(pago, pacote)) & Qt::ItemIsUserCheckable) ||
            !(modelo->flags(modelo->index(pago, pacote)) & Qt::ItemIsEnabled));
    // With the unpaid row current, its sale price can be edited again.
    Q_EMIT grade->pressed(modelo->index(livre, 0));
    QVERIFY(modelo->flags(modelo->index(livre, valor)) & Qt::ItemIsEditable);
}

void TestFrmRepasseCompleto::paymentsLoadOfItsOwnKeepsOneChildPerPayment() {
    auto janela = abrir();
    auto* arvore = Controle<QTreeWidget>(janela, "treeCirurgias");
    // Items 2 then 1, so both passes are real changes. Each sets off a five-table load without
    // surgeries, and surgery 11 keeps two payment children instead of gaining copies.
    for (int vez = 0; vez < 2; ++vez) {
        server->answerPath("cirurgia_pagamento", 200, Pagamentos);
        for (const QByteArray tabela :
             {"cirurgia_taxas", "cirurgia_repasse", "cirurgia_produtos", "reembolsos"})
            server->answerPath(tabela, 200, "[]");
        EscolherItemNaLista(Controle<QComboBox>(janela, "cbTipoPagamento"), 2 - vez);
        QCOMPARE(arvore->topLevelItem(0)->childCount(), 2);
    }
}

void TestFrmRepasseCompleto::printsWholeAndBySection() {
    TReport::setTestMode(true);
    ReportFolder modelos;
    QFile origem(QStringLiteral(VESMA_SOURCE_DIR "/relatorios/repasse_cirurgias.lrf"));
    QVERIFY(origem.open(QIODevice::ReadOnly));
    modelos.write("repasse_cirurgias.lrf", origem.readAll());
    auto janela = abrir();
    // Returns an empty string unless there is exactly one output, so a missing or doubled print
    // fails the contains checks.
    const auto imprimir = [&](const char* botao) {
        TReport::takeOutputs();
        Controle<QPushButton>(janela, botao)->click();
        const QList<TReportOutput> saidas = TReport::takeOutputs();
        return saidas.size() == 1 ? PdfText(saidas.first().pdfPath) : QString();
    };
    const QStringList secoes{"Pagamentos – Ana Souza", "Repasses – Ana Souza",
                             "Taxas de sala – Ana Souza", "Materiais – Ana Souza",
                             "Reembolsos – Ana Souza"};
    // Net payments 930,30 + payouts 830,00 − fees 800,00 − materials 575,00 + refunds 85,50.
    const QString total = "Total do período: 470,80";
    // The whole print has all five sections plus the totals.
    const QString inteiro = imprimir("btnImprimir");
    for (const QString& texto :
         secoes + QStringList{total, "Total dos pagamentos (líquido): 930,30",
                              "Total dos repasses: 830,00"})
        QVERIFY2(inteiro.contains(texto), qPrintable(texto));

    // The materials print has only its own section, item and total.
    const QString produtos = imprimir("btnImprimirProdutos");
    QVERIFY(produtos.contains("Materiais – Ana Souza"));
    QVERIFY(produtos.contains("Viscoelástico"));
    QVERIFY(produtos.contains("Total dos materiais: 575,00"));
    for (const QString& texto : QStringList{secoes.at(0), secoes.at(1), secoes.at(2), secoes.at(4),
                                            "Total a repassar", "Irene Gomes BB"})
        QVERIFY2(!produtos.contains(texto), qPrintable(texto));

    // The template is read again: the whole print after a section shows everything.
    const QString depois = imprimir("btnImprimir");
    // Every section and the period total are back.
    for (const QString& texto : secoes + QStringList{total})
        QVERIFY2(depois.contains(texto), qPrintable(texto));
    // Restores normal printing for the tests after this one.
    TReport::setTestMode(false);
}

VESMA_TEST_MAIN(TestFrmRepasseCompleto)

} // namespace tst_frmrepassecompleto

#include "tst_frmrepassecompleto.moc"
