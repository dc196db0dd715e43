// The full copies of the health-plan tables into the local file, against a recording back end.
#include "core/copiarpaginas.h"
#include "core/getcopiarplanosdesaude.h"
#include "core/getresterror.h"
#include "core/transacaolocal.h"
#include "core/transacaolocalparalela.h"
#include "platform/dialogs.h"
#include "platform/sendrequest.h"
#include "support/bancolocal.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"

#include <QDeadlineTimer>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace tst_getcopiarplanosdesaude {

namespace {

// The "Range" header of page `pagina` (from 0).
QByteArray Faixa(int pagina) {
    return QByteArray::number(pagina * LinhasPorPagina) + '-' +
           QByteArray::number((pagina + 1) * LinhasPorPagina - 1);
}

} // namespace

class TestGetCopiarPlanosDeSaude : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void plansAndTablesWholeWithTheirValues();
    void procedurePages_data();
    void procedurePages();
    void failedPageKeepsWhatTheTableHad_data();
    void failedPageKeepsWhatTheTableHad();
    void pagesComeWhileTheWritingIsBehind();
    void noReadingOutlastsTheCopy();
    void refusedCountAsksNoPage();
    void indexesAndHeldConnectionAfterTheCopy_data();
    void indexesAndHeldConnectionAfterTheCopy();

private:
    // A first copy of three procedures, the rows a later copy must not lose.
    void copiarTres();
    std::unique_ptr<BancoLocal> banco;
    int relogins = 0;
};

void TestGetCopiarPlanosDeSaude::init() {
    banco = std::make_unique<BancoLocal>();
    relogins = 0;
    SetReloginHandler([this] { ++relogins; });
}

void TestGetCopiarPlanosDeSaude::cleanup() {
    banco.reset();
}

void TestGetCopiarPlanosDeSaude::copiarTres() {
    banco->server->answer(200, R"([{"count":3}])");
    banco->server->answer(200, BancoLocal::procedimentos(1, 3));
    QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());
    banco->server->requests.clear();
}

void TestGetCopiarPlanosDeSaude::plansAndTablesWholeWithTheirValues() {
    RecordingServer& server = *banco->server;
    banco->server->answer(
        200, R"([{"id":1,"nome":"Vida \"Plena\"","ativo":true,)"
             R"("registro_ans":"412345","cep":null,"updated_at":)"
             R"("2024-05-10T17:30:00-03:00","created_at":"2024-01-02T08:00:00-03:00"},)"
             R"({"id":2,"nome":"Particular","ativo":false}])");
    QVERIFY(Get_Copiar_PlanosDeSaude_ParaLocal());
    server.answer(200, R"([{"id":5,"plano_de_saude_id":1,"descricao":"Tabela 2026","ativo":true,)"
                       R"("data_inicio":"2026-01-01","updated_at":"2024-05-10T17:30:00-03:00"}])");
    QVERIFY(Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal());
    // A row the copy fills member by member: amounts with four decimals, co as given.
    server.answer(200, R"([{"count":1}])");
    server.answer(200, R"([{"id":9,"plano_de_saude_tabela_id":5,"descricao":"Tonometria",)"
                       R"("custo":0.123456,"fator":1.5,"quantidade":2,"valor":40,"co":12.5,)"
                       R"("repasse_fixo":null,"ativo":false,"faturar_guia":true,)"
                       R"("numero_auxiliares":0,"codigo_tuss":"41301315","porte_anestesico":3}])");
    QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());

    QCOMPARE(server.requests.size(), 4);
    const QList<QByteArray> targets = {"/rest/v1/plano_de_saude?order=id",
                                       "/rest/v1/plano_de_saude_tabelas?order=id",
                                       "/rest/v1/plano_de_saude_procedimentos_total",
                                       "/rest/v1/plano_de_saude_procedimentos?order=id.asc"};
    for (int i = 0; i < 4; ++i) {
        const RecordingServer::Request r = server.request(i);
        QCOMPARE(r.method + ' ' + r.target, "GET " + targets[i]);
        QCOMPARE(r.headers.value("authorization"), "Bearer tok.en");
        QCOMPARE(r.headers.value("apikey"), "anon-key");
        // Only the procedure pages are asked in ranges.
        QCOMPARE(r.headers.contains("range"), i == 3);
    }

    QCOMPARE(banco->linhas("select id, nome, ativo, registro_ans, cep, updated_at, created_at "
                           "from plano_de_saude order by id"),
             (QStringList{"1|Vida \"Plena\"|1|412345|NULL|2024-05-10T17:30:00-03:00|"
                          "2024-01-02T08:00:00-03:00",
                          "2|Particular|0|NULL|NULL|NULL|NULL"}));
    QCOMPARE(banco->linhas("select id, plano_de_saude_id, descricao, ativo, data_inicio, "
                           "typeof(id) from plano_de_saude_tabelas"),
             // The day the table starts to apply, shown by "Data de início do atendimento".
             QStringList{"5|1|Tabela 2026|1|2026-01-01|integer"});
    QCOMPARE(banco->linhas("select id, plano_de_saude_tabela_id, descricao, custo, fator, "
                           "quantidade, valor, co, repasse_fixo, ativo, faturar_guia, "
                           "numero_auxiliares, codigo_tuss, ordem, porte_anestesico, typeof(id), "
                           "typeof(numero_auxiliares), typeof(porte_anestesico) "
                           "from plano_de_saude_procedimentos"),
             // A number sent for a text column is kept as its text, as an id is kept as a number.
             QStringList{"9|5|Tonometria|0.1235|1.5|2|40|12.5|NULL|0|1|0|41301315|NULL|3|integer|"
                         "integer|text"});
    QVERIFY(Dialogs::shown().isEmpty());
}

void TestGetCopiarPlanosDeSaude::procedurePages_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<QByteArray>>("ranges");
    QTest::newRow("1,234") << 1234 << QList<QByteArray>{"0-499", "500-999", "1000-1499"};
    // A whole number of pages still asks for one more, which comes back empty.
    QTest::newRow("1,000") << 1000 << QList<QByteArray>{"0-499", "500-999", "1000-1499"};
    QTest::newRow("500") << 500 << QList<QByteArray>{"0-499", "500-999"};
    QTest::newRow("none") << 0 << QList<QByteArray>{"0-499"};
}

void TestGetCopiarPlanosDeSaude::procedurePages() {
    QFETCH(int, total);
    QFETCH(QList<QByteArray>, ranges);
    copiarTres();
    RecordingServer& server = *banco->server;
    server.answer(200, "[{\"count\":" + QByteArray::number(total) + "}]");
    for (int i = 0; i < ranges.size(); ++i)
        server.answerRange(
            ranges[i], 200,
            BancoLocal::procedimentos(100 + i * 500, qBound(0, total - i * 500, 500)));
    QList<int> progresso;
    QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal([&](int feitas, int paginas) {
        progresso << feitas;
        QCOMPARE(paginas, ranges.size());
    }));

    QCOMPARE(server.requests.size(), 1 + ranges.size());
    QCOMPARE(server.request(0).target, "/rest/v1/plano_de_saude_procedimentos_total");
    // The pages are in flight together and may reach the server in any order.
    QList<QByteArray> pedidas;
    for (int i = 0; i < ranges.size(); ++i) {
        const RecordingServer::Request page = server.request(1 + i);
        QCOMPARE(page.target, "/rest/v1/plano_de_saude_procedimentos?order=id.asc");
        QCOMPARE(page.headers.value("range-unit"), "id");
        pedidas << page.headers.value("range");
    }
    std::sort(pedidas.begin(), pedidas.end());
    QList<QByteArray> esperadas = ranges;
    std::sort(esperadas.begin(), esperadas.end());
    QCOMPARE(pedidas, esperadas);
    // Before the first page, then after each written.
    QList<int> esperado;
    for (int feitas = 0; feitas <= ranges.size(); ++feitas)
        esperado << feitas;
    QCOMPARE(progresso, esperado);
    // The earlier rows are gone, the back end's are all there.
    QCOMPARE(
        banco->linhas("select count(*), coalesce(min(id), 0) from plano_de_saude_procedimentos"),
        QStringList{QString("%1|%2").arg(total).arg(total ? 100 : 0)});
}

void TestGetCopiarPlanosDeSaude::failedPageKeepsWhatTheTableHad_data() {
    QTest::addColumn<int>("status"); // of the second page; 0: the connection drops
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<int>("reloginRuns");
    QTest::addColumn<QString>("thrown");
    // The first page that may never be asked: a refusal seen as the page comes ends the asking
    // at once, one the writing thread meets when the pages waiting for it have been asked too.
    QTest::addColumn<int>("neverAsked");

    constexpr int Recebida = 1 + PaginasEmVoo;
    constexpr int Escrita = Recebida + PaginasAEscrever;
    QTest::newRow("500") << 500 << QByteArray(R"({"message":"falhou"})") << 1 << 0 << ""
                         << Recebida;
    QTest::newRow("token refused") << 401 << QByteArray("{}") << 0 << 1 << "" << Recebida;
    QTest::newRow("connection dropped") << 0 << QByteArray() << 0 << 0 << "transport" << Recebida;
    QTest::newRow("id not an integer")
        << 200 << QByteArray(R"([{"id":"7","descricao":"x","faturar_guia":true}])") << 0 << 0
        << "reply" << Escrita;
    QTest::newRow("row the table refuses")
        << 200 << QByteArray(R"([{"id":7000,"descricao":"sem guia"}])") << 0 << 0 << "row"
        << Escrita;
}

void TestGetCopiarPlanosDeSaude::failedPageKeepsWhatTheTableHad() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, warnings);
    QFETCH(int, reloginRuns);
    QFETCH(QString, thrown);
    QFETCH(int, neverAsked);
    copiarTres();
    RecordingServer& server = *banco->server;
    // The second page failing while the next ones are already in flight, and pages enough that
    // some must never be asked.
    constexpr int Paginas = 1 + PaginasEmVoo + PaginasAEscrever + 4;
    server.answer(200, "[{\"count\":" + QByteArray::number(Paginas * 500 - 1) + "}]");
    for (int pagina = 0; pagina < Paginas; ++pagina) {
        if (pagina != 1)
            server.answerRange(Faixa(pagina), 200,
                               BancoLocal::procedimentos(100 + pagina * 500, 500));
        else if (status == 0) {
            // The transport tries a dropped request once more before it gives up.
            server.answerRange(Faixa(pagina), 0, {});
            server.answerRange(Faixa(pagina), 0, {});
        } else
            server.answerRange(Faixa(pagina), status, body);
    }

    if (thrown == "transport")
        QVERIFY_THROWS_EXCEPTION(TransportError,
                                 Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());
    else if (!thrown.isEmpty())
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());
    else
        QVERIFY(!Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());

    // The pages asked before the failure was seen may have come back: none of them is written,
    // and no page is asked beyond those in flight with the failed one or waiting behind it.
    for (qsizetype i = 0; i < server.requests.size(); ++i)
        for (int pagina = neverAsked; pagina < Paginas; ++pagina)
            QVERIFY(server.request(i).headers.value("range") != Faixa(pagina));
    QCOMPARE(banco->linhas("select id from plano_de_saude_procedimentos order by id"),
             (QStringList{"1", "2", "3"}));
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning).size(), warnings);
    QCOMPARE(relogins, reloginRuns);
}

void TestGetCopiarPlanosDeSaude::pagesComeWhileTheWritingIsBehind() {
    RecordingServer& server = *banco->server;
    // While the first page is being written the others may come until PaginasAEscrever wait
    // behind those in flight; the second page is then refused by the writing.
    constexpr int Alcance = PaginasEmVoo + PaginasAEscrever;
    constexpr int Paginas = Alcance + 4;
    for (int pagina = 0; pagina < Paginas; ++pagina)
        server.answerRange(Faixa(pagina), 200, "[]");
    TTransacaoLocalParalela escrita;
    std::atomic<int> gravadas = 0;
    std::atomic<bool> vieram = false;
    const auto gravar = [&] {
        if (gravadas++ == 0) {
            const QDeadlineTimer prazo(10000);
            while (escrita.dados() < Alcance && !prazo.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            vieram = escrita.dados() == Alcance;
            return;
        }
        throw std::runtime_error("recusada");
    };
    const auto ler = [&](const QByteArray&) { return std::function<void()>(gravar); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             CopiarPaginas("plano_de_saude_procedimentos?order=id.asc", Paginas,
                                           "planos de saúde procedimentos", escrita, ler));

    QVERIFY(vieram);
    QList<QByteArray> pedidas;
    for (qsizetype i = 0; i < server.requests.size(); ++i)
        pedidas << server.request(i).headers.value("range");
    for (int pagina = 0; pagina < Alcance; ++pagina)
        QVERIFY(pedidas.contains(Faixa(pagina)));
    // Once the first page is written one more may be asked before the refusal is seen here.
    for (int pagina = Alcance + 1; pagina < Paginas; ++pagina)
        QVERIFY(!pedidas.contains(Faixa(pagina)));
}

void TestGetCopiarPlanosDeSaude::noReadingOutlastsTheCopy() {
    RecordingServer& server = *banco->server;
    // The first page is still being read when the second is refused: the copy ends only once
    // that reading is over, so nothing it holds of the caller's is used after the call.
    server.answerRange(Faixa(0), 200, "[]");
    server.answerRange(Faixa(1), 500, "{}");
    TTransacaoLocalParalela escrita;
    std::atomic<bool> lida = false;
    const auto ler = [&lida](const QByteArray&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lida = true;
        return std::function<void()>([] {});
    };
    QVERIFY(!CopiarPaginas("plano_de_saude_procedimentos?order=id.asc", 2,
                           "planos de saúde procedimentos", escrita, ler));
    QVERIFY(lida);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning).size(), 1);
}

void TestGetCopiarPlanosDeSaude::refusedCountAsksNoPage() {
    copiarTres();
    banco->server->answer(403, "{}");
    QVERIFY(!Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());
    QCOMPARE(banco->server->requests.size(), 1);
    QCOMPARE(banco->linhas("select count(*) from plano_de_saude_procedimentos"), QStringList{"3"});
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning).size(), 1);
}

void TestGetCopiarPlanosDeSaude::indexesAndHeldConnectionAfterTheCopy_data() {
    QTest::addColumn<int>("status"); // of the second of three pages
    QTest::addColumn<QString>("rows");
    QTest::newRow("done") << 200 << "1200|100|1299";
    QTest::newRow("refused") << 500 << "3|1|3";
}

void TestGetCopiarPlanosDeSaude::indexesAndHeldConnectionAfterTheCopy() {
    QFETCH(int, status);
    QFETCH(QString, rows);
    copiarTres();
    const QString indices = "select name from sqlite_master where type = 'index' and "
                            "tbl_name = 'plano_de_saude_procedimentos' order by name";
    const QStringList antes = banco->linhas(indices);
    QCOMPARE(antes.size(), 2);
    RecordingServer& server = *banco->server;
    server.answer(200, R"([{"count":1200}])");
    for (int pagina = 0; pagina < 3; ++pagina)
        server.answerRange(
            Faixa(pagina), pagina == 1 ? status : 200,
            pagina == 1 && status != 200
                ? QByteArray("{}")
                : BancoLocal::procedimentos(100 + pagina * 500, pagina == 2 ? 200 : 500));

    // A window that reads the file after each save keeps DM's connection open meanwhile: the
    // rows are written through another connection, whose commit must not wait on it.
    const TConexaoLocalAberta aberta;
    QCOMPARE(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal(), status == 200);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning).size(), status == 200 ? 0 : 1);

    // Done or rolled back, the table has its indexes.
    QCOMPARE(banco->linhas(indices), antes);
    QCOMPARE(banco->linhas("select count(*), min(id), max(id) from plano_de_saude_procedimentos"),
             QStringList{rows});
    // What the open connection reads is the file as the copy left it.
    TTransacaoLocal leitura;
    QCOMPARE(TTransacaoLocal::valor("select count(*) || '|' || min(id) || '|' || max(id) "
                                    "from plano_de_saude_procedimentos")
                 .toString(),
             rows);
    QCOMPARE(TTransacaoLocal::valor("select group_concat(quantidade) from "
                                    "plano_de_saude_procedimentos_contagem")
                 .toString(),
             rows.section('|', 0, 0));
}

VESMA_TEST_MAIN(TestGetCopiarPlanosDeSaude)

} // namespace tst_getcopiarplanosdesaude

#include "tst_getcopiarplanosdesaude.moc"
