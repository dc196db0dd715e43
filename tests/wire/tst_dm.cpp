/*
 * Tests TDM's requests and the datasets and dm:: lists filled from their replies, using a
 * recording server through WireFixture. Creating the DM always reads agendamentos_tipos first, so
 * that read is request(0) and each later call adds one request, except cached procedure tables.
 * createDM replaces the DM built on a fresh server by init, which also sets the token and a
 * re-login hook that only counts its runs. The tests cover request lines and headers, sorting and
 * de-duplication of the lists, failed loads that keep earlier data, the per-table procedure cache
 * and the messages a room-fee delete shows.
 */
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/programadetestes.h"
#include "support/tablecolumn.h"
#include "support/wirefixture.h"

#include <QTest>
#include <functional>
#include <memory>

namespace tst_dm {

namespace {

// Two procedures of table 7: the first fills every typed column, including a long
// tipo_procedimento; the second has a null ordem.
const QByteArray Procedimentos7 =
    R"([{"id":71,"plano_de_saude_tabela_id":7,"descricao":"Consulta","ordem":1,"fator":1.5,)"
    R"("quantidade":1,"valor":250.4,"faturar_guia":true,"codigo_tuss":"10101012",)"
    R"("tipo_procedimento":"Procedimento com um nome bem maior que vinte"},)"
    R"({"id":72,"plano_de_saude_tabela_id":7,"descricao":"Retorno","ordem":null}])";
const QByteArray Procedimentos8 =
    R"([{"id":81,"plano_de_saude_tabela_id":8,"descricao":"Facectomia","ordem":1}])";

} // namespace

class TestDMWire : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void requests_data();
    void requests();
    void appointmentTypesLoadOnCreationOnlyWhenAccepted_data();
    void appointmentTypesLoadOnCreationOnlyWhenAccepted();
    void listsFromReplies();
    void failedLoadsKeepWhatWasLoaded();
    void procedureCacheAsksOncePerTableAndAppends();
    void deletingARoomFeeReportsFailures_data();
    void deletingARoomFeeReportsFailures();

private:
    // Defaults to an empty 200 reply for the appointment types read made at creation.
    void createDM(int status = 200, const QByteArray& body = "[]");

    std::unique_ptr<WireFixture> server;
    // Points at the DM the fixture owns; cleanup clears it before the server goes.
    TDM* dm = nullptr;
    int relogins = 0;
};

void TestDMWire::init() {
    server = std::make_unique<WireFixture>();
    // Every request must then carry "Bearer tok.en".
    signinstate::TOKEN = "tok.en";
    relogins = 0;
    SetReloginHandler([this] { ++relogins; });
}

void TestDMWire::cleanup() {
    dm = nullptr;
    server.reset();
}

void TestDMWire::createDM(int status, const QByteArray& body) {
    dm = &server->criarDM(body, status);
}

void TestDMWire::requests_data() {
    // Each row names a call on the DM, the request line it must send and the Prefer header
    // expected.
    QTest::addColumn<std::function<void(TDM*)>>("call");
    QTest::addColumn<QByteArray>("requestLine");
    QTest::addColumn<QByteArray>("prefer");

    QTest::newRow("price tables") << std::function<void(TDM*)>(&TDM::Get_PlanosDeSaude_DM)
                                  << QByteArray("GET /rest/v1/plano_de_saude_tabelas?select=*,"
                                                "plano_de_saude(id,nome,ativo)&order=id")
                                  << QByteArray("count=exact");
    QTest::newRow("procedures")
        << std::function<void(TDM*)>([](TDM* d) { d->Get_PlanosDeSaudeProcedimentos_DM(7); })
        << QByteArray("GET /rest/v1/plano_de_saude_procedimentos?plano_de_saude_tabela_id=eq.7"
                      "&select=*&order=ordem.nullslast,id")
        << QByteArray("count=exact");
    QTest::newRow("surgery types")
        << std::function<void(TDM*)>(&TDM::GetTipoCirurgiaTaxas)
        << QByteArray("GET /rest/v1/tipo_cirurgia_taxas?select=*&ativo=is.true&order=id")
        << QByteArray("count=exact");
    QTest::newRow("payment types")
        << std::function<void(TDM*)>(&TDM::Get_TipoPagamento)
        << QByteArray("GET /rest/v1/tipo_pagamento?select=*&order=id") << QByteArray("count=exact");
    QTest::newRow("accounts") << std::function<void(TDM*)>(&TDM::Get_ContasRecebimento)
                              << QByteArray("GET /rest/v1/contas_recebimento?select=*&order=id")
                              << QByteArray("count=exact");
    QTest::newRow("doctors") << std::function<void(TDM*)>(&TDM::Get_ListaDeMedicos)
                             << QByteArray("GET /rest/v1/user_roles?role=eq.M%C3%A9dico"
                                           "&select=id,role,user_id(*)&order=id")
                             << QByteArray("count=exact");
    // The delete asks for the deleted row back, while each read asks for an exact count.
    QTest::newRow("room fee deletion")
        << std::function<void(TDM*)>([](TDM* d) { d->ApagarCirurgiaTaxas(5); })
        << QByteArray("DELETE /rest/v1/cirurgia_taxas?id=eq.5")
        << QByteArray("return=representation");
}

void TestDMWire::requests() {
    QFETCH(std::function<void(TDM*)>, call);
    QFETCH(QByteArray, requestLine);
    QFETCH(QByteArray, prefer);

    createDM();
    QCOMPARE(server->request(0).method + ' ' + server->request(0).target,
             "GET /rest/v1/agendamentos_tipos?order=id");
    // Reply for the call under test, so it becomes request(1).
    server->answer(200, "[]");
    call(dm);
    QCOMPARE(server->requests.size(), 2);
    const RecordingServer::Request r = server->request(1);
    QCOMPARE(r.method + ' ' + r.target, requestLine);
    QCOMPARE(r.headers.value("authorization"), "Bearer tok.en");
    QCOMPARE(r.headers.value("prefer"), prefer);
}

void TestDMWire::appointmentTypesLoadOnCreationOnlyWhenAccepted_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<int>("reloginRuns");
    QTest::newRow("200 loads") << 200 << 2 << 0 << 0;
    // A 403 shows one warning and loads no rows, with no re-login.
    QTest::newRow("403 warns and loads nothing") << 403 << 0 << 1 << 0;
    // The failed reply is an error object, not rows: after the re-login nothing is loaded.
    QTest::newRow("401 signs in again and loads nothing") << 401 << 0 << 0 << 1;
}

void TestDMWire::appointmentTypesLoadOnCreationOnlyWhenAccepted() {
    QFETCH(int, status);
    QFETCH(int, rows);
    QFETCH(int, warnings);
    QFETCH(int, reloginRuns);

    // The same two rows are sent whatever the status, so a failing status must keep them out.
    createDM(status, R"([{"id":1,"tipo_procedimento":"b","descricao":"Consulta"},)"
                     R"({"id":2,"tipo_procedimento":"A","descricao":"Exame"}])");
    QCOMPARE(dm->mAgendamentosTipos->recordCount(), rows);
    QCOMPARE(int(Dialogs::takeShown().size()), warnings);
    QCOMPARE(relogins, reloginRuns);
    // The list exists only after an accepted reply.
    QCOMPARE(dm::ListaAgendamentosTipos.has_value(), status == 200);
}

void TestDMWire::listsFromReplies() {
    createDM(200, R"([{"id":1,"tipo_procedimento":"b","descricao":"consulta","cor":null},)"
                  R"({"id":2,"tipo_procedimento":"A","descricao":"Exame"},)"
                  R"({"id":3,"tipo_procedimento":"C","descricao":"Consulta"}])");
    // The table follows tipo_procedimento (case counts); the list ignores case, drops the
    // repeated "Consulta" and starts with the empty entry.
    QCOMPARE(Column(dm->mAgendamentosTipos, "tipo_procedimento"), (QStringList{"A", "C", "b"}));
    QCOMPARE(dm::ListaAgendamentosTipos->items(), (QStringList{"", "consulta", "Exame"}));
    // locate moves the cursor; with rows ordered A, C, b the row with id 1 is third, recNo 2.
    QVERIFY(dm->mAgendamentosTipos->locate("id", 1));
    QVERIFY(dm->mAgendamentosTipos->field("cor").isNull());
    // A column missing from the reply reads as null, like the explicit null in cor.
    QVERIFY(dm->mAgendamentosTipos->field("icone").isNull());
    QCOMPARE(dm->mAgendamentosTipos->recNo(), 2);

    dm->Carregar_ListaDePlanosDeSaude_NoDataSet(
        R"([{"id":11,"descricao":"Tabela 2024","plano_de_saude":{"id":3,"nome":"Unimed"}},)"
        R"({"id":12,"descricao":"Tabela 2024","plano_de_saude":{"id":3,"nome":"Unimed"}},)"
        R"({"id":13,"descricao":"AMB","plano_de_saude":{"id":4,"nome":"Bradesco"}}])");
    // The list joins plan and table as "plan-table", drops duplicates and sorts; the dataset keeps
    // all three rows.
    QCOMPARE(dm::listaPlanosDeSaude->items(), (QStringList{"Bradesco-AMB", "Unimed-Tabela 2024"}));
    QCOMPARE(Column(dm->mPlanosDeSaude, "PlanoETabela"),
             (QStringList{"Bradesco-AMB", "Unimed-Tabela 2024", "Unimed-Tabela 2024"}));
    QVERIFY(dm->mPlanosDeSaude->locate("PlanoETabela", "Bradesco-AMB"));
    QCOMPARE(dm->mPlanosDeSaude->field("plano_de_saude_tabelas_id").asInteger(), 13);
    QCOMPARE(dm->mPlanosDeSaude->field("plano_de_saude_id").asInteger(), 4);
    // A closed table, or a table of a closed plan, is no choice for the booking and surgery
    // dialogs; it stays in the table for the rows that hold it.
    dm->Carregar_ListaDePlanosDeSaude_NoDataSet(
        R"([{"id":11,"descricao":"Tabela 2024","ativo":true,)"
        R"("plano_de_saude":{"id":3,"nome":"Unimed","ativo":true}},)"
        R"({"id":12,"descricao":"Tabela 2019","ativo":false,)"
        R"("plano_de_saude":{"id":3,"nome":"Unimed","ativo":true}},)"
        R"({"id":13,"descricao":"AMB","ativo":true,)"
        R"("plano_de_saude":{"id":4,"nome":"Bradesco","ativo":false}}])");
    // Tables 12 and 13 drop out of the list but can still be located in the dataset.
    QCOMPARE(dm::listaPlanosDeSaude->items(), QStringList{"Unimed-Tabela 2024"});
    QVERIFY(dm->mPlanosDeSaude->locate("plano_de_saude_tabelas_id", 12));
    QVERIFY(dm->mPlanosDeSaude->locate("plano_de_saude_tabelas_id", 13));

    dm->CarregarTipoCirurgiaTaxasNoDataSet(
        R"([{"id":5,"descricao":"Facectomia","valor":1200.1,"ativo":true},)"
        R"({"id":6,"descricao":"Catarata","valor":"80.05","ativo":true}])");
    QCOMPARE(dm::listaCirurgias->items(), (QStringList{"Catarata", "Facectomia"}));
    // After loading the cursor is on the first sorted row, Catarata, whose text "80.05" reads as
    // 8005 cents.
    QCOMPARE(dm->mTipoCirurgiaTaxas->recNo(), 0);
    QCOMPARE(dm->mTipoCirurgiaTaxas->field("valor").asCents(), 8005);
    // Every row gets the action texts Salvar and Apagar.
    QCOMPARE(Column(dm->mTipoCirurgiaTaxas, "salvar"), (QStringList{"Salvar", "Salvar"}));
    QCOMPARE(Column(dm->mTipoCirurgiaTaxas, "apagar"), (QStringList{"Apagar", "Apagar"}));

    dm->CarregarLista_DeMedicosNoDataSet(
        R"([{"id":1,"role":"Médico","user_id":{"id":"u-2","username":"Bruno",)"
        R"("conselho_profissional":"CRM 2"}},)"
        R"({"id":2,"role":"Médico","user_id":{"id":"u-1","username":"Ana"}}])");
    // The list starts with the empty entry, then names sorted; the dataset is ordered by user_id.
    QCOMPARE(dm::listaMedicos->items(), (QStringList{"", "Ana", "Bruno"}));
    QCOMPARE(Column(dm->mListaDeMedicos, "user_id"), (QStringList{"u-1", "u-2"}));
    QVERIFY(dm->mListaDeMedicos->locate("username", "Bruno"));
    QCOMPARE(dm->mListaDeMedicos->field("conselho_profissional").asString(), "CRM 2");
    dm->CarregarLista_DeMedicosNoDataSet("[]");
    // An empty reply leaves only the empty entry.
    QCOMPARE(dm::listaMedicos->items(), QStringList{""});
    QVERIFY(dm->mListaDeMedicos->isEmpty());
}

void TestDMWire::failedLoadsKeepWhatWasLoaded() {
    createDM();
    server->answer(200, R"([{"id":5,"descricao":"Facectomia","valor":10}])");
    dm->GetTipoCirurgiaTaxas();
    server->answer(200, R"([{"id":1,"descricao":"Pix","taxa02_valor":1.99,"pode_dividir":true}])");
    dm->Get_TipoPagamento();
    server->answer(200, R"([{"id":1,"user_id":{"id":"u-1","username":"Ana"}}])");
    dm->Get_ListaDeMedicos();
    QVERIFY(Dialogs::takeShown().isEmpty());

    // Surgery types and payment types fail silently; the doctors' failure is the only one shown,
    // with its status code.
    server->answer(500, "boom");
    dm->GetTipoCirurgiaTaxas();
    server->answer(503, "");
    dm->Get_TipoPagamento();
    QVERIFY(Dialogs::takeShown().isEmpty());
    server->answer(500, "boom");
    dm->Get_ListaDeMedicos();
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.at(0).text.contains("Código do erro: 500"));

    QCOMPARE(Column(dm->mTipoCirurgiaTaxas, "descricao"), QStringList{"Facectomia"});
    QCOMPARE(dm::listaCirurgias->items(), QStringList{"Facectomia"});
    // The earlier payment row survives: 1.99 reads as 199 cents.
    QCOMPARE(dm->mTipoPagamento->record(0).asCents("taxa02_valor"), 199);
    QVERIFY(dm->mTipoPagamento->record(0).asBoolean("pode_dividir"));
    QCOMPARE(dm::listaMedicos->items(), (QStringList{"", "Ana"}));
    // Accounts were never asked for, so that list has no value.
    QVERIFY(!dm::listaContasRecebimento.has_value());
}

void TestDMWire::procedureCacheAsksOncePerTableAndAppends() {
    createDM();
    server->answer(200, Procedimentos7);
    dm->Get_PlanosDeSaudeProcedimentos_DM(7);
    dm->Get_PlanosDeSaudeProcedimentos_DM(7);
    // Two requests: creation plus one for table 7; the second call is answered from the cache.
    QCOMPARE(server->requests.size(), 2);

    server->answer(200, Procedimentos8);
    dm->Get_PlanosDeSaudeProcedimentos_DM(8);
    QCOMPARE(server->requests.size(), 3);
    // Table 8's row is appended to table 7's two.
    QCOMPARE(dm->mProcedimentos->recordCount(), 3);
    QCOMPARE(dm::IdDasTabelasDoProcedimentosNoDataSet, (QList<int>{7, 8}));

    dm->Filtrar_Procedimentos(7);
    QCOMPARE(Column(dm->mProcedimentos, "descricao"), (QStringList{"Consulta", "Retorno"}));
    QCOMPARE(dm->mProcedimentos->recNo(), 0);
    // Text is kept whole, whatever its length.
    QCOMPARE(dm->mProcedimentos->field("tipo_procedimento").asString(),
             "Procedimento com um nome bem maior que vinte");
    // The reply's 250.4 reads as 25040 cents.
    QCOMPARE(dm->mProcedimentos->field("valor").asCents(), 25040);
    QCOMPARE(dm->mProcedimentos->field("fator").asFloat(), 1.5);
    // Every procedure row gets "+" in the adicionar column.
    QCOMPARE(dm->mProcedimentos->field("adicionar").asString(), "+");
    QVERIFY(dm->mProcedimentos->field("faturar_guia").asBoolean());
    dm->Filtrar_Procedimentos(8);
    QCOMPARE(Column(dm->mProcedimentos, "descricao"), QStringList{"Facectomia"});

    // A table without procedures, or one whose request failed, is asked again next time.
    server->answer(200, "[]");
    dm->Get_PlanosDeSaudeProcedimentos_DM(9);
    server->answer(500, "");
    dm->Get_PlanosDeSaudeProcedimentos_DM(9);
    // Only the failed request shows a message; the empty reply shows none.
    QCOMPARE(Dialogs::takeShown().size(), 1);
    server->answer(200, R"([{"id":91,"plano_de_saude_tabela_id":9,"descricao":"Laser"}])");
    dm->Get_PlanosDeSaudeProcedimentos_DM(9);
    // Both earlier attempts for table 9 were not cached, so a third request is sent: six in all.
    QCOMPARE(server->requests.size(), 6);
    dm->Filtrar_Procedimentos(9);
    QCOMPARE(Column(dm->mProcedimentos, "descricao"), QStringList{"Laser"});
    dm->mProcedimentos->clearFilter();
    // With the filter cleared all four cached procedures remain.
    QCOMPARE(dm->mProcedimentos->recordCount(), 4);
}

void TestDMWire::deletingARoomFeeReportsFailures_data() {
    QTest::addColumn<int>("status");
    // shown is the expected start of the one message; empty means no message at all.
    QTest::addColumn<QString>("shown");
    QTest::newRow("200") << 200 << "";
    QTest::newRow("204") << 204 << "";
    QTest::newRow("400") << 400 << "Erro ao excluir registro.5";
    QTest::newRow("403") << 403 << "Desculpe, você não possui";
    QTest::newRow("409") << 409 << "Não é possível apagar o registro porque há dados associados";
    QTest::newRow("500") << 500 << "Erro inesperado. Informe o administrador.";
}

void TestDMWire::deletingARoomFeeReportsFailures() {
    QFETCH(int, status);
    QFETCH(QString, shown);

    createDM();
    server->answer(status, "[]");
    dm->ApagarCirurgiaTaxas(5);
    const QList<Dialogs::Shown> texts = Dialogs::takeShown();
    if (shown.isEmpty()) {
        QVERIFY(texts.isEmpty());
    } else {
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.at(0).text.startsWith(shown), qPrintable(texts.at(0).text));
    }
    // None of these statuses runs the re-login.
    QCOMPARE(relogins, 0);
}

VESMA_TEST_MAIN(TestDMWire)

} // namespace tst_dm

#include "tst_dm.moc"
