// An account the clinic has granted nothing, or one set inactive, learns nothing from a refused
// write: booking a busy room or a free one, recording an entry of a product that exists or of
// one that does not, naming a register's row as one that exists or as a new one, the answer is
// the same 403, and nothing is stored. Every trigger that runs with its owner's rights before a
// write is checked refuses such a caller first.
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QTest>
#include <QUuid>

#include <memory>

namespace tst_schema_sempapel {

class TestSchemaSemPapel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mesmaRecusa_data();
    void mesmaRecusa();
    void gatilhosComDireitosDoDonoVemDepoisDoAcesso();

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
    ids["nome"] = "Nome " + ids["sala"];
    for (const char* tabela :
         {"produtos", "tipo_pagamento", "contas_recebimento", "tipo_cirurgia_taxas"})
        db.exec(QString("insert into %1 (descricao) values ($1)").arg(tabela), {ids["nome"]});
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
    // The registers whose names are unique: a taken name would answer 409.
    for (const char* tabela :
         {"produtos", "tipo_pagamento", "contas_recebimento", "tipo_cirurgia_taxas"}) {
        QTest::newRow(qPrintable(QString("%1: name taken or free").arg(tabela)))
            << tabela << R"({"descricao":"{nome}"})"
            << R"({"descricao":"{nome} livre"})"
            << QString("select count(*) - 1 from %1 where descricao like '{nome}%'").arg(tabela);
    }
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

// A trigger with its owner's rights that runs before an insert or update reads rows the caller
// may not: on its table "acesso_da_equipe" must come first (triggers of one event fire in the
// order of their names).
void TestSchemaSemPapel::gatilhosComDireitosDoDonoVemDepoisDoAcesso() {
    const auto r = db.exec(
        "select t.tgrelid::regclass::text || ': ' || t.tgname from pg_trigger t "
        "join pg_proc p on p.oid = t.tgfoid "
        "join pg_class c on c.oid = t.tgrelid join pg_namespace n on n.oid = c.relnamespace "
        "where n.nspname = 'public' and not t.tgisinternal and p.prosecdef "
        "and (t.tgtype & 2) <> 0 and (t.tgtype & (4 | 16)) <> 0 "
        "and not exists (select from pg_trigger a where a.tgrelid = t.tgrelid "
        "and a.tgname = 'acesso_da_equipe' and a.tgname < t.tgname "
        "and (a.tgtype & (4 | 16)) = (a.tgtype & (4 | 16)) | (t.tgtype & (4 | 16))) "
        "order by 1");
    QVERIFY2(r.ok, qPrintable(r.error));
    QStringList semAcesso;
    for (const QStringList& row : r.rows)
        semAcesso << row.value(0);
    QCOMPARE(semAcesso, QStringList());
}

VESMA_TEST_GUILESS_MAIN(TestSchemaSemPapel)

} // namespace tst_schema_sempapel

#include "tst_schema_sempapel.moc"
