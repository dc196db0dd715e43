// Bringing the local price tables and procedures up to date, against a recording back end.
#include "core/getatualizarplanosdesaude.h"
#include "core/getcopiarplanosdesaude.h"
#include "core/getresterror.h"
#include "platform/dialogs.h"
#include "support/bancolocal.h"

#include <QTest>
#include <memory>

namespace {

const QString Newest = "2024-05-10T17:30:00-03:00";
const QString Older = "2024-05-09T08:00:00-03:00";

QByteArray tabela(int id, const QString& descricao, const QString& updatedAt) {
    return QString(R"({"id":%1,"plano_de_saude_id":1,"descricao":"%2","ativo":true,)"
                   R"("updated_at":"%3"})")
        .arg(id)
        .arg(descricao, updatedAt)
        .toUtf8();
}

} // namespace

class TestGetAtualizarPlanosDeSaude : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void priceTablesFromTheNewestSecond();
    void proceduresFromTheNewestSecondReplaceTheirRows();
    void tableWithoutATimeGetsTheFullCopy_data();
    void tableWithoutATimeGetsTheFullCopy();
    void failedPageKeepsEveryRow();

private:
    // Procedures 1 to 4 held locally, 4 of them changed in the newest second.
    void copiarQuatro();
    std::unique_ptr<BancoLocal> banco;
};

void TestGetAtualizarPlanosDeSaude::init() {
    banco = std::make_unique<BancoLocal>();
    Dialogs::setTestMode(true);
    SetReloginHandler([] {});
}

void TestGetAtualizarPlanosDeSaude::cleanup() {
    SetReloginHandler({});
    Dialogs::takeShown();
    Dialogs::setTestMode(false);
    banco.reset();
}

void TestGetAtualizarPlanosDeSaude::copiarQuatro() {
    banco->server->answer(200, R"([{"count":4}])");
    banco->server->answer(200, "[" + BancoLocal::procedimentos(1, 3, Older).mid(1).chopped(1) +
                                   "," + BancoLocal::procedimentos(4, 1, Newest).mid(1));
    QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());
    banco->server->requests.clear();
}

void TestGetAtualizarPlanosDeSaude::priceTablesFromTheNewestSecond() {
    RecordingServer& server = *banco->server;
    server.answer(200, "[" + tabela(5, "Tabela 2025", Older) + "," +
                           tabela(6, "Tabela 2026", Newest) + "," +
                           tabela(7, "Particular", Newest) + "]");
    QVERIFY(Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal());
    server.requests.clear();

    // Table 6 again (edited in that same second) and a new table 8; 7 did not change.
    server.answer(200, "[" + tabela(6, "Tabela 2026 revista", Newest) + "," +
                           tabela(8, "Nova", "2024-05-11T09:00:00-03:00") + "]");
    QVERIFY(Get_Atualizar_PlanosDeSaude_Tabelas_ParaLocal());

    QCOMPARE(server.requests.size(), 1);
    const RecordingServer::Request r = server.request(0);
    QCOMPARE(r.method + ' ' + r.target,
             "GET /rest/v1/plano_de_saude_tabelas?updated_at=gte.2024-05-10T17:30:00");
    QCOMPARE(r.headers.value("range-unit"), "id");
    QCOMPARE(r.headers.value("range"), "0-499");
    QCOMPARE(banco->linhas("select id, descricao from plano_de_saude_tabelas order by id"),
             (QStringList{"5|Tabela 2025", "6|Tabela 2026 revista", "7|Particular", "8|Nova"}));
}

void TestGetAtualizarPlanosDeSaude::proceduresFromTheNewestSecondReplaceTheirRows() {
    copiarQuatro();
    RecordingServer& server = *banco->server;
    server.answer(200, R"([{"count":1001}])");
    // Procedure 4 changed again within its second; 9 is new.
    server.answer(200, R"([{"id":4,"descricao":"Quatro revisto","valor":55,"faturar_guia":true,)"
                       R"("updated_at":"2024-05-10T17:30:00-03:00"},)"
                       R"({"id":9,"descricao":"Nove","faturar_guia":false,)"
                       R"("updated_at":"2024-05-10T17:31:00-03:00"}])");
    server.answer(200, "[]");
    server.answer(200, "[]");
    QVERIFY(Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal());

    QCOMPARE(server.requests.size(), 4);
    QCOMPARE(server.request(0).target, "/rest/v1/plano_de_saude_procedimentos_total");
    const QList<QByteArray> ranges = {"0-499", "500-999", "1000-1499"};
    for (int i = 0; i < 3; ++i) {
        const RecordingServer::Request page = server.request(1 + i);
        QCOMPARE(page.target, "/rest/v1/plano_de_saude_procedimentos?updated_at=gte."
                              "2024-05-10T17:30:00&order=id.asc");
        QCOMPARE(page.headers.value("range"), ranges[i]);
    }
    QCOMPARE(banco->linhas("select id, descricao, valor from plano_de_saude_procedimentos "
                           "order by id"),
             (QStringList{"1|Procedimento 1|100.5", "2|Procedimento 2|100.5",
                          "3|Procedimento 3|100.5", "4|Quatro revisto|55", "9|Nove|NULL"}));
}

void TestGetAtualizarPlanosDeSaude::tableWithoutATimeGetsTheFullCopy_data() {
    QTest::addColumn<QByteArray>("held"); // the procedures held before, as the back end sent them
    QTest::newRow("empty table") << QByteArray();
    QTest::newRow("no updated_at")
        << QByteArray(R"([{"id":1,"descricao":"a","faturar_guia":true}])");
    QTest::newRow("not a time") << QByteArray(
        R"([{"id":1,"descricao":"a","faturar_guia":true,"updated_at":"ontem"}])");
}

void TestGetAtualizarPlanosDeSaude::tableWithoutATimeGetsTheFullCopy() {
    QFETCH(QByteArray, held);
    RecordingServer& server = *banco->server;
    if (!held.isEmpty()) {
        server.answer(200, R"([{"count":1}])");
        server.answer(200, held);
        QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());
        server.requests.clear();
    }
    server.answer(200, R"([{"count":2}])");
    server.answer(200, BancoLocal::procedimentos(20, 2));
    QVERIFY(Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal());

    // The full copy, never a comparison with nothing.
    QCOMPARE(server.requests.size(), 2);
    QCOMPARE(server.request(1).target, "/rest/v1/plano_de_saude_procedimentos?order=id.asc");
    QCOMPARE(banco->linhas("select id from plano_de_saude_procedimentos order by id"),
             (QStringList{"20", "21"}));

    server.answer(200, "[" + tabela(5, "Tabela", Newest) + "]");
    QVERIFY(Get_Atualizar_PlanosDeSaude_Tabelas_ParaLocal());
    QCOMPARE(server.request(2).target, "/rest/v1/plano_de_saude_tabelas");
}

void TestGetAtualizarPlanosDeSaude::failedPageKeepsEveryRow() {
    copiarQuatro();
    RecordingServer& server = *banco->server;
    server.answer(200, R"([{"count":600}])");
    server.answer(200, R"([{"id":4,"descricao":"Quatro revisto","faturar_guia":true,)"
                       R"("updated_at":"2024-05-10T17:30:00-03:00"}])");
    server.answer(500, "{}");
    QVERIFY(!Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal());
    QCOMPARE(banco->linhas("select descricao from plano_de_saude_procedimentos where id = 4"),
             QStringList{"Procedimento 4"});
    QCOMPARE(banco->linhas("select count(*) from plano_de_saude_procedimentos"), QStringList{"4"});
}

QTEST_MAIN(TestGetAtualizarPlanosDeSaude)
#include "tst_getatualizarplanosdesaude.moc"
