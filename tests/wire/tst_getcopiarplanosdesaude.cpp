// The full copies of the health-plan tables into the local file, against a recording back end.
#include "core/copiarpaginas.h"
#include "core/getcopiarplanosdesaude.h"
#include "core/getresterror.h"
#include "core/signinstate.h"
#include "core/transacaolocal.h"
#include "core/transacaolocalparalela.h"
#include "platform/dialogs.h"
#include "platform/sendrequest.h"
#include "support/bancolocal.h"
#include "support/programadetestes.h"
#include "support/servidorcomteto.h"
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

// The "Range" header of page `pagina` (from 0): the first from row 0, each after it from the last
// row of the one before.
QByteArray Faixa(int pagina) {
    const int inicio = pagina * (LinhasPorPagina - 1);
    return QByteArray::number(inicio) + '-' + QByteArray::number(inicio + LinhasPorPagina - 1);
}

QList<qint64> DeAte(qint64 de, qint64 ate) {
    QList<qint64> ids;
    for (qint64 id = de; id <= ate; ++id)
        ids << id;
    return ids;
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
    void refusedFirstPageKeepsTheTable();
    void aColleaguesChangeLeavesTheBackEndsIds_data();
    void aColleaguesChangeLeavesTheBackEndsIds();
    void indexesAndHeldConnectionAfterTheCopy_data();
    void indexesAndHeldConnectionAfterTheCopy();

private:
    // A first copy of three procedures, the rows a later copy must not lose.
    void copiarTres();
    // The procedures the back end holds from now on, read as a hosted project capped at `teto`
    // rows answers them, with the summary of `resumo` (those it holds when the copy ends).
    ServidorComTeto& servir(const QByteArray& linhas, int teto, const QList<qint64>& resumo);
    std::unique_ptr<ServidorComTeto> comTeto;
    std::unique_ptr<BancoLocal> banco;
    int relogins = 0;
};

void TestGetCopiarPlanosDeSaude::init() {
    banco = std::make_unique<BancoLocal>();
    relogins = 0;
    SetReloginHandler([this] { ++relogins; });
}

void TestGetCopiarPlanosDeSaude::cleanup() {
    comTeto.reset();
    banco.reset();
}

void TestGetCopiarPlanosDeSaude::copiarTres() {
    banco->server->answer(200, BancoLocal::procedimentos(1, 3));
    banco->server->answer(200, BancoLocal::resumo({1, 2, 3}));
    QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());
    banco->server->requests.clear();
}

ServidorComTeto& TestGetCopiarPlanosDeSaude::servir(const QByteArray& linhas, int teto,
                                                    const QList<qint64>& resumo) {
    comTeto = std::make_unique<ServidorComTeto>(linhas, teto);
    comTeto->responderAoCaminho("plano_de_saude_procedimentos_resumo", 200,
                                BancoLocal::resumo(resumo));
    signinstate::CONFIG_URL = comTeto->url();
    return *comTeto;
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
    server.answer(200, R"([{"id":9,"plano_de_saude_tabela_id":5,"descricao":"Tonometria",)"
                       R"("custo":0.123456,"fator":1.5,"quantidade":2,"valor":40,"co":12.5,)"
                       R"("repasse_fixo":null,"ativo":false,"faturar_guia":true,)"
                       R"("numero_auxiliares":0,"codigo_tuss":"41301315","porte_anestesico":3}])");
    server.answer(200, R"([{"plano_de_saude_tabela_id":5,"count":1,"ids":")" +
                           QCryptographicHash::hash("9", QCryptographicHash::Md5).toHex() + "\"}]");
    QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());

    QCOMPARE(server.requests.size(), 4);
    const QList<QByteArray> targets = {
        "/rest/v1/plano_de_saude?order=id", "/rest/v1/plano_de_saude_tabelas?order=id",
        "/rest/v1/plano_de_saude_procedimentos?order=id.asc",
        "/rest/v1/plano_de_saude_procedimentos_resumo?order=plano_de_saude_tabela_id"};
    for (int i = 0; i < 4; ++i) {
        const RecordingServer::Request r = server.request(i);
        QCOMPARE(r.method + ' ' + r.target, "GET " + targets[i]);
        QCOMPARE(r.headers.value("authorization"), "Bearer tok.en");
        QCOMPARE(r.headers.value("apikey"), "anon-key");
        // Only the procedure pages are asked in ranges, the first counted.
        QCOMPARE(r.headers.value("range"), i == 2 ? "0-499" : "");
        QCOMPARE(r.headers.value("range-unit"), i == 2 ? "id" : "");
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
    QTest::addColumn<int>("cap");
    QTest::addColumn<QList<QByteArray>>("ranges");
    QTest::newRow("1,234") << 1234 << 1000 << QList<QByteArray>{Faixa(0), Faixa(1), Faixa(2)};
    // The count foresaw a full last page: the page sent after it is short and ends the copy.
    QTest::newRow("1,000") << 1000 << 1000 << QList<QByteArray>{Faixa(0), Faixa(1), Faixa(2)};
    // A first page that reaches its total is the whole copy: not one request more.
    QTest::newRow("500") << 500 << 1000 << QList<QByteArray>{Faixa(0)};
    QTest::newRow("none") << 0 << 1000 << QList<QByteArray>{Faixa(0)};
    // A cap below the copy's pages: pages of the cap, each from the last row of the one before.
    QTest::newRow("20 under a cap of 7")
        << 20 << 7 << QList<QByteArray>{"0-499", "6-12", "12-18", "18-24"};
}

void TestGetCopiarPlanosDeSaude::procedurePages() {
    QFETCH(int, total);
    QFETCH(int, cap);
    QFETCH(QList<QByteArray>, ranges);
    copiarTres();
    ServidorComTeto& server =
        servir(BancoLocal::procedimentos(100, total), cap, DeAte(100, 99 + total));
    QList<int> progresso;
    QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal([&](int feitas, int paginas) {
        progresso << feitas;
        QCOMPARE(paginas, ranges.size());
    }));

    // The pages, then the summary their ids are checked against.
    QCOMPARE(server.pedidos.size(), ranges.size() + 1);
    QList<QByteArray> pedidas;
    for (int i = 0; i < ranges.size(); ++i) {
        const RecordingServer::Request page = RecordingServer::parse(server.pedidos[i]);
        QCOMPARE(page.target, "/rest/v1/plano_de_saude_procedimentos?order=id.asc");
        QCOMPARE(page.headers.value("range-unit"), "id");
        pedidas << page.headers.value("range");
    }
    QCOMPARE(pedidas, ranges);
    QVERIFY(RecordingServer::parse(server.pedidos.last())
                .target.startsWith("/rest/v1/plano_de_saude_procedimentos_resumo"));
    // Once counted, then after each page written.
    QList<int> esperado;
    for (int feitas = 0; feitas <= ranges.size(); ++feitas)
        esperado << feitas;
    QCOMPARE(progresso, esperado);
    // The earlier rows are gone, the back end's are all there, once.
    QCOMPARE(
        banco->linhas("select count(*), count(distinct id), coalesce(min(id), 0), "
                      "coalesce(max(id), 0) from plano_de_saude_procedimentos"),
        QStringList{
            QString("%1|%1|%2|%3").arg(total).arg(total ? 100 : 0).arg(total ? 99 + total : 0)});
}

// A colleague deletes or adds procedures once the first page has come: the pages sent ahead no
// longer start where it ended and are asked again by the key; a row added before that edge, or
// one deleted from the first page, is mended by the summary's ids, which the file's then equal.
void TestGetCopiarPlanosDeSaude::aColleaguesChangeLeavesTheBackEndsIds_data() {
    QTest::addColumn<int>("cap");
    QTest::addColumn<QList<qint64>>("deleted"); // ids, once the first page has come
    QTest::addColumn<QList<qint64>>("added");
    QTest::addColumn<int>("pageRequests"); // -1: not counted
    QTest::newRow("one deleted past the first page")
        << 1000 << QList<qint64>{7000} << QList<qint64>{} << -1;
    QTest::newRow("one deleted from the first page")
        << 1000 << QList<qint64>{100} << QList<qint64>{} << -1;
    QTest::newRow("one added before the first page's edge")
        << 1000 << QList<qint64>{} << QList<qint64>{15} << -1;
    QTest::newRow("under a cap of 7, one deleted and one added")
        << 7 << QList<qint64>{30} << QList<qint64>{25} << -1;
    QTest::newRow("nothing changed: no page asked twice")
        << 1000 << QList<qint64>{} << QList<qint64>{} << 3;
}

void TestGetCopiarPlanosDeSaude::aColleaguesChangeLeavesTheBackEndsIds() {
    QFETCH(int, cap);
    QFETCH(QList<qint64>, deleted);
    QFETCH(QList<qint64>, added);
    QFETCH(int, pageRequests);
    // Ids 10, 20, ... 12340, so that a row can be added between two.
    QList<qint64> antes;
    for (qint64 id = 10; id <= 12340; id += 10)
        antes << id;
    const auto linha = [](qint64 id) {
        return BancoLocal::procedimentos(int(id), 1).mid(1).chopped(1);
    };
    QByteArrayList linhas;
    for (const qint64 id : antes)
        linhas << linha(id);
    QList<qint64> depois = antes + added;
    depois.removeIf([&](qint64 id) { return deleted.contains(id); });
    std::sort(depois.begin(), depois.end());
    ServidorComTeto& server = servir('[' + linhas.join(',') + ']', cap, depois);
    server.mudarDepois(1, [&](QList<QByteArray>& rows) {
        rows.clear();
        for (const qint64 id : depois)
            rows << linha(id);
    });
    QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());

    QStringList esperadas;
    for (const qint64 id : depois)
        esperadas << QString::number(id);
    QCOMPARE(banco->linhas("select id from plano_de_saude_procedimentos order by id"), esperadas);
    QCOMPARE(banco->linhas("select quantidade from plano_de_saude_procedimentos_contagem"),
             QStringList{QString::number(depois.size())});
    if (pageRequests >= 0)
        QCOMPARE(server.pedidos.size(), pageRequests + 1);
    QVERIFY(Dialogs::shown().isEmpty());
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

    constexpr int Recebida = 1 + LeiturasEmVoo;
    // The pages that came together with the last one let through may wait beside them.
    constexpr int Escrita = Recebida + PaginasAEscrever + LeiturasEmVoo;
    QTest::newRow("500") << 500 << QByteArray(R"({"message":"falhou"})") << 1 << 0 << ""
                         << Recebida;
    QTest::newRow("token refused") << 401 << QByteArray("{}") << 0 << 1 << "" << Recebida;
    QTest::newRow("connection dropped") << 0 << QByteArray() << 0 << 0 << "transport" << Recebida;
    // After the first page's last row, which the page repeats.
    const QByteArray ultima = BancoLocal::procedimentos(100 + LinhasPorPagina - 1, 1).chopped(1);
    QTest::newRow("id not an integer")
        << 200 << ultima + R"(,{"id":"7","descricao":"x","faturar_guia":true}])" << 0 << 0
        << "reply" << Escrita;
    QTest::newRow("row the table refuses")
        << 200 << ultima + R"(,{"id":7000,"descricao":"sem guia"}])" << 0 << 0 << "row" << Escrita;
}

void TestGetCopiarPlanosDeSaude::failedPageKeepsWhatTheTableHad() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, warnings);
    QFETCH(int, reloginRuns);
    QFETCH(QString, thrown);
    QFETCH(int, neverAsked);
    copiarTres();
    // The second page failing while the next ones are already in flight, and pages enough that
    // some must never be asked.
    constexpr int Paginas = 1 + 2 * LeiturasEmVoo + PaginasAEscrever + 4;
    ServidorComTeto& server =
        servir(BancoLocal::procedimentos(100, Paginas * (LinhasPorPagina - 1)), 1000, {});
    // The transport tries a dropped request once more before it gives up.
    for (int vez = 0; vez < (status == 0 ? 2 : 1); ++vez)
        server.responderAoIntervalo(Faixa(1), status, body);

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
    for (const QByteArray& pedido : server.pedidos)
        for (int pagina = neverAsked; pagina < Paginas; ++pagina)
            QVERIFY(RecordingServer::parse(pedido).headers.value("range") != Faixa(pagina));
    QCOMPARE(banco->linhas("select id from plano_de_saude_procedimentos order by id"),
             (QStringList{"1", "2", "3"}));
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning).size(), warnings);
    QCOMPARE(relogins, reloginRuns);
}

void TestGetCopiarPlanosDeSaude::pagesComeWhileTheWritingIsBehind() {
    // While the first page is being written the others come until PaginasAEscrever wait for
    // the writing (with those that came at the same time), LeiturasEmVoo more travelling; the
    // second page is then refused by the writing.
    constexpr int Alcance = PaginasAEscrever + 2 * LeiturasEmVoo;
    constexpr int Paginas = Alcance + 4;
    ServidorComTeto& server =
        servir(BancoLocal::procedimentos(1, Paginas * (LinhasPorPagina - 1)), 1000, {});
    TTransacaoLocalParalela escrita;
    std::atomic<int> gravadas = 0;
    std::atomic<bool> vieram = false;
    const auto gravar = [&] {
        if (gravadas++ == 0) {
            const QDeadlineTimer prazo(10000);
            while (escrita.dados() < PaginasAEscrever && !prazo.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Let the receiving go on as far as it may before the refusal.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            vieram = escrita.dados() >= PaginasAEscrever;
            return;
        }
        throw std::runtime_error("recusada");
    };
    const auto ler = [&](const QByteArray&) { return std::function<void()>(gravar); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             CopiarPaginas("plano_de_saude_procedimentos?order=id.asc",
                                           "planos de saúde procedimentos", escrita, ler));

    QVERIFY(vieram);
    QList<QByteArray> pedidas;
    for (const QByteArray& pedido : server.pedidos)
        pedidas << RecordingServer::parse(pedido).headers.value("range");
    for (int pagina = 0; pagina < PaginasAEscrever + LeiturasEmVoo; ++pagina)
        QVERIFY(pedidas.contains(Faixa(pagina)));
    // Once the first page is written one more may be asked before the refusal is seen here.
    for (int pagina = Alcance + 1; pagina < Paginas; ++pagina)
        QVERIFY(!pedidas.contains(Faixa(pagina)));
}

void TestGetCopiarPlanosDeSaude::noReadingOutlastsTheCopy() {
    // The first page is still being read when the second is refused: the copy ends only once
    // that reading is over, so nothing it holds of the caller's is used after the call.
    ServidorComTeto& server = servir(BancoLocal::procedimentos(1, 20), 7, {});
    server.responderAoIntervalo("6-12", 500, "{}");
    TTransacaoLocalParalela escrita;
    std::atomic<bool> lida = false;
    const auto ler = [&lida](const QByteArray&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lida = true;
        return std::function<void()>([] {});
    };
    QVERIFY(!CopiarPaginas("plano_de_saude_procedimentos?order=id.asc",
                           "planos de saúde procedimentos", escrita, ler));
    QVERIFY(lida);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning).size(), 1);
}

void TestGetCopiarPlanosDeSaude::refusedFirstPageKeepsTheTable() {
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
    ServidorComTeto& server = servir(BancoLocal::procedimentos(100, 1200), 1000, DeAte(100, 1299));
    if (status != 200)
        server.responderAoIntervalo(Faixa(1), status, "{}");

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
