#include "core/dm.h"
#include "core/getresterror.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/pgsession.h"
#include "support/standinhttp.h"
#include "support/tablecolumn.h"

#include <QTest>
#include <QUuid>

// The data module against the stand-in, with rows of its own (names carry a unique suffix, as
// other tests share the database).
class TestDM : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void loadsEveryList();
    void procedureCacheAppendsEachTableOnce();
    void deletesARoomFee();

private:
    QString id(const QString& sql, const QStringList& params = {}) {
        return db.scalar(sql, params);
    }

    PgSession db;
    QString suffix;
    int relogins = 0;
};

void TestDM::initTestCase() {
    const StandinHttp http;
    if (!http.available())
        QSKIP("the stand-in is not built");
    suffix = QUuid::createUuid().toString(QUuid::Id128).left(10);
    signinstate::API_KEY = QString::fromLatin1(http.anonKey());
    signinstate::CONFIG_URL = QString::fromLatin1(http.baseUrl());
    signinstate::TOKEN = http.newSignedInAccount("Recepção " + suffix, {"Recepção"}).token;
    QVERIFY(!signinstate::TOKEN.isEmpty());
    Dialogs::setTestMode(true);
    SetReloginHandler([this] { ++relogins; });
}

void TestDM::cleanupTestCase() {
    SetReloginHandler({});
    Dialogs::setTestMode(false);
}

void TestDM::loadsEveryList() {
    db.exec("INSERT INTO agendamentos_tipos (tipo_procedimento, cor, descricao, ordem) "
            "VALUES ($1, '$00FEFEFE', $2, 1)",
            {"Consulta " + suffix, "Tipo " + suffix});
    const QString plano =
        id("INSERT INTO plano_de_saude (nome) VALUES ($1) RETURNING id", {"Plano " + suffix});
    const QString tabela = id("INSERT INTO plano_de_saude_tabelas (plano_de_saude_id, descricao) "
                              "VALUES ($1, 'Tabela A') RETURNING id",
                              {plano});
    db.exec("INSERT INTO tipo_cirurgia_taxas (descricao, valor, ativo) VALUES "
            "($1, 1234.56, true), ($2, 10, false)",
            {"Cirurgia " + suffix, "Inativa " + suffix});
    db.exec("INSERT INTO tipo_pagamento (descricao, taxa01_percentual, taxa02_valor, pode_dividir) "
            "VALUES ($1, 3.5, 2.50, true)",
            {"Pagamento " + suffix});
    db.exec("INSERT INTO contas_recebimento (descricao) VALUES ($1)", {"Conta " + suffix});
    const QString medico = db.createUser("Dra Médica " + suffix, {"Médico"});
    db.exec("UPDATE users SET conselho_profissional = $2 WHERE id = $1", {medico, "CRM " + suffix});

    TDM dm;
    QVERIFY(dm.mAgendamentosTipos->locate("descricao", "Tipo " + suffix));
    QCOMPARE(dm.mAgendamentosTipos->field("cor").asString(), "$00FEFEFE");
    QCOMPARE(dm::ListaAgendamentosTipos->at(0), QString());
    QVERIFY(dm::ListaAgendamentosTipos->indexOf("Tipo " + suffix) > 0);

    dm.Get_PlanosDeSaude_DM();
    const QString planoETabela = "Plano " + suffix + "-Tabela A";
    QVERIFY(dm::listaPlanosDeSaude->indexOf(planoETabela) >= 0);
    QVERIFY(dm.mPlanosDeSaude->locate("PlanoETabela", planoETabela));
    QCOMPARE(dm.mPlanosDeSaude->field("plano_de_saude_tabelas_id").asString(), tabela);
    QCOMPARE(dm.mPlanosDeSaude->field("plano_de_saude_id").asString(), plano);

    dm.GetTipoCirurgiaTaxas();
    QVERIFY(dm.mTipoCirurgiaTaxas->locate("descricao", "Cirurgia " + suffix));
    QCOMPARE(dm.mTipoCirurgiaTaxas->field("valor").asCents(), 123456);
    QVERIFY(!Column(dm.mTipoCirurgiaTaxas, "descricao").contains("Inativa " + suffix));
    QVERIFY(dm::listaCirurgias->indexOf("Cirurgia " + suffix) >= 0);

    dm.Get_TipoPagamento();
    QVERIFY(dm.mTipoPagamento->locate("descricao", "Pagamento " + suffix));
    QCOMPARE(dm.mTipoPagamento->field("taxa02_valor").asCents(), 250);
    QCOMPARE(dm.mTipoPagamento->field("taxa01_percentual").asFloat(), 3.5);
    QVERIFY(dm.mTipoPagamento->field("pode_dividir").asBoolean());
    QVERIFY(dm::listaTiposPagamentos->indexOf("Pagamento " + suffix) >= 0);

    dm.Get_ContasRecebimento();
    QVERIFY(dm.mContasRecebimento->locate("descricao", "Conta " + suffix));
    QVERIFY(dm::listaContasRecebimento->indexOf("Conta " + suffix) >= 0);

    dm.Get_ListaDeMedicos();
    QVERIFY(dm.mListaDeMedicos->locate("username", "Dra Médica " + suffix));
    QCOMPARE(dm.mListaDeMedicos->field("user_id").asString(), medico);
    QCOMPARE(dm.mListaDeMedicos->field("conselho_profissional").asString(), "CRM " + suffix);
    QCOMPARE(dm::listaMedicos->at(0), QString());
    QVERIFY(dm::listaMedicos->indexOf("Dra Médica " + suffix) > 0);

    QCOMPARE(Dialogs::takeShown().size(), 0);
    QCOMPARE(relogins, 0);
}

void TestDM::procedureCacheAppendsEachTableOnce() {
    const QString plano =
        id("INSERT INTO plano_de_saude (nome) VALUES ($1) RETURNING id", {"Plano P " + suffix});
    const auto novaTabela = [&](const QString& descricao) {
        return id("INSERT INTO plano_de_saude_tabelas (plano_de_saude_id, descricao) "
                  "VALUES ($1, $2) RETURNING id",
                  {plano, descricao});
    };
    const QString t1 = novaTabela("T1");
    const QString t2 = novaTabela("T2");
    db.exec("INSERT INTO plano_de_saude_procedimentos (plano_de_saude_tabela_id, descricao, ordem, "
            "valor, quantidade) VALUES ($1, 'Sem ordem', null, 1, 1), ($1, 'Segundo', 2, 1, 1), "
            "($1, 'Primeiro', 1, 99.9, 2), ($2, 'Da T2', 1, 5, 1)",
            {t1, t2});

    TDM dm;
    dm.Get_PlanosDeSaudeProcedimentos_DM(t1.toInt());
    dm.Filtrar_Procedimentos(t1.toInt());
    QCOMPARE(Column(dm.mProcedimentos, "descricao"),
             (QStringList{"Primeiro", "Segundo", "Sem ordem"}));
    QCOMPARE(dm.mProcedimentos->field("valor").asCents(), 9990);
    QCOMPARE(dm.mProcedimentos->field("quantidade").asInteger(), 2);

    // Asked again, the table is not fetched: a row added since does not show up.
    db.exec("INSERT INTO plano_de_saude_procedimentos (plano_de_saude_tabela_id, descricao) "
            "VALUES ($1, 'Tardio')",
            {t1});
    dm.Get_PlanosDeSaudeProcedimentos_DM(t1.toInt());
    dm.Get_PlanosDeSaudeProcedimentos_DM(t2.toInt());
    dm.Filtrar_Procedimentos(t1.toInt());
    QCOMPARE(dm.mProcedimentos->recordCount(), 3);
    dm.Filtrar_Procedimentos(t2.toInt());
    QCOMPARE(Column(dm.mProcedimentos, "descricao"), QStringList{"Da T2"});
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

void TestDM::deletesARoomFee() {
    const QString cirurgia = id("INSERT INTO cirurgias (horario, paciente_nome) "
                                "VALUES (now(), $1) RETURNING id",
                                {"Paciente " + suffix});
    const auto novaTaxa = [&] {
        return id("INSERT INTO cirurgia_taxas (cirurgia_id, descricao, valor) "
                  "VALUES ($1, 'Taxa', 10) RETURNING id",
                  {cirurgia});
    };
    const auto existe = [&](const QString& taxa) {
        return db.scalar("SELECT count(*) FROM cirurgia_taxas WHERE id = $1", {taxa}) == "1";
    };
    const QString taxa = novaTaxa();
    const QString recusada = novaTaxa();

    TDM dm;
    dm.ApagarCirurgiaTaxas(taxa.toLongLong());
    QVERIFY(!existe(taxa));
    QCOMPARE(Dialogs::takeShown().size(), 0);

    // A refused token is no longer passed over in silence: the user is asked to sign in again.
    const QString token = signinstate::TOKEN;
    signinstate::TOKEN = "not-a-token";
    dm.ApagarCirurgiaTaxas(recusada.toLongLong());
    signinstate::TOKEN = token;
    QVERIFY(existe(recusada));
    QCOMPARE(relogins, 1);
}

QTEST_MAIN(TestDM)
#include "tst_dm.moc"
