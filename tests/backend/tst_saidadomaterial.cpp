// A surgery material and its stock exit: one exit per material, and the exit goes when the
// material or its surgery goes, its packages back in the batch; one operative row per surgery.
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>
#include <memory>

namespace tst_saidadomaterial {

// Each slot makes its own rows, and NovoMaterial tags them with a fresh UUID so that no two calls
// share a product description or batch code; the slots share only the database session and the
// signed-in caller.
class TestSaidaDoMaterial : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void segundaSaidaRecusada();
    void saidaVaiComOMaterial_data();
    void saidaVaiComOMaterial();
    void segundosDadosOperatoriosRecusados();

private:
    // Ids of the rows NovoMaterial makes, kept as text to be spliced into JSON bodies and SQL
    // parameters. material stays empty when the material's POST is not answered with 201.
    struct Material {
        QString cirurgia, lote, material;
    };
    // A surgery with one material taken from a batch of 10 packages.
    Material NovoMaterial();
    // Posts an exit of pacotes packages from the material's batch for its surgery; the product id
    // is read back from the batch row instead of being kept in Material.
    StandinHttp::Reply DarSaida(const Material& m, int pacotes);

    PgSession db;
    // Created in initTestCase, which QtTest runs before every other slot, and every request of the
    // helpers goes through it.
    std::unique_ptr<RestCaller> caller;
};

void TestSaidaDoMaterial::initTestCase() {
    caller = std::make_unique<RestCaller>(QStringList{"Centro cirúrgico"});
    // An empty token means the sign-in failed, and the whole case stops here rather than in each
    // slot.
    QVERIFY(!caller->token().isEmpty());
}

TestSaidaDoMaterial::Material TestSaidaDoMaterial::NovoMaterial() {
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Material m;
    m.cirurgia = Rows::Cirurgia(db).pacienteNome(tag).insert();
    const QString produto = Rows::Produto(db).descricao("Lente " + tag).insert();
    // The batch starts at 10 packages, the number saidaVaiComOMaterial counts back to.
    m.lote = Rows::ProdutoEstoque(db, produto).lote("L-" + tag).estoque(10).insert();
    // The material takes quantity 1 of the product; the exit's package count is set separately by
    // DarSaida.
    const auto r = caller->call("POST", "cirurgia_produtos",
                                QString(R"({"cirurgia_id" : %1,"produto_id" : %2,)"
                                        R"("produto_estoque_id" : %3,"quantidade" : 1.00})")
                                    .arg(m.cirurgia, produto, m.lote),
                                {{"Prefer", "return=representation"}});
    // On any other status material stays empty, which segundaSaidaRecusada checks before giving an
    // exit.
    if (r.status == 201)
        m.material = QString::number(jsonOf(r.body).toArray().at(0)["id"].toInteger());
    return m;
}

StandinHttp::Reply TestSaidaDoMaterial::DarSaida(const Material& m, int pacotes) {
    const QString produto =
        db.scalar("select produto_id from produtos_estoque where id = $1", {m.lote});
    return caller->call(
        "POST", "produtos_saida",
        QString(
            R"({"produto_id" : %1,"cirurgia_id" : %2,"cirurgia_produto_id" : %3,)"
            R"("produto_estoque_id" : %4,"quantidade" : %5,"tipo_de_saida" : "Uso em cirurgia"})")
            .arg(produto, m.cirurgia, m.material, m.lote, QString::number(pacotes)),
        {{"Prefer", "return=representation"}});
}

void TestSaidaDoMaterial::segundaSaidaRecusada() {
    const Material m = NovoMaterial();
    QVERIFY(!m.material.isEmpty());
    // The first exit of 2 is stored. The second, for the same material, must get 409, and
    // errorBodyProblem's check of its body against code 23505 must come back empty.
    QCOMPARE(DarSaida(m, 2).status, 201);
    const auto segunda = DarSaida(m, 2);
    QCOMPARE(segunda.status, 409);
    QVERIFY2(errorBodyProblem(segunda.body, "23505").isEmpty(), qPrintable(describe(segunda)));
    // Counting rows confirms the refusal left only the first exit.
    QCOMPARE(db.scalar("select count(*) from produtos_saida where cirurgia_produto_id = $1",
                       {m.material}),
             "1");
}

void TestSaidaDoMaterial::saidaVaiComOMaterial_data() {
    QTest::addColumn<QString>("apagar");
    // fillIn replaces {material} and {cirurgia} with the new rows' ids, so one test body deletes
    // either the material alone or its whole surgery.
    QTest::newRow("the material") << "cirurgia_produtos?id=eq.{material}";
    QTest::newRow("the surgery") << "cirurgias?id=eq.{cirurgia}";
}

void TestSaidaDoMaterial::saidaVaiComOMaterial() {
    QFETCH(QString, apagar);
    const Material m = NovoMaterial();
    QCOMPARE(DarSaida(m, 3).status, 201);
    const QString saldo = "select estoque from produtos_estoque where id = $1";
    // An exit of 3 from the batch of 10 leaves 7.
    QCOMPARE(db.scalar(saldo, {m.lote}), "7");
    const auto r = caller->call(
        "DELETE", fillIn(apagar, {{"material", m.material}, {"cirurgia", m.cirurgia}}));
    // No Prefer header is sent, so a successful DELETE is expected with 204 and no body.
    QCOMPARE(r.status, 204);
    // Both columns are checked so the exit must be gone whichever row was deleted.
    QCOMPARE(db.scalar("select count(*) from produtos_saida where cirurgia_produto_id = $1 or "
                       "cirurgia_id = $2",
                       {m.material, m.cirurgia}),
             "0");
    QCOMPARE(db.scalar(saldo, {m.lote}), "10"); // the packages back in the batch
}

void TestSaidaDoMaterial::segundosDadosOperatoriosRecusados() {
    // The same one-row rule, here on cirurgia_dados: the operative record of a surgery.
    const QString cirurgia = Rows::Cirurgia(db).pacienteNome("Dados operatórios").insert();
    const QString corpo =
        QString(R"({"cirurgia_id" : %1,"descricao_cirurgica" : "x","op_complicacao" : false})")
            .arg(cirurgia);
    QCOMPARE(caller->call("POST", "cirurgia_dados", corpo).status, 201);
    // The identical body posted again must get 409, and the count shows the first row still stands
    // alone.
    QCOMPARE(caller->call("POST", "cirurgia_dados", corpo).status, 409);
    QCOMPARE(db.scalar("select count(*) from cirurgia_dados where cirurgia_id = $1", {cirurgia}),
             "1");
}

VESMA_TEST_GUILESS_MAIN(TestSaidaDoMaterial)

} // namespace tst_saidadomaterial

#include "tst_saidadomaterial.moc"
