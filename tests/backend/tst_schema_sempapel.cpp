// An account the clinic has granted nothing, or one set inactive, learns nothing from a refused
// write: booking a busy room or a free one, recording an entry of a product that exists or of
// one that does not, the answer is the same 403, and nothing is stored.
#include "support/pgsession.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QTest>
#include <QUuid>

#include <memory>

class TestSchemaSemPapel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mesmaRecusa_data();
    void mesmaRecusa();

private:
    PgSession db;
    std::unique_ptr<RestCaller> semPapel;
    std::unique_ptr<RestCaller> inativo;
    QHash<QString, QString> ids;
};

void TestSchemaSemPapel::initTestCase() {
    semPapel = std::make_unique<RestCaller>(QStringList{});
    inativo = std::make_unique<RestCaller>(QStringList{"Centro cirúrgico"});
    QVERIFY(!semPapel->token().isEmpty() && !inativo->token().isEmpty());
    db.exec("update users set ativo = false where id = $1", {inativo->id()});
    ids["sala"] = "Sala " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    db.exec("insert into cirurgias (horario, sala, duracao) values ('2031-08-01 08:00-3', $1, 60)",
            {ids["sala"]});
    ids["produto"] = Rows::Produto(db).descricao("Sem papel " + ids["sala"]).ativo(false).insert();
    // An id past every product's.
    ids["ausente"] = db.scalar("select coalesce(max(id), 0) + 1000000 from produtos");
}

// Each pair of requests must be answered alike: the first finds something, the second nothing.
void TestSchemaSemPapel::mesmaRecusa_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("encontra");
    QTest::addColumn<QString>("naoEncontra");
    QTest::addColumn<QString>("gravadas"); // how many rows either would have stored
    QTest::newRow("room busy or free")
        << "cirurgias"
        << R"({"horario":"2031-08-01 08:30-3","sala":"{sala}","duracao":30})"
        << R"({"horario":"2031-08-01 10:00-3","sala":"{sala}","duracao":30})"
        << "select count(*) - 1 from cirurgias where sala = '{sala}'";
    QTest::newRow("product present or absent")
        << "produtos_entrada"
        << R"({"produto_id":{produto},"lote":"X","quantidade":5})"
        << R"({"produto_id":{ausente},"lote":"X","quantidade":5})"
        << "select count(*) from produtos_estoque where produto_id in ({produto}, {ausente})";
}

void TestSchemaSemPapel::mesmaRecusa() {
    QFETCH(QString, tabela);
    QFETCH(QString, encontra);
    QFETCH(QString, naoEncontra);
    QFETCH(QString, gravadas);
    for (const RestCaller* quem : {semPapel.get(), inativo.get()}) {
        const auto primeira = quem->call("POST", tabela, fillIn(encontra, ids));
        const auto segunda = quem->call("POST", tabela, fillIn(naoEncontra, ids));
        QVERIFY2(primeira.status == 403, qPrintable(describe(primeira)));
        QCOMPARE(errorBodyProblem(primeira.body, "42501"), QString());
        QCOMPARE(segunda.status, primeira.status);
        QCOMPARE(segunda.body, primeira.body);
        QCOMPARE(db.scalar(fillIn(gravadas, ids)), QString("0"));
    }
}

QTEST_GUILESS_MAIN(TestSchemaSemPapel)
#include "tst_schema_sempapel.moc"
