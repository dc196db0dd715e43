// The authorised-procedure row shared by the appointment and the surgery: one body writer, one
// reader and one column list, told apart by the owner.
#include "support/programadetestes.h"
#include "views/autorizacoes/autorizacoes.h"

#include "platform/memtable/memorytable.h"

#include <QTest>

#include <memory>

namespace tst_autorizacoes {

namespace {

// Every field is filled except faturarGuia and planoDeSaudeId, which corpo sets per row. The
// quotes in the plan's name check escaping: they come out as \" in the body. valorCents 12345
// becomes "valor":123.45, and fator 1.5 becomes 1.50.
TNovaAutorizacao Nova() {
    TNovaAutorizacao nova;
    nova.donoId = 40;
    nova.planoDeSaudeNome = "Unimed-CBHPM \"2020\"";
    nova.planoDeSaudeTabelaId = 3;
    nova.descricao = "Mapeamento de retina";
    nova.fator = 1.5;
    nova.quantidade = 2;
    nova.quantidadeAutorizada = 1;
    nova.valorCents = 12345;
    nova.tipoProcedimento = "Exame";
    nova.codigoTuss = "41301250";
    return nova;
}

// Editable columns get a trailing "*", so one list comparison checks both the field names and
// which columns can be typed into.
QStringList Campos(const QList<TGridColumn>& colunas) {
    QStringList campos;
    for (const TGridColumn& c : colunas)
        campos << c.field + (c.editable ? "*" : "");
    return campos;
}

} // namespace

class TestAutorizacoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void corpo_data();
    void corpo();
    void leitura_data();
    void leitura();
    void colunas();
};

void TestAutorizacoes::corpo_data() {
    QTest::addColumn<bool>("cirurgia");
    QTest::addColumn<bool>("faturarGuia");
    QTest::addColumn<QByteArray>("esperado");
    // The owner is written as agendamento_id, and faturar_guia is written as a quoted string
    // rather than a JSON boolean.
    QTest::newRow("appointment")
        << false << false
        << QByteArray(R"({"agendamento_id":40,"plano_de_saude_nome":"Unimed-CBHPM \"2020\"",)"
                      R"("plano_de_saude_tabela_id":3,"descricao":"Mapeamento de retina",)"
                      R"("fator":1.50,"quantidade":2,"quantidade_autorizada":1,"valor":123.45,)"
                      R"("tipo_procedimento":"Exame","codigo_tuss":"41301250",)"
                      R"("faturar_guia":"false"})");
    // The surgery's rows name the plan right after the owner, with a blank either side of
    // each colon.
    QTest::newRow("surgery, billed through a guide")
        << true << true
        << QByteArray(R"({"cirurgia_id" : 40,"plano_de_saude_id" : 9,)"
                      R"("plano_de_saude_nome" : "Unimed-CBHPM \"2020\"",)"
                      R"("plano_de_saude_tabela_id" : 3,"descricao" : "Mapeamento de retina",)"
                      R"("fator" : 1.50,"quantidade" : 2,"quantidade_autorizada" : 1,)"
                      R"("valor" : 123.45,"tipo_procedimento" : "Exame",)"
                      R"("codigo_tuss" : "41301250","faturar_guia" : "true"})");
}

void TestAutorizacoes::corpo() {
    QFETCH(bool, cirurgia);
    QFETCH(bool, faturarGuia);
    QFETCH(QByteArray, esperado);
    TNovaAutorizacao nova = Nova();
    nova.faturarGuia = faturarGuia;
    // Only the surgery row sets a plan id, and only the surgery body carries plano_de_saude_id.
    if (cirurgia)
        nova.planoDeSaudeId = 9;
    QCOMPARE(
        CorpoDaAutorizacao(cirurgia ? AutorizacoesDaCirurgia : AutorizacoesDoAgendamento, nova),
        esperado);
}

void TestAutorizacoes::leitura_data() {
    QTest::addColumn<bool>("cirurgia");
    QTest::addColumn<QStringList>("receber");
    // An appointment's row without the flag offers "Receber"; a surgery's shows nothing.
    QTest::newRow("appointment") << false << QStringList{"Guia SADT", "Receber", "Receber"};
    QTest::newRow("surgery") << true << QStringList{"Guia SADT", "Receber", ""};
}

void TestAutorizacoes::leitura() {
    QFETCH(bool, cirurgia);
    QFETCH(QStringList, receber);
    const TDonoDasAutorizacoes& dono =
        cirurgia ? AutorizacoesDaCirurgia : AutorizacoesDoAgendamento;
    // The table is owned by the unique_ptr and freed when the test returns.
    std::unique_ptr<TMemoryTable> tabela(NovaTabelaDeAutorizacoes(dono, nullptr));
    // A stale row with id 99 is added first. The count of 3 and the current id of 1 show that
    // loading replaces earlier rows and leaves the cursor on the first loaded one.
    tabela->appendJson(R"([{"id":99}])");
    // The three rows cover faturar_guia true, false and null: true reads as "Guia SADT", and the
    // other two depend on the owner, as receber lists. A null descricao must not stop the load.
    CarregarAutorizacoes(*tabela,
                         R"([{"id":1,"faturar_guia":true,"valor":10.5,"quantidade":2},)"
                         R"({"id":2,"faturar_guia":false,"descricao":null},)"
                         R"({"id":3,"faturar_guia":null}])",
                         dono);
    QCOMPARE(tabela->recordCount(), 3);
    QCOMPARE(tabela->field("id").asInteger(), 1);
    QStringList lidos;
    for (int i = 0; i < tabela->recordCount(); ++i) {
        const TRecordView linha = tabela->record(i);
        lidos << linha.asString("receber");
        QCOMPARE(linha.asString("salvar"), "Salvar");
        QCOMPARE(linha.asString("apagar"), "Apagar");
    }
    QCOMPARE(lidos, receber);
    // Numbers in the JSON are read back as numbers: 10.5 as a float and 2 as an integer.
    QCOMPARE(tabela->record(0).asFloat("valor"), 10.5);
    QCOMPARE(tabela->record(0).asInteger("quantidade"), 2);
}

void TestAutorizacoes::colunas() {
    // The appointment's list is read-only; the surgery's types quantities, factor and value.
    QCOMPARE(Campos(ColunasDasAutorizacoes({})),
             (QStringList{"codigo_tuss", "plano_de_saude_nome", "descricao", "quantidade",
                          "quantidade_autorizada", "valor", "receber", "salvar", "apagar"}));
    // Setting editavel adds a fator column that the read-only list lacks, besides marking the
    // quantities and the value editable.
    TAcoesDasAutorizacoes cirurgia;
    cirurgia.editavel = true;
    QCOMPARE(
        Campos(ColunasDasAutorizacoes(cirurgia)),
        (QStringList{"codigo_tuss", "plano_de_saude_nome", "descricao", "quantidade*",
                     "quantidade_autorizada*", "fator*", "valor*", "receber", "salvar", "apagar"}));
}

VESMA_TEST_MAIN(TestAutorizacoes)

} // namespace tst_autorizacoes

#include "tst_autorizacoes.moc"
