// Bringing the local price tables and procedures up to date, against a recording back end: only
// what changed is asked for, and rows the back end no longer has leave the file.
#include "core/getatualizarplanosdesaude.h"
#include "core/getcopiarplanosdesaude.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/bancolocal.h"
#include "support/programadetestes.h"
#include "support/servidorcomteto.h"

#include <QTest>
#include <memory>

namespace tst_getatualizarplanosdesaude {

namespace {

// Older, Newest and Later run in that order in time. After copiarQuatro, Newest is the newest
// local updated_at. The changed-rows query expected at 210 uses Newest's local time, without its
// offset.
const QString Newest = "2024-05-10T17:30:00-03:00";
const QString Older = "2024-05-09T08:00:00-03:00";
const QString Later = "2024-05-11T09:00:00-03:00";

// Builds one price-table row of plan 1 as JSON. The text is put in without escaping, so descricao
// and updatedAt must hold no quotes.
QByteArray tabela(int id, const QString& descricao, const QString& updatedAt) {
    return QString(R"({"id":%1,"plano_de_saude_id":1,"descricao":"%2","ativo":true,)"
                   R"("updated_at":"%3"})")
        .arg(id)
        .arg(descricao, updatedAt)
        .toUtf8();
}

// The back end's summary of price table 7's procedures.
QByteArray resumo(int count, const QString& updatedAt) {
    // The summary names table 7 alone. A table missing from a summary is how the "moved to another
    // table" case tells that its procedures are gone.
    return QString(R"([{"plano_de_saude_tabela_id":7,"count":%1,"updated_at":"%2"}])")
        .arg(count)
        .arg(updatedAt)
        .toUtf8();
}

// Builds one procedure row of table 7. The "moved" case rewrites ":7," to ":8,", which only hits
// the table field because that row's id is 2, not 7.
QByteArray procedimento(int id, const QString& descricao, const QString& updatedAt) {
    return QString(R"({"id":%1,"plano_de_saude_tabela_id":7,"descricao":"%2",)"
                   R"("faturar_guia":true,"updated_at":"%3"})")
        .arg(id)
        .arg(descricao, updatedAt)
        .toUtf8();
}

// This is the target for procedures of table 7 asked for whole. Those requests append
// "&order=id.asc", as built at 151.
const QByteArray Tabela7 = "/rest/v1/plano_de_saude_procedimentos?plano_de_saude_tabela_id=eq.7";

} // namespace

// init gives each test slot a fresh local file and recording server, so queued answers and
// recorded requests never carry over between slots.
class TestGetAtualizarPlanosDeSaude : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void priceTablesAsTheBackEndHasThem();
    void plansWithTheirTablesInOneRequest();
    void proceduresAskOnlyForWhatChanged_data();
    void proceduresAskOnlyForWhatChanged();
    void emptyFileGetsTheFullCopy();
    void failedPageKeepsEveryRow();

private:
    // Procedures 1 to 4 of price table 7 held locally, 4 the newest.
    void copiarQuatro();
    // The rows come back as "id|table|descricao" strings ordered by id, so they can be compared
    // with QCOMPARE against literal lists.
    QStringList procedimentos() const {
        return banco->linhas("select id, plano_de_saude_tabela_id, descricao from "
                             "plano_de_saude_procedimentos order by id");
    }
    std::unique_ptr<BancoLocal> banco;
};

void TestGetAtualizarPlanosDeSaude::init() {
    banco = std::make_unique<BancoLocal>();
}

void TestGetAtualizarPlanosDeSaude::cleanup() {
    banco.reset();
}

// Splices two arrays into one: mid(1) drops the second array's "[" and chopped(1) drops the first
// one's "]". Answers are served in queue order, so the copy must ask for procedures first and the
// summary second. Clearing requests afterwards lets callers count only their own.
void TestGetAtualizarPlanosDeSaude::copiarQuatro() {
    banco->server->answer(200, "[" + BancoLocal::procedimentos(1, 3, Older).mid(1).chopped(1) +
                                   "," + BancoLocal::procedimentos(4, 1, Newest).mid(1));
    banco->server->answer(200, resumo(4, Newest));
    QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());
    banco->server->requests.clear();
}

// A full copy first, then an update. The update must replace the file's contents, so table 5,
// absent from the reply, is expected to vanish.
void TestGetAtualizarPlanosDeSaude::priceTablesAsTheBackEndHasThem() {
    RecordingServer& server = *banco->server;
    server.answer(200, "[" + tabela(5, "Tabela 2025", Older) + "," +
                           tabela(6, "Tabela 2026", Newest) + "," +
                           tabela(7, "Particular", Newest) + "]");
    QVERIFY(Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal());
    server.requests.clear();

    // 5 was deleted, 6 renamed, 8 is new, and 7 did not change.
    server.answer(200, "[" + tabela(6, "Tabela 2026 revista", Later) + "," +
                           tabela(7, "Particular", Newest) + "," + tabela(8, "Nova", Later) + "]");
    QVERIFY(Get_Atualizar_PlanosDeSaude_Tabelas_ParaLocal());

    // A single request means the reply, three rows well under a page, was taken as complete.
    QCOMPARE(server.requests.size(), 1);
    const RecordingServer::Request r = server.request(0);
    QCOMPARE(r.method + ' ' + r.target, "GET /rest/v1/plano_de_saude_tabelas?order=id.asc");
    QCOMPARE(r.headers.value("range-unit"), "id");
    // The first page asks for ids 0 to 499, that is 500 rows.
    QCOMPARE(r.headers.value("range"), "0-499");
    QCOMPARE(banco->linhas("select id, descricao from plano_de_saude_tabelas order by id"),
             (QStringList{"6|Tabela 2026 revista", "7|Particular", "8|Nova"}));

    // Past a page the count names the rest: the next page from the last row of this one.
    QByteArrayList muitas;
    // With 501 rows the first page cannot hold them all, which forces a second request.
    for (int id = 1; id <= 501; ++id)
        muitas << tabela(id, "T", Later);
    ServidorComTeto comTeto('[' + muitas.join(',') + ']', 1000);
    // Points later requests at the new server instead of the recording one.
    signinstate::CONFIG_URL = comTeto.url();
    QVERIFY(Get_Atualizar_PlanosDeSaude_Tabelas_ParaLocal());
    QCOMPARE(comTeto.pedidos.size(), 2);
    // The second range starts at 499, the last row of the first page, and spans another 500 rows,
    // so it ends at 998.
    QCOMPARE(RecordingServer::parse(comTeto.pedidos[1]).headers.value("range"), "499-998");
    // The row shared by both pages is stored once, giving 501 and not 502.
    QCOMPARE(banco->linhas("select count(*) from plano_de_saude_tabelas"), QStringList{"501"});
}

// Table 5 is copied alone first. The plans-with-tables copy must then leave only the tables nested
// in its reply.
void TestGetAtualizarPlanosDeSaude::plansWithTheirTablesInOneRequest() {
    RecordingServer& server = *banco->server;
    server.answer(200, "[" + tabela(5, "Velha", Older) + "]");
    QVERIFY(Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal());
    server.requests.clear();
    server.answer(200, R"([{"id":1,"nome":"Plano A","ativo":true,"plano_de_saude_tabelas":[)" +
                           tabela(6, "Tabela A", Later) + "," + tabela(7, "Tabela B", Later) +
                           R"(]},{"id":2,"nome":"Plano B","plano_de_saude_tabelas":[]}])");
    QVERIFY(Get_Copiar_PlanosDeSaude_ComTabelas_ParaLocal());
    QCOMPARE(server.requests.size(), 1);
    // A single request fetches the plans with their tables embedded through the select.
    QCOMPARE(server.request(0).target,
             "/rest/v1/plano_de_saude?select=*,plano_de_saude_tabelas(*)&order=id");
    // Plan B is stored even though its list of tables is empty.
    QCOMPARE(banco->linhas("select id, nome from plano_de_saude order by id"),
             (QStringList{"1|Plano A", "2|Plano B"}));
    QCOMPARE(banco->linhas("select id, plano_de_saude_id, descricao from plano_de_saude_tabelas "
                           "order by id"),
             (QStringList{"6|1|Tabela A", "7|1|Tabela B"}));
}

void TestGetAtualizarPlanosDeSaude::proceduresAskOnlyForWhatChanged_data() {
    QTest::addColumn<QByteArray>("changed");       // the rows since the newest local second
    QTest::addColumn<QByteArray>("summary");       // the back end's figures afterwards
    QTest::addColumn<QList<QByteArray>>("wholes"); // replies to the price tables asked whole
    QTest::addColumn<QByteArray>("whole");         // the target of those requests
    QTest::addColumn<QStringList>("rows");         // id|table|descricao afterwards

    const QStringList quatro{"1|7|Procedimento 1", "2|7|Procedimento 2", "3|7|Procedimento 3",
                             "4|7|Procedimento 4"};
    // Because the query uses gte, the newest local row always comes back, even when nothing
    // changed.
    const QByteArray ultimo = "[" + procedimento(4, "Procedimento 4", Newest) + "]";
    const QByteArray inteira = Tabela7 + "&order=id.asc";

    // The count of 4 and the Newest time match the local file, so no table is asked for whole.
    QTest::newRow("nothing changed")
        << ultimo << resumo(4, Newest) << QList<QByteArray>{} << QByteArray() << quatro;
    // 4 edited again within its second, after the file took it: the figures alone could not
    // tell.
    QTest::newRow("edited within the newest second")
        << QByteArray("[" + procedimento(4, "Quatro revisto", Newest) + "]") << resumo(4, Newest)
        << QList<QByteArray>{} << QByteArray()
        << QStringList{"1|7|Procedimento 1", "2|7|Procedimento 2", "3|7|Procedimento 3",
                       "4|7|Quatro revisto"};
    // The summary count of 5 equals the 4 local rows plus the new 9, so no table is fetched whole.
    QTest::newRow("edited and added")
        << QByteArray("[" + procedimento(4, "Quatro revisto", Newest) + "," +
                      procedimento(9, "Nove", Later) + "]")
        << resumo(5, Later) << QList<QByteArray>{} << QByteArray()
        << QStringList{"1|7|Procedimento 1", "2|7|Procedimento 2", "3|7|Procedimento 3",
                       "4|7|Quatro revisto", "9|7|Nove"};
    // Deleted, added and renamed at once: the count tells of the deletion, the table comes
    // whole.
    QTest::newRow("deleted, added and renamed")
        << QByteArray("[" + procedimento(1, "Um renomeado", Later) + "," +
                      procedimento(4, "Procedimento 4", Newest) + "," +
                      procedimento(10, "Dez", Later) + "]")
        << resumo(4, Later)
        << QList<QByteArray>{"[" + procedimento(1, "Um renomeado", Later) + "," +
                             procedimento(3, "Procedimento 3", Older) + "," +
                             procedimento(4, "Procedimento 4", Newest) + "," +
                             procedimento(10, "Dez", Later) + "]"}
        << inteira
        << QStringList{"1|7|Um renomeado", "3|7|Procedimento 3", "4|7|Procedimento 4", "10|7|Dez"};
    // Price table 7 is gone and its procedures with it; 2 moved to table 8.
    QTest::newRow("moved to another table")
        << QByteArray("[" + procedimento(2, "Dois", Later).replace(":7,", ":8,") + "]")
        << QByteArray(R"([{"plano_de_saude_tabela_id":8,"count":1,"updated_at":")" +
                      Later.toUtf8() + R"("}])")
        << QList<QByteArray>{} << QByteArray() << QStringList{"2|8|Dois"};
}

void TestGetAtualizarPlanosDeSaude::proceduresAskOnlyForWhatChanged() {
    QFETCH(QByteArray, changed);
    QFETCH(QByteArray, summary);
    QFETCH(QList<QByteArray>, wholes);
    QFETCH(QByteArray, whole);
    QFETCH(QStringList, rows);
    // The four local procedures must be present first, so the changed-rows query has a newest
    // second to start from.
    copiarQuatro();
    RecordingServer& server = *banco->server;
    // The changed rows and the summary go together, in no fixed order; then the tables whole.
    server.answerPath("plano_de_saude_procedimentos", 200, changed);
    server.answerPath("plano_de_saude_procedimentos_resumo", 200, summary);
    for (const QByteArray& reply : wholes)
        server.answer(200, reply);
    // The hold must not expire, so both requests have to be sent before either reply is awaited.
    server.holdUntil(2);
    QVERIFY(Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal());
    QVERIFY(!server.holdExpired());

    QCOMPARE(server.requests.size(), 2 + wholes.size());
    // The two requests are sorted because their order is not fixed.
    QStringList juntos{server.request(0).method + ' ' + server.request(0).target,
                       server.request(1).method + ' ' + server.request(1).target};
    juntos.sort();
    QCOMPARE(juntos,
             QStringList({"GET /rest/v1/plano_de_saude_procedimentos?updated_at=gte.2024-05-10T17:"
                          "30:00&order=id",
                          "GET /rest/v1/plano_de_saude_procedimentos_resumo?order=plano_de_saude_"
                          "tabela_id"}));
    // Requests for whole tables come only after the pair, and each one starts at the first page.
    for (qsizetype i = 0; i < wholes.size(); ++i) {
        QCOMPARE(server.request(2 + i).target, whole);
        QCOMPARE(server.request(2 + i).headers.value("range"), "0-499");
    }
    QCOMPARE(procedimentos(), rows);
    // A successful update shows no dialog.
    QVERIFY(Dialogs::shown().isEmpty());
}

// With no local rows there is no newest second to filter on. The full copy is asked for in id
// order, then the summary, in the order the answers are queued.
void TestGetAtualizarPlanosDeSaude::emptyFileGetsTheFullCopy() {
    RecordingServer& server = *banco->server;
    server.answer(200, BancoLocal::procedimentos(20, 2));
    server.answer(200, BancoLocal::resumo({20, 21}));
    QVERIFY(Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal());
    QCOMPARE(server.requests.size(), 2);
    QCOMPARE(server.request(0).target, "/rest/v1/plano_de_saude_procedimentos?order=id.asc");
    QCOMPARE(server.request(1).target,
             "/rest/v1/plano_de_saude_procedimentos_resumo?order=plano_de_saude_tabela_id");
    QCOMPARE(banco->linhas("select id from plano_de_saude_procedimentos order by id"),
             (QStringList{"20", "21"}));
}

// The summary count of 3 is below the local 4, so table 7 is asked for whole, and that request
// gets a 500.
void TestGetAtualizarPlanosDeSaude::failedPageKeepsEveryRow() {
    copiarQuatro();
    const QStringList antes = procedimentos();
    RecordingServer& server = *banco->server;
    // The changed rows come in, then the whole table is refused: nothing of it is kept.
    server.answerPath("plano_de_saude_procedimentos", 200,
                      "[" + procedimento(4, "Quatro revisto", Newest) + "]");
    server.answerPath("plano_de_saude_procedimentos_resumo", 200, resumo(3, Newest));
    server.answer(500, "{}");
    // The update reports failure, and the rows are unchanged. Even row 4's edit from the changed
    // rows is not applied.
    QVERIFY(!Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal());
    QCOMPARE(procedimentos(), antes);
    // Exactly one error dialog is expected for the refused page.
    QCOMPARE(Dialogs::takeShown().size(), 1);
}

VESMA_TEST_MAIN(TestGetAtualizarPlanosDeSaude)

} // namespace tst_getatualizarplanosdesaude

#include "tst_getatualizarplanosdesaude.moc"
