// The history of past visits against a recording back end: its request, the order and texts of
// its boxes, and what a failed request leaves on screen.
#include "core/getresterror.h"
#include "core/runstate.h"
#include "platform/dialogs.h"
#include "platform/sendrequest.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/wirefixture.h"
#include "views/maindm.h"

#include <QScrollArea>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace tst_maindm {

namespace {

// The rows as the back end may send them: not in visit order. Table 7 is a known plan's,
// table 99 no longer exists.
const QByteArray Visitas =
    R"([{"id":70,"paciente_id":5,"anamnese":"Dor.","agendamentos":{"date":"2024-01-10",)"
    R"("plano_saude_tabela_id":7},"agendas":{"profissional_nome":"Dra Ana"}},)"
    R"({"id":77,"paciente_id":5,"agendamentos":{"date":"2025-03-05","plano_saude_tabela_id":null},)"
    R"("agendas":{"profissional_nome":"Dr. Luís"}},)"
    R"({"id":60,"paciente_id":5,"agendamentos":{"date":"2023-06-01","plano_saude_tabela_id":99},)"
    R"("agendas":{"profissional_nome":"Dra Ana"}}])";
// The only plan table: row 70's table 7 resolves to "Vida Plena", while row 77's null and row 60's
// table 99 find no match and leave the plan column blank.
const QByteArray Planos =
    R"([{"id":7,"descricao":"Tabela 2025","plano_de_saude":{"id":3,"nome":"Vida Plena"}}])";
// Compared byte for byte with the first recorded request's method and target, so any change to the
// select list, the patient filter or either ordering fails the test.
const QByteArray Consulta = "GET /rest/v1/prontuario?select=*,agendamentos(date,"
                            "plano_saude_tabela_id),agendas(profissional_nome)&paciente_id=eq.5"
                            "&agendamentos.order=date.desc&order=id";

// Reads block number `linha` of each box, in RichMemoProntuarios order; a null entry gives
// "(freed)" instead of being dereferenced, and a block past a box's end reads as "".
QStringList Linhas(int linha) {
    QStringList linhas;
    for (const QTextEdit* caixa : std::as_const(maindm::Main_DM->RichMemoProntuarios))
        linhas << (caixa ? caixa->document()->findBlockByNumber(linha).text() : "(freed)");
    return linhas;
}

} // namespace

class TestMainDmWire : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void caixasDoMaisNovoAoMaisAntigo();
    void pedidoQueFalhaNaoDeixaCaixas_data();
    void pedidoQueFalhaNaoDeixaCaixas();

private:
    WireFixture* server = nullptr;
    QScrollArea* caixa = nullptr;
    // Counts calls to the relogin handler installed in init, so each data row can check whether a
    // re-login happened.
    int relogins = 0;
};

void TestMainDmWire::init() {
    server = new WireFixture;
    relogins = 0;
    SetReloginHandler([this] { ++relogins; });
    server->criarDM();
    maindm::Main_DM = new TMain_DM;
    // Cleared after the DM is built, so the request counts in each test start from that test's own
    // calls.
    server->requests.clear();
    caixa = new QScrollArea;
}

void TestMainDmWire::cleanup() {
    delete caixa;
    delete maindm::Main_DM;
    delete server;
    ResetRunState();
}

void TestMainDmWire::caixasDoMaisNovoAoMaisAntigo() {
    server->answer(200, Visitas);
    server->answer(200, Planos);
    maindm::Main_DM->AbrirProntuarios(5, caixa);
    // One request for the visits, then one for the plan tables.
    QCOMPARE(server->requests.size(), 2);
    const auto pedido = server->request(0);
    QCOMPARE(pedido.method + ' ' + pedido.target, Consulta);
    QCOMPARE(server->request(1).target,
             "/rest/v1/plano_de_saude_tabelas?select=*,plano_de_saude(id,nome,ativo)&order=id");
    // Rows arrive as 70, 77, 60 but the boxes go newest first: 77 (2025-03-05), 70 (2024-01-10),
    // 60 (2023-06-01).
    QCOMPARE(Linhas(0),
             (QStringList{"05/03/2025          Dr. Luís", "10/01/2024     Vida Plena     Dra Ana",
                          "01/06/2023          Dra Ana"}));
    // The second line holds the anamnese, which only visit 70 has.
    QCOMPARE(Linhas(1), (QStringList{"", "Dor.", ""}));
    // Stacked in that order down the scroll box, 1 pixel apart, each as high as its lines ask.
    const auto caixas = maindm::Main_DM->RichMemoProntuarios;
    QCOMPARE(caixas[0]->y(), 0);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(caixa->widget()->isAncestorOf(caixas[i]));
        // Worked positions: box 0 at y 0 and 26 high, box 1 at 0+26+1 = 27 and 46 high, box 2 at
        // 27+46+1 = 74.
        QCOMPARE(caixas[i]->height(), i == 1 ? 46 : 26);
        if (i > 0)
            QCOMPARE(caixas[i]->y(), caixas[i - 1]->y() + caixas[i - 1]->height() + 1);
    }

    // Another patient's history replaces it; the plans are not asked again.
    server->answer(200, R"([{"id":90,"agendamentos":{"date":"2025-01-02"}}])");
    maindm::Main_DM->AbrirProntuarios(6, caixa);
    // Only the visits are asked again; the plan tables from the first call are reused.
    QCOMPARE(server->requests.size(), 3);
    // With no plan and no professional, only the date and the padding remain.
    QCOMPARE(Linhas(0), QStringList{"02/01/2025          "});
    // The old boxes leave the scroll widget, not just the list.
    QCOMPARE(caixa->widget()->findChildren<QTextEdit*>().size(), 1);

    server->answer(200, "[]");
    maindm::Main_DM->AbrirProntuarios(7, caixa);
    // An empty reply leaves no boxes and shows no dialog.
    QVERIFY(maindm::Main_DM->RichMemoProntuarios.isEmpty());
    QVERIFY(caixa->widget()->findChildren<QTextEdit*>().isEmpty());
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestMainDmWire::pedidoQueFalhaNaoDeixaCaixas_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("avisos");
    QTest::addColumn<int>("logins");
    // 500 and 403 each show one warning, 401 calls the relogin handler instead, and a dropped
    // connection shows neither.
    QTest::newRow("server error") << 500 << 1 << 0;
    QTest::newRow("refused") << 403 << 1 << 0;
    QTest::newRow("token refused: re-login") << 401 << 0 << 1;
    QTest::newRow("no reply") << 0 << 0 << 0;
}

void TestMainDmWire::pedidoQueFalhaNaoDeixaCaixas() {
    QFETCH(int, status);
    QFETCH(int, avisos);
    QFETCH(int, logins);
    server->answer(200, Visitas);
    server->answer(200, Planos);
    maindm::Main_DM->AbrirProntuarios(5, caixa);
    QCOMPARE(maindm::Main_DM->RichMemoProntuarios.size(), 3);

    if (status == 0) {
        // The transport tries a dropped request once more before it gives up.
        server->drop();
        // Two drops cover the first attempt and the one retry, so the call throws TransportError.
        server->drop();
        QVERIFY_THROWS_EXCEPTION(TransportError, maindm::Main_DM->AbrirProntuarios(6, caixa));
    } else {
        server->answer(status, R"({"code":"X","message":"falhou"})");
        maindm::Main_DM->AbrirProntuarios(6, caixa);
    }
    // Whatever the failure, the previous patient's three boxes are already gone.
    QVERIFY(maindm::Main_DM->RichMemoProntuarios.isEmpty());
    QVERIFY(caixa->widget()->findChildren<QTextEdit*>().isEmpty());
    QCOMPARE(Dialogs::takeShown().size(), avisos);
    QCOMPARE(relogins, logins);
}

VESMA_TEST_MAIN(TestMainDmWire)

} // namespace tst_maindm

#include "tst_maindm.moc"
