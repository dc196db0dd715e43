#include "core/dm.h"
#include "core/getresterror.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinhttp.h"
#include "support/tablecolumn.h"

#include <QTest>
#include <QUuid>

namespace tst_dm {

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
    // The token comes from a new account with the "Recepção" role, and the module reads it from
    // signinstate for every call.
    signinstate::TOKEN = http.newSignedInAccount("Recepção " + suffix, {"Recepção"}).token;
    QVERIFY(!signinstate::TOKEN.isEmpty());
    // In test mode dialogs are recorded rather than shown, and Dialogs::takeShown() returns them.
    Dialogs::setTestMode(true);
    // Counts calls instead of prompting. Every case expects 0 until deletesARoomFee sends a bad
    // token.
    SetReloginHandler([this] { ++relogins; });
}

void TestDM::cleanupTestCase() {
    SetReloginHandler({});
    Dialogs::setTestMode(false);
}

void TestDM::loadsEveryList() {
    Rows::AgendamentoTipo(db)
        .tipoProcedimento("Consulta " + suffix)
        .cor("$00FEFEFE")
        .descricao("Tipo " + suffix)
        .ordem(1)
        .insert();
    const QString plano = Rows::PlanoDeSaude(db).nome("Plano " + suffix).insert();
    const QString tabela = Rows::PlanoDeSaudeTabela(db, plano).descricao("Tabela A").insert();
    Rows::TipoCirurgiaTaxa(db)
        .descricao("Cirurgia " + suffix)
        .valor("1234.56")
        .ativo(true)
        .insert();
    // The inactive fee must not reach the module's fee list.
    Rows::TipoCirurgiaTaxa(db).descricao("Inativa " + suffix).valor("10").ativo(false).insert();
    Rows::TipoPagamento(db)
        .descricao("Pagamento " + suffix)
        .taxa01Percentual("3.5")
        .taxa02Valor("2.50")
        .podeDividir(true)
        .insert();
    Rows::ContaRecebimento(db).descricao("Conta " + suffix).insert();
    const QString medico = db.createUser("Dra Médica " + suffix, {"Médico"});
    // createUser takes only name and roles, so the council number is set by a separate update.
    db.exec("UPDATE users SET conselho_profissional = $2 WHERE id = $1", {medico, "CRM " + suffix});

    TDM dm;
    // A run gets them with the sign-in's reads; the module reads them on its own here.
    dm.Get_AgendamentosTipos();
    QVERIFY(dm.mAgendamentosTipos->locate("descricao", "Tipo " + suffix));
    QCOMPARE(dm.mAgendamentosTipos->field("cor").asString(), "$00FEFEFE");
    // The lists start with an empty entry, so a planted name must sit at an index above 0.
    QCOMPARE(dm::ListaAgendamentosTipos->at(0), QString());
    QVERIFY(dm::ListaAgendamentosTipos->indexOf("Tipo " + suffix) > 0);

    dm.Get_PlanosDeSaude_DM();
    // The module joins plan and table names with a hyphen, e.g. "Plano <suffix>-Tabela A".
    const QString planoETabela = "Plano " + suffix + "-Tabela A";
    QVERIFY(dm::listaPlanosDeSaude->indexOf(planoETabela) >= 0);
    QVERIFY(dm.mPlanosDeSaude->locate("PlanoETabela", planoETabela));
    QCOMPARE(dm.mPlanosDeSaude->field("plano_de_saude_tabelas_id").asString(), tabela);
    QCOMPARE(dm.mPlanosDeSaude->field("plano_de_saude_id").asString(), plano);

    dm.GetTipoCirurgiaTaxas();
    QVERIFY(dm.mTipoCirurgiaTaxas->locate("descricao", "Cirurgia " + suffix));
    // Read as cents: 1234.56 becomes 123456.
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

// Checks that procedures are ordered by ordem, that each table is fetched only once, and that
// filtering picks one table from the shared cache.
void TestDM::procedureCacheAppendsEachTableOnce() {
    const QString plano = Rows::PlanoDeSaude(db).nome("Plano P " + suffix).insert();
    const QString t1 = Rows::PlanoDeSaudeTabela(db, plano).descricao("T1").insert();
    const QString t2 = Rows::PlanoDeSaudeTabela(db, plano).descricao("T2").insert();
    const auto procedimento = [&](const QString& tabela, const QString& descricao) {
        return Rows::PlanoDeSaudeProcedimento(db).planoDeSaudeTabelaId(tabela).descricao(descricao);
    };
    // Without ordem this row sorts after those with 1 and 2.
    procedimento(t1, "Sem ordem").valor("1").quantidade("1").insert();
    procedimento(t1, "Segundo").ordem(2).valor("1").quantidade("1").insert();
    procedimento(t1, "Primeiro").ordem(1).valor("99.9").quantidade("2").insert();
    procedimento(t2, "Da T2").ordem(1).valor("5").quantidade("1").insert();

    TDM dm;
    dm.Get_PlanosDeSaudeProcedimentos_DM(t1.toInt());
    dm.Filtrar_Procedimentos(t1.toInt());
    QCOMPARE(Column(dm.mProcedimentos, "descricao"),
             (QStringList{"Primeiro", "Segundo", "Sem ordem"}));
    // After filtering, the current record is the first row, "Primeiro": 99.9 becomes 9990 cents
    // and the quantity is 2.
    QCOMPARE(dm.mProcedimentos->field("valor").asCents(), 9990);
    QCOMPARE(dm.mProcedimentos->field("quantidade").asInteger(), 2);

    // Asked again, the table is not fetched: a row added since does not show up.
    procedimento(t1, "Tardio").insert();
    dm.Get_PlanosDeSaudeProcedimentos_DM(t1.toInt());
    // t2 is fetched for the first time and appended beside t1's three cached rows.
    dm.Get_PlanosDeSaudeProcedimentos_DM(t2.toInt());
    dm.Filtrar_Procedimentos(t1.toInt());
    QCOMPARE(dm.mProcedimentos->recordCount(), 3);
    dm.Filtrar_Procedimentos(t2.toInt());
    // Filtering t2 shows only its row, so both tables share the cache and are told apart by the
    // filter.
    QCOMPARE(Column(dm.mProcedimentos, "descricao"), QStringList{"Da T2"});
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

void TestDM::deletesARoomFee() {
    const QString cirurgia = Rows::Cirurgia(db).pacienteNome("Paciente " + suffix).insert();
    const auto novaTaxa = [&] {
        return Rows::CirurgiaTaxa(db, cirurgia).descricao("Taxa").valor("10").insert();
    };
    const auto existe = [&](const QString& taxa) {
        return db.scalar("SELECT count(*) FROM cirurgia_taxas WHERE id = $1", {taxa}) == "1";
    };
    const QString taxa = novaTaxa();
    // The second fee is kept for the delete that runs with a bad token.
    const QString recusada = novaTaxa();

    TDM dm;
    dm.ApagarCirurgiaTaxas(taxa.toLongLong());
    QVERIFY(!existe(taxa));
    QCOMPARE(Dialogs::takeShown().size(), 0);

    // A refused token is no longer passed over in silence: the user is asked to sign in again.
    const QString token = signinstate::TOKEN;
    // The token is restored right after the call, so the checks below and later code use a valid
    // one again.
    signinstate::TOKEN = "not-a-token";
    dm.ApagarCirurgiaTaxas(recusada.toLongLong());
    signinstate::TOKEN = token;
    QVERIFY(existe(recusada));
    // Exactly one relogin prompt, and the fee is still stored.
    QCOMPARE(relogins, 1);
}

VESMA_TEST_MAIN(TestDM)

} // namespace tst_dm

#include "tst_dm.moc"
