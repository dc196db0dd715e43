// A surgery material whose stock exit has been given keeps the quantity and the batch the exit
// took, whoever saves it: 409 until the exit is cancelled ("Cancelar baixa" deletes it), and
// then the change passes.
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

namespace tst_schema_materialcombaixa {

namespace {
// The exact text the back end sends with a 409 here; it is compared word for word with the reply's
// "message" member, so the wording must change in both places together.
const QString Baixado = "A baixa deste material já foi feita: cancele a baixa antes de alterar a "
                        "quantidade ou o lote.";
} // namespace

class TestSchemaMaterialComBaixa : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void alteracoes_data();
    void alteracoes();

private:
    PgSession db;
    std::unique_ptr<RestCaller> sala;
    // Filled once in initTestCase with the keys produto, lote, outroLote and cirurgia, and used by
    // fillIn to replace the same-named placeholders in each row's body. Every row of alteracoes
    // adds its own material and exit to this one product and surgery.
    QHash<QString, QString> ids;
};

void TestSchemaMaterialComBaixa::initTestCase() {
    sala = std::make_unique<RestCaller>(QStringList{"Centro cirúrgico"});
    QVERIFY(!sala->token().isEmpty());
    // The first 8 characters of a fresh UUID keep this run's product and surgery names apart from
    // rows left by earlier runs.
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    ids["produto"] = Rows::Produto(db).descricao("Lente " + tag).ativo(false).insert();
    // Two batches of 10 units each: L1 is the one the exit takes from, and L2 is the batch the
    // refused rows try to move the material onto.
    ids["lote"] = Rows::ProdutoEstoque(db, ids["produto"]).lote("L1").estoque(10).insert();
    ids["outroLote"] = Rows::ProdutoEstoque(db, ids["produto"]).lote("L2").estoque(10).insert();
    ids["cirurgia"] = Rows::Cirurgia(db).pacienteNome("Baixa " + tag).insert();
}

void TestSchemaMaterialComBaixa::alteracoes_data() {
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<int>("comBaixa"); // the status while the exit stands
    QTest::newRow("quantity") << R"({"quantidade":3})" << 409;
    QTest::newRow("another batch") << R"({"produto_estoque_id":{outroLote},"lote":"L2"})" << 409;
    QTest::newRow("another batch number") << R"({"lote":"L2"})" << 409;
    QTest::newRow("another batch id") << R"({"produto_estoque_id":{outroLote}})" << 409;
    // The body carries quantidade and lote, yet 200 is expected, because their values equal what
    // is stored (2 and L1).
    QTest::newRow("the same quantity, as a whole row is sent")
        << R"({"quantidade":2.00,"lote":"L1","valor_venda":80})" << 200;
    // The material is inserted with only quantidade and lote set, so this gives it the batch id
    // its exit already uses.
    QTest::newRow("the exit's batch given to a material that had none")
        << R"({"produto_estoque_id":{lote}})" << 200;
    QTest::newRow("the price") << R"({"valor_venda":90,"quantidade_gasta":1.5})" << 200;
}

void TestSchemaMaterialComBaixa::alteracoes() {
    QFETCH(QString, corpo);
    QFETCH(int, comBaixa);
    corpo = fillIn(corpo, ids);
    // A fresh material and exit for each row, so one row's patch or deletion cannot change what
    // the next row starts from.
    const QString material = Rows::CirurgiaProduto(db, ids["cirurgia"], ids["produto"])
                                 .quantidade("2")
                                 .lote("L1")
                                 .insert();
    // The exit is tied to the material through cirurgiaProdutoId, with the material's own batch
    // and quantity.
    const QString saida = Rows::ProdutoSaida(db, ids["produto"])
                              .cirurgiaId(ids["cirurgia"])
                              .cirurgiaProdutoId(material)
                              .produtoEstoqueId(ids["lote"])
                              .lote("L1")
                              .quantidade("2")
                              .tipoDeSaida("Uso em cirurgia")
                              .insert();
    // concat_ws skips nulls, so a missing batch id drops out of the string instead of making the
    // whole string null.
    const auto gravado = [&] {
        return db.scalar("select concat_ws('|', quantidade, produto_estoque_id, lote) from "
                         "cirurgia_produtos where id = $1",
                         {material});
    };
    const QString antes = gravado();
    const QString caminho = "cirurgia_produtos?id=eq." + material;
    const StandinHttp::Headers prefer = {{"Prefer", "return=representation"}};
    auto resposta = sala->call("PATCH", caminho, corpo, prefer);
    QVERIFY2(resposta.status == comBaixa, qPrintable(describe(resposta)));
    // Only a refused patch is checked against the earlier snapshot; an accepted one has already
    // written its values.
    if (comBaixa == 409) {
        QCOMPARE(jsonOf(resposta.body)["message"].toString(), Baixado);
        QCOMPARE(gravado(), antes);
    }
    // "Cancelar baixa": the exit goes, its packages go back, and the material is open again.
    resposta = sala->call("DELETE", "produtos_saida?id=eq." + saida, {}, prefer);
    // 200 rather than 204 because the DELETE asks for return=representation.
    QVERIFY2(resposta.status == 200, qPrintable(describe(resposta)));
    // The same body sent again, which must now pass for every row, including those refused while
    // the exit stood.
    resposta = sala->call("PATCH", caminho, corpo, prefer);
    QVERIFY2(resposta.status == 200 && resposta.json().array().size() == 1,
             qPrintable(describe(resposta)));
    // The returned row is compared with the body that was sent, and no difference is expected.
    QCOMPARE(jsonDifference(jsonOf(corpo.toUtf8()), resposta.json().array().first()), QString());
}

VESMA_TEST_GUILESS_MAIN(TestSchemaMaterialComBaixa)

} // namespace tst_schema_materialcombaixa

#include "tst_schema_materialcombaixa.moc"
