// What the two traceability windows ask for: the products of the box, the exits of a product
// and the surgery materials of a period by product or by controlled medicines (never both),
// bounded by the day after the period's end, not including it; and the batch correction.
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/wirefixture.h"
#include "views/rastreio/frmrastreamentomedicamentos.h"
#include "views/rastreio/frmrastreamentosaida.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace tst_rastreio {

// Drives both traceability windows through their widgets and checks the target of each request
// they send, counted from base.
class TestRastreio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void saidasDoProduto();
    void materiaisPorFiltro();
    void correcaoDoLote();

private:
    // Target of the k-th request sent after base; base is reset before each group of clicks, so k
    // counts from 0 within that group.
    QByteArray alvo(qsizetype k) const { return server->request(base + k).target; }

    std::unique_ptr<WireFixture> server;
    qsizetype base = 0;
};

namespace {

// Ids 5 and 6 share one description and 7 has another, so a combo fed this list shows 2 entries.
const QByteArray Produtos =
    R"([{"id":5,"descricao":"Soro fisiológico 0,9%","conteudo":250,"ativo":true},)"
    R"({"id":6,"descricao":"Soro fisiológico 0,9%","ativo":true},{"id":7,"descricao":"Atropina"}])";
// One surgery-material row at version 4 whose user has a null council, used both for the name
// shown and for the versions the corrections send.
const QByteArray Material =
    R"([{"id":900,"descricao":"Atropina","quantidade":1,"lote":"L-1","data_validade":null,"versao":4,)"
    R"("cirurgias":{"id":12,"paciente_id":3,"paciente_nome":"Irene Gomes",)"
    R"("horario":"2026-12-14T10:30:00-03:00","users":{"username":"Dr. Bruno",)"
    R"("conselho_profissional":null}}}])";

} // namespace

void TestRastreio::init() {
    server = std::make_unique<WireFixture>();
    // The clock is fixed to 14 December 2026, so the default period is that month: from 2026-12-01
    // up to, but not including, 2027-01-01.
    relogio::Fixar(QDateTime(QDate(2026, 12, 14), QTime(9, 0), fusohorario::Zona()));
}

void TestRastreio::cleanup() {
    server.reset();
}

void TestRastreio::saidasDoProduto() {
    server->answer(200, Produtos);
    // Taken before the window exists because its constructor already sends the products request,
    // which is alvo(0).
    base = server->requests.size();
    TfrmRastreamentoSaida janela;
    QCOMPARE(alvo(0),
             "/rest/v1/produtos?select=*&tipo_produto=eq.Medicamento&ativo=is.true&order=id");
    auto* produtos = Controle<QComboBox>(janela, "cbProdutos");
    QCOMPARE(produtos->count(), 2); // a description held twice is offered once
    QCOMPARE(produtos->currentIndex(), -1);

    server->answer(200, "[]");
    EscolherNaLista(produtos, "Soro fisiológico 0,9%");
    // In the description, ó is sent as %C3%B3, the space as +, the comma as %2C and % as %25; the
    // month ends with lt on the first day of the next month.
    QCOMPARE(alvo(1), "/rest/v1/produtos_saida?select=*,cirurgias(id,paciente_nome,horario),"
                      "produtos(conteudo_apresentacao,forma_farmaceutica)&descricao=eq.Soro+fisiol%"
                      "C3%B3gico+0%2C9%25"
                      "&data=gte.2026-12-01&data=lt.2027-01-01&order=id");

    server->answer(200, Produtos);
    // Unchecking reloads the products without the tipo_produto filter.
    Controle<QCheckBox>(janela, "ckbSomenteMedicamentos")->setChecked(false);
    QCOMPARE(alvo(2), "/rest/v1/produtos?select=*&ativo=is.true&order=id");
    // Three requests in all: changing the product list does not ask for the exits again.
    QCOMPARE(server->requests.size() - base, 3); // the exits stay as they were

    server->answer(200, "[]");
    Controle<QPushButton>(janela, "btnHoje")->click();
    // The period becomes one day: gte the 14th and lt the 15th.
    QVERIFY(alvo(3).endsWith("&data=gte.2026-12-14&data=lt.2026-12-15&order=id"));
}

void TestRastreio::materiaisPorFiltro() {
    server->answer(200, Produtos);
    TfrmRastreamentoMedicamentos janela;
    auto* produtos = Controle<QComboBox>(janela, "cbProdutos");
    // The medicines window puts an empty first item in its product combo.
    QCOMPARE(produtos->itemText(0), "");
    auto* controlados = Controle<QCheckBox>(janela, "cbMedControlados");
    const QByteArray inicio =
        "/rest/v1/cirurgia_produtos?select=*,cirurgias(id,paciente_id,paciente_nome,horario,"
        "users(username,conselho_profissional)),produtos_estoque(data_validade),"
        "produtos(med_controlado)";
    // The same month bounds, now as instants with the fixed zone's -03:00 offset, plus filters
    // requiring the surgery to exist.
    const QByteArray periodo = "&cirurgias.paciente_id=gte.0&cirurgias=not.is.null"
                               "&cirurgias.horario=gte.2026-12-01T00:00:00-03:00"
                               "&cirurgias.horario=lt.2027-01-01T00:00:00-03:00";
    // The constructor's products request comes before base, so alvo(0) is the first materials
    // query.
    base = server->requests.size();

    server->answer(200, Material);
    EscolherNaLista(produtos, "Atropina");
    QCOMPARE(alvo(0), inicio + "&descricao=eq.Atropina" + periodo + "&order=id");
    // No council number: the name alone.
    QCOMPARE(Controle<TMemoryTable>(janela, "mCirurgiaProdutos")->field("username").asString(),
             "Dr. Bruno");

    server->answer(200, "[]");
    // Checking controlled medicines clears the chosen product and filters on med_controlado
    // instead of descricao.
    controlados->setChecked(true);
    QCOMPARE(produtos->currentText(), "");
    QCOMPARE(alvo(1), inicio + "&produtos.med_controlado=is.true&produtos=not.is.null" + periodo +
                          "&order=id");

    server->answer(200, "[]");
    EscolherNaLista(produtos, "Atropina");
    // Choosing a product unchecks the controlled filter, so the two filters are never sent
    // together.
    QVERIFY(!controlados->isChecked());
    QCOMPARE(alvo(2), inicio + "&descricao=eq.Atropina" + periodo + "&order=id");
    // One query for each of the three changes, none repeated.
    QCOMPARE(server->requests.size() - base, 3);
}

void TestRastreio::correcaoDoLote() {
    server->answer(200, "[]");
    TfrmRastreamentoMedicamentos janela;
    // This reply answers the BitBtn1 click, which loads Material into mCirurgiaProdutos.
    server->answer(200, Material);
    Controle<QPushButton>(janela, "BitBtn1")->click();
    auto* tabela = Controle<TMemoryTable>(janela, "mCirurgiaProdutos");
    // Each correction names the version the one before it gave.
    int versao = 4;
    for (const auto& [data, esperado] :
         {std::pair{QVariant(QDate(2027, 3, 31)), QByteArray("\"2027-03-31\"")},
          std::pair{QVariant(), QByteArray("null")}}) {
        base = server->requests.size();
        // The reply carries versao + 1, which the next pass must send as its eq. filter: first 4
        // and then 5.
        server->answer(200, R"([{"id":900,"versao":)" + QByteArray::number(versao + 1) + "}]");
        // The quotes inside the batch check that the body escapes them as \".
        tabela->field("lote").setValue("L-\"2\"");
        tabela->field("data_validade").setValue(data);
        QVERIFY(tabela->post());
        // The PATCH names the row by id and by the version it was read at.
        QCOMPARE(server->request(base).method + ' ' + alvo(0),
                 "PATCH /rest/v1/cirurgia_produtos?id=eq.900&versao=eq." +
                     QByteArray::number(versao));
        // Only the two edited fields are sent; an empty QVariant date goes out as JSON null and a
        // date as "yyyy-MM-dd".
        QCOMPARE(server->request(base).body,
                 R"({"lote" : "L-\"2\"","data_validade" : )" + esperado + "}");
        ++versao;
    }
}

VESMA_TEST_MAIN(TestRastreio)

} // namespace tst_rastreio

#include "tst_rastreio.moc"
