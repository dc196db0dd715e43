// A clinic's database made before the rules for rows two desks edit, holding the demo data, is
// brought up to date: the later migrations apply over its rows, and it ends as a new database
// with the same data does, its paid rows still paid and locked.
#include "support/demobackend.h"
#include "support/programadetestes.h"
#include "support/standinhttp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace tst_schema_atualizacao {

namespace {

// What the demo data holds of paid rows and dated records, one part per table.
const QString Resumo = R"(
    select concat_ws(' / ',
        (select count(*) filter (where repasse_pago) || ' paid of ' || count(*)
           from cirurgia_pagamento),
        (select count(*) filter (where repasse_pago) || ' paid of ' || count(*)
           from cirurgia_repasse),
        (select count(*) filter (where taxa_paga) || ' paid of ' || count(*) from cirurgia_taxas),
        (select count(*) filter (where pago) || ' paid of ' || count(*) from reembolsos),
        (select count(*) filter (where r.data_consulta = g.date) || ' dated of ' || count(*)
           from prontuario r join agendamentos g on g.id = r.agendamento_id))
)";

} // namespace

class TestSchemaAtualizacao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mesmosDadosQueUmBancoNovo();
    void pagoSegueTravado();

private:
    std::unique_ptr<DemoBackend> atualizado;
    std::unique_ptr<DemoBackend> novo;
};

void TestSchemaAtualizacao::initTestCase() {
    atualizado = std::make_unique<DemoBackend>("260_versao_produtos.sql");
    QVERIFY2(atualizado->ready(), qPrintable(atualizado->error()));
    novo = std::make_unique<DemoBackend>();
    QVERIFY2(novo->ready(), qPrintable(novo->error()));
}

void TestSchemaAtualizacao::mesmosDadosQueUmBancoNovo() {
    const QString resumo = atualizado->scalar(Resumo);
    QVERIFY2(!resumo.isEmpty() && !resumo.startsWith("0 paid"), qPrintable(resumo));
    QCOMPARE(resumo, novo->scalar(Resumo));
}

// A paid payment of the demo data refuses a change of its deduction from a signed-in desk, and
// takes a remark with the version it carries (0: the rows were there before their versions).
void TestSchemaAtualizacao::pagoSegueTravado() {
    const QString id = atualizado->scalar(
        "select id from cirurgia_pagamento where repasse_pago order by id limit 1");
    QVERIFY(!id.isEmpty());
    const StandinHttp http(atualizado->url().toUtf8(), atualizado->anonKey().toUtf8());
    const QString token = http.signIn("admin@clinica.local", DemoBackend::senha());
    QVERIFY(!token.isEmpty());
    const QByteArray linha = "/rest/v1/cirurgia_pagamento?id=eq." + id.toUtf8() + "&versao=eq.0";
    const StandinHttp::Headers prefer = {{"Prefer", "return=representation"}};
    auto resposta =
        http.withToken("PATCH", linha, token, R"({"repasse_pago":false,"deducao":1.00})", prefer);
    QCOMPARE(resposta.status, 403);
    resposta = http.withToken("PATCH", linha, token, R"({"observacoes":"Conferido"})", prefer);
    QCOMPARE(resposta.status, 200);
    QCOMPARE(resposta.json().array().size(), 1);
    QCOMPARE(atualizado->scalar("select repasse_pago::text || versao from cirurgia_pagamento "
                                "where id = " +
                                id),
             QString("true1"));
}

VESMA_TEST_GUILESS_MAIN(TestSchemaAtualizacao)

} // namespace tst_schema_atualizacao

#include "tst_schema_atualizacao.moc"
