/*
 * Tests TTabelaGravada, a table declaration whose columns each carry a kind, an optional minimum
 * and whether they may be null. LerEntrada turns typed text into a value or a refusal, using the
 * rule RegraDaColuna derives from a column. NovaTabela builds a TMemoryTable from the declaration
 * with id and a version field ahead of the columns, and selecao builds the matching select list.
 * TMemoryTableModel applies the same rules to grid edits. A pick list names a subset of members,
 * and any undeclared member throws std::invalid_argument.
 */
#include "platform/tabelagravada.h"
#include "support/programadetestes.h"

#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"

#include <QTest>

#include <memory>
#include <stdexcept>

namespace tst_tabelagravada {

namespace {

using K = TTipoDeColuna;

// A payment row as the back end keeps it: a value that keeps its sign, a deduction and rates
// that never go below zero, percentages to 100, a count of instalments, a required name.
const TTabelaGravada Pagamentos{
    .tabela = "cirurgia_pagamento",
    .este = "Este pagamento",
    .colunas = {{.membro = "valor", .rotulo = "Valor", .tipo = K::Dinheiro},
                {.membro = "deducao", .rotulo = "Dedução", .tipo = K::Dinheiro, .minimo = 0},
                {.membro = "imposto_percentual", .rotulo = "Imposto (%)", .tipo = K::Percentual},
                {.membro = "parcelas", .rotulo = "Parcelas", .tipo = K::Inteiro, .minimo = 1},
                {.membro = "quantidade", .rotulo = "Quantidade", .tipo = K::Quantidade},
                {.membro = "tipo_pagamento", .rotulo = "Tipo", .tipo = K::Nome},
                {.membro = "observacoes", .rotulo = "Observações"},
                {.membro = "data_pagamento", .rotulo = "Data", .tipo = K::Data, .podeNulo = true},
                {.membro = "pago", .rotulo = "Pago", .tipo = K::Marca}}};

// coluna throws for an undeclared member, so a misspelt member in a data row fails with an
// exception rather than dereferencing nothing.
TRegraDeEntrada Regra(const QString& membro) {
    return RegraDaColuna(*Pagamentos.coluna(membro));
}

} // namespace

class TestTabelaGravada : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a clinic types into each kind of column: the value stored, or the refusal said and
    // nothing to send. The limits are the back end's, so nothing the screen takes is refused
    // (or cut) there.
    void typedIntoAColumn_data() {
        QTest::addColumn<QString>("membro");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("recusa");
        // An invalid QVariant. It is the expected value for every refusal and for an emptied
        // column that may be null.
        const QVariant nada;
        // Money is held as whole cents in a qint64, so "9999999999,99" becomes 999999999999, the
        // largest value numeric(12,2) holds. Eleven whole digits, or one cent more, are out of
        // limit.
        QTest::newRow("money past numeric(12,2)")
            << "valor"
            << "99999999999" << nada << "Valor fora do limite: 99999999999";
        QTest::newRow("money's last cent")
            << "valor"
            << "9999999999,99" << QVariant(qint64(999999999999)) << "";
        // In money the dots are thousands separators and the comma is the decimal mark.
        QTest::newRow("money's last cent, negative")
            << "valor"
            << "-9.999.999.999,99" << QVariant(qint64(-999999999999)) << "";
        QTest::newRow("money past it by a cent")
            << "valor"
            << "10000000000,00" << nada << "Valor fora do limite: 10000000000,00";
        // valor has no minimum and keeps -5 as -500 cents. deducao, with minimum 0, refuses the
        // same text as invalid rather than out of limit.
        QTest::newRow("a payment keeps its sign") << "valor"
                                                  << "-5" << QVariant(qint64(-500)) << "";
        QTest::newRow("a deduction has none") << "deducao"
                                              << "-5" << nada << "Valor inválido: -5";
        QTest::newRow("a deduction of 0") << "deducao"
                                          << "0" << QVariant(qint64(0)) << "";
        // A percentage is capped at 100 and stored as a double.
        QTest::newRow("percent past 100") << "imposto_percentual"
                                          << "150" << nada << "Valor fora do limite: 150";
        QTest::newRow("percent 100") << "imposto_percentual"
                                     << "100" << QVariant(100.0) << "";
        // In a percentage a dot is the decimal mark, so "2.5" is 2.5, unlike the dots in money.
        QTest::newRow("percent with a keypad point") << "imposto_percentual"
                                                     << "2.5" << QVariant(2.5) << "";
        QTest::newRow("percent below 0") << "imposto_percentual"
                                         << "-1" << nada << "Valor inválido: -1";
        // In a whole-number column "1.5" is refused as invalid, not rounded.
        QTest::newRow("whole number with a fraction") << "parcelas"
                                                      << "1.5" << nada << "Valor inválido: 1.5";
        // Inteiro follows the 32-bit signed range: 2147483647 is accepted, returned as a qint64,
        // and one more is out of limit.
        QTest::newRow("whole number past 32 bits")
            << "parcelas"
            << "2147483648" << nada << "Valor fora do limite: 2147483648";
        QTest::newRow("whole number's largest")
            << "parcelas"
            << "2147483647" << QVariant(qint64(2147483647)) << "";
        // 0 under a minimum of 1 is out of limit. A negative value under a minimum of 0 is invalid
        // instead, as the deduction and percent rows show.
        QTest::newRow("whole number below its least") << "parcelas"
                                                      << "0" << nada << "Valor fora do limite: 0";
        QTest::newRow("quantity with a fraction") << "quantidade"
                                                  << "1,5" << QVariant(1.5) << "";
        // NaN and Infinity are refused as invalid, not as out of limit.
        QTest::newRow("NaN money") << "valor"
                                   << "NaN" << nada << "Valor inválido: NaN";
        QTest::newRow("infinity percent") << "imposto_percentual"
                                          << "Infinity" << nada << "Valor inválido: Infinity";
        // A name is trimmed and a blank one refused. The refusal then ends with ": " and nothing
        // after it.
        QTest::newRow("blank name") << "tipo_pagamento"
                                    << "   " << nada << "Valor inválido: ";
        QTest::newRow("name trimmed") << "tipo_pagamento"
                                      << "  Pix " << QVariant("Pix") << "";
        // A column declared without a kind keeps the text as typed, blanks included.
        QTest::newRow("remark as typed") << "observacoes"
                                         << "  ver  " << QVariant("  ver  ") << "";
        // An empty entry in a podeNulo column gives no value and no refusal. The same entry in
        // valor is refused.
        QTest::newRow("emptied, may be null") << "data_pagamento"
                                              << "" << nada << "";
        QTest::newRow("emptied money, may not") << "valor"
                                                << "" << nada << "Valor inválido: ";
    }
    void typedIntoAColumn() {
        QFETCH(QString, membro);
        QFETCH(QString, texto);
        QFETCH(QVariant, valor);
        QFETCH(QString, recusa);
        // Each row checks the refusal text, which is empty when the entry is accepted, together
        // with the value.
        const TEntradaLida lida = LerEntrada(texto, Regra(membro));
        QCOMPARE(lida.recusa, recusa);
        QCOMPARE(lida.valor, valor);
    }

    // The window's table comes from the declaration: `id`, the version and each column in its
    // kind; a grid over it reads typing by the column's rule, and what it refuses stays out of
    // the row.
    void theTableAndItsGridFollowTheDeclaration() {
        std::unique_ptr<TMemoryTable> t(NovaTabela(Pagamentos));
        // There are two fields beyond the nine columns, id and versao: the same eleven names
        // selecao lists.
        QCOMPARE(t->fieldCount(), 2 + Pagamentos.colunas.size());
        QCOMPARE(t->field("versao").type(), TFieldType::Integer);
        QCOMPARE(t->field("valor").type(), TFieldType::Money);
        QCOMPARE(t->field("imposto_percentual").type(), TFieldType::Float);
        QCOMPARE(t->field("pago").type(), TFieldType::Boolean);
        QCOMPARE(Pagamentos.selecao(), "id,versao,valor,deducao,imposto_percentual,parcelas,"
                                       "quantidade,tipo_pagamento,observacoes,data_pagamento,pago");

        t->appendJson(QByteArray(R"([{"id": 7, "versao": 3, "valor": 100, "deducao": 10,
                                      "imposto_percentual": 6, "tipo_pagamento": "Pix"}])"));
        // The grid's columns are 0 deducao, 1 imposto_percentual and 2 tipo_pagamento, all over
        // the one row loaded above.
        TMemoryTableModel model(t.get(), {TGridColumn::data("deducao").setEditable(),
                                          TGridColumn::data("imposto_percentual").setEditable(),
                                          TGridColumn::data("tipo_pagamento").setEditable()});
        // Each refused edit returns false and leaves the loaded field as it was: deducao 10 stays
        // 1000 cents, the percent stays 6 and the name stays "Pix".
        QVERIFY(!model.setData(model.index(0, 0), "-5"));
        QVERIFY(!model.setData(model.index(0, 1), "150"));
        QVERIFY(!model.setData(model.index(0, 2), "  "));
        // readEntry gives the refusal text for an entry, and the field is still 6 after the call.
        QCOMPARE(model.readEntry(model.index(0, 1), "150").recusa, "Valor fora do limite: 150");
        QCOMPARE(t->field("deducao").asCents(), 1000);
        QCOMPARE(t->field("imposto_percentual").asFloat(), 6.0);
        QCOMPARE(t->field("tipo_pagamento").asString(), "Pix");
        // An accepted entry does reach the field.
        QVERIFY(model.setData(model.index(0, 1), "100"));
        QCOMPARE(t->field("imposto_percentual").asFloat(), 100.0);
    }

    // A pick list shows a few of the columns, in its own order, each still by its rule, and its
    // reader asks for those; a member the table does not declare is a mistake caught when the
    // list is made or read, not a silent field.
    void aPickListTakesOnlyTheColumnsItNames() {
        // Only id comes before the named members, which keep the list's order. The table therefore
        // has three fields, field 1 is tipo_pagamento, and there is no version field.
        std::unique_ptr<TMemoryTable> t(NovaTabela(Pagamentos, {"tipo_pagamento", "deducao"}));
        QCOMPARE(t->fieldCount(), 3);
        QCOMPARE(t->field(1).name(), "tipo_pagamento");
        QCOMPARE(Pagamentos.selecao({"tipo_pagamento", "deducao"}), "id,tipo_pagamento,deducao");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Pagamentos.selecao({"deducao", "x"}));
        // A column asked by its member names the member it lacks.
        try {
            Pagamentos.coluna("parcela");
            QFAIL("an undeclared member was answered");
        } catch (const std::invalid_argument& erro) {
            // The message names the member after a dot, ending here in ".parcela".
            QVERIFY2(QString(erro.what()).endsWith(".parcela"), erro.what());
        }
        // A picked column keeps its declared kind and rule: deducao is Money and "-5" is still
        // refused.
        QCOMPARE(t->field("deducao").type(), TFieldType::Money);
        TMemoryTableModel model(t.get(), {TGridColumn::data("deducao").setEditable()});
        t->appendJson(QByteArray(R"([{"id": 1, "deducao": 2}])"));
        QVERIFY(!model.setData(model.index(0, 0), "-5"));
        // NovaTabela throws for an undeclared member, as selecao does.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 std::unique_ptr<TMemoryTable>(NovaTabela(Pagamentos, {"x"})));
    }

    // Pagamentos, declared without .versao, gets a "versao" field. AtualizadoEm names "updated_at"
    // instead, and Nenhuma leaves the version column out, so the select list is id followed by the
    // columns.
    void theVersionIsANamedChoice() {
        const auto tabela = [](TVersao versao) {
            return TTabelaGravada{.tabela = "t",
                                  .este = "Este",
                                  .versao = versao,
                                  .colunas = {{.membro = "a", .rotulo = "A"}}};
        };
        QCOMPARE(tabela(TVersao::AtualizadoEm).colunaDaVersao(), "updated_at");
        QCOMPARE(tabela(TVersao::AtualizadoEm).selecao(), "id,updated_at,a");
        QCOMPARE(tabela(TVersao::Nenhuma).colunaDaVersao(), "");
        QCOMPARE(tabela(TVersao::Nenhuma).selecao(), "id,a");
    }
};

VESMA_TEST_GUILESS_MAIN(TestTabelaGravada)

} // namespace tst_tabelagravada

#include "tst_tabelagravada.moc"
