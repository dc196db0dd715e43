// The one write routine against the recording server: what it sends for a change, a delete and
// an insert, and which of the four outcomes (with its one text) each reply gives.
#include "core/getresterror.h"
#include "core/gravacao.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"

#include <QDate>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace tst_gravacao {

namespace {

using Resultado = TResultadoDaGravacao;
using Headers = QMap<QByteArray, QByteArray>;

// The saved table of most tests: its versioned rows are named by id and version, as the
// "versao=eq.3" targets show; "Este pagamento" opens each message, and the labels name the columns
// listed after "Gravado agora:".
const TTabelaGravada Pagamentos{
    .tabela = "cirurgia_pagamento",
    .este = "Este pagamento",
    .colunas = {
        {.membro = "valor", .rotulo = "Valor", .tipo = TTipoDeColuna::Dinheiro},
        {.membro = "conta", .rotulo = "Conta"},
        {.membro = "data", .rotulo = "Data", .tipo = TTipoDeColuna::Data},
        {.membro = "pagamento_confirmado", .rotulo = "Confirmado", .tipo = TTipoDeColuna::Marca}}};

// Feminine, so the messages say "Esta consulta ... apagada"; with marcaDeApagado a change also
// filters on "deleted_at=is.null", and a row read back with deleted_at set counts as deleted.
const TTabelaGravada Agendamentos{
    .tabela = "agendamentos",
    .este = "Esta consulta",
    .genero = TGenero::Feminino,
    .marcaDeApagado = true,
    .colunas = {{.membro = "situacao_atendimento", .rotulo = "Situação"}}};

// Id 7 at version 3 with its values as loaded. Valor 120000 is 1.200,00, the same scale asCents
// gives for a list value of 1200.
TLinhaCarregada pagamentoCarregado() {
    return {7,
            3,
            {{"valor", qint64(120000)},
             {"conta", "Itaú"},
             {"data", QDate(2026, 3, 5)},
             {"pagamento_confirmado", false}}};
}

// The stored row at version 4, which outcomes() expects after every Gravado result.
const QByteArray Gravado =
    R"([{"id":7,"valor":1500.00,"conta":"Itaú","data":"2026-03-05","versao":4}])";
// The row another station saved: a new value and a tick, the rest as loaded.
const QByteArray AlteradoLa =
    R"([{"id":7,"valor":1500,"conta":"Itaú","data":"2026-03-05T00:00:00-03:00",)"
    R"("pagamento_confirmado":true,"versao":5}])";

} // namespace

// Each slot has a fresh WireFixture, so queued answers and recorded requests never carry over from
// another test.
class TestGravacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void outcomes_data();
    void outcomes();
    void onlyALostSignInOpensTheLogin_data();
    void onlyALostSignInOpensTheLogin();
    void headersAndBody();
    void updatedAtAndDeletedMark();
    void unreachableIsRefused();
    void textIdAndTableWithoutVersion();
    void writesByFilter();
    void gridRowChangedElsewhereKeepsTyping();
    void paidMarkTravelsOnlyWhenChanged_data();
    void paidMarkTravelsOnlyWhenChanged();

private:
    std::unique_ptr<WireFixture> server;
};

void TestGravacao::init() {
    server = std::make_unique<WireFixture>();
}

void TestGravacao::cleanup() {
    server.reset();
}

// Each row's replies are queued in order, and "pedidos" is the expected list of "METHOD target"
// strings.
void TestGravacao::outcomes_data() {
    QTest::addColumn<QString>("acao"); // "gravar", "apagar", "inserir"
    QTest::addColumn<QList<int>>("status");
    QTest::addColumn<QList<QByteArray>>("respostas");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QStringList>("pedidos");

    // The change filters on the loaded version. When another station has moved the row on, nothing
    // matches, the reply is "[]", and a GET by id alone must tell a changed row from a deleted
    // one.
    const QString patch = "PATCH /rest/v1/cirurgia_pagamento?id=eq.7&versao=eq.3";
    const QString del = "DELETE /rest/v1/cirurgia_pagamento?id=eq.7&versao=eq.3";
    const QString get = "GET /rest/v1/cirurgia_pagamento?select=*&id=eq.7";
    const QString post = "POST /rest/v1/cirurgia_pagamento";
    // The window's text. A refusal puts the back end's reason after it on a new line.
    const QString falha = "Erro ao salvar o pagamento.";
    // Worked from AlteradoLa against pagamentoCarregado(): valor 1500 differs from 1.200,00 and is
    // listed, the tick went from false to "Sim", and conta matches. The date
    // "2026-03-05T00:00:00-03:00" matches QDate(2026, 3, 5), so it is left out.
    const QString alterado =
        "Este pagamento foi alterado em outra estação. Gravado agora: Valor: 1.500,00; "
        "Confirmado: Sim. O que você digitou continua na tela; confira e salve de novo.";
    const QString apagado = "Este pagamento foi apagado em outra estação; nada foi gravado.";

    QTest::newRow("row back") << "gravar" << QList<int>{200} << QList<QByteArray>{Gravado}
                              << int(Resultado::Gravado) << QString() << QStringList{patch};
    QTest::newRow("[] then the row found")
        << "gravar" << QList<int>{200, 200} << QList<QByteArray>{"[]", AlteradoLa}
        << int(Resultado::AlteradoEmOutraEstacao) << alterado << QStringList{patch, get};
    QTest::newRow("[] then no row")
        << "gravar" << QList<int>{200, 200} << QList<QByteArray>{"[]", "[]"}
        << int(Resultado::ApagadoEmOutraEstacao) << apagado << QStringList{patch, get};
    // A 403 that is not about the sign-in is a refusal whose message is the back end's "message"
    // text.
    QTest::newRow("403 paid")
        << "gravar" << QList<int>{403}
        << QList<QByteArray>{R"({"code":"42501","message":"Este lançamento está pago e não pode )"
                             R"(ser alterado. Desmarque o pagamento antes.","details":null})"}
        << int(Resultado::Recusado)
        << falha + "\nEste lançamento está pago e não pode ser alterado. Desmarque o pagamento "
                   "antes."
        << QStringList{patch};
    QTest::newRow("409 on delete")
        << "apagar" << QList<int>{409}
        << QList<QByteArray>{R"({"code":"PT409","message":"Um lançamento pago não pode ser )"
                             R"(apagado."})"}
        << int(Resultado::Recusado) << falha + "\nUm lançamento pago não pode ser apagado."
        << QStringList{del};
    // With no body there is no reason to quote, so the text gives the status code.
    QTest::newRow("500 with no body")
        << "gravar" << QList<int>{500} << QList<QByteArray>{""} << int(Resultado::Recusado)
        << falha + "\nO servidor respondeu com o código 500." << QStringList{patch};
    QTest::newRow("delete: row back") << "apagar" << QList<int>{200} << QList<QByteArray>{Gravado}
                                      << int(Resultado::Gravado) << QString() << QStringList{del};
    // A delete that matched nothing deleted nothing. The read then decides between changed and
    // deleted, as it does for a change.
    QTest::newRow("delete: [] then the row found, nothing deleted")
        << "apagar" << QList<int>{200, 200} << QList<QByteArray>{"[]", AlteradoLa}
        << int(Resultado::AlteradoEmOutraEstacao) << alterado << QStringList{del, get};
    QTest::newRow("delete: [] then no row")
        << "apagar" << QList<int>{200, 200} << QList<QByteArray>{"[]", "[]"}
        << int(Resultado::ApagadoEmOutraEstacao) << apagado << QStringList{del, get};
    // A refused read after "[]" is a refusal quoting that read's message, not a changed or deleted
    // outcome.
    QTest::newRow("[] then the read refused")
        << "gravar" << QList<int>{200, 500} << QList<QByteArray>{"[]", R"({"message":"x"})"}
        << int(Resultado::Recusado) << falha + "\nx" << QStringList{patch, get};
    QTest::newRow("insert") << "inserir" << QList<int>{201} << QList<QByteArray>{Gravado}
                            << int(Resultado::Gravado) << QString() << QStringList{post};
    QTest::newRow("insert refused")
        << "inserir" << QList<int>{409}
        << QList<QByteArray>{R"({"message":"insert or update violates foreign key"})"}
        << int(Resultado::Recusado) << falha + "\ninsert or update violates foreign key"
        << QStringList{post};
}

// Drives one of the three routines against the queued replies and checks the outcome, its text,
// the requests sent, the row's version and the dialog shown.
void TestGravacao::outcomes() {
    QFETCH(QString, acao);
    QFETCH(QList<int>, status);
    QFETCH(QList<QByteArray>, respostas);
    QFETCH(int, resultado);
    QFETCH(QString, mensagem);
    QFETCH(QStringList, pedidos);

    for (qsizetype i = 0; i < status.size(); ++i)
        server->answer(status[i], respostas[i]);
    const QByteArray corpo = R"({"valor":1200.00})";
    // "gravar" and "apagar" carry the loaded row, and "inserir" only the body.
    const TGravacao g = acao == "gravar"   ? GravarLinha(Pagamentos, pagamentoCarregado(), corpo)
                        : acao == "apagar" ? ApagarLinha(Pagamentos, pagamentoCarregado())
                                           : InserirLinha(Pagamentos, corpo);

    QCOMPARE(int(g.resultado), resultado);
    QCOMPARE(g.Mensagem("Erro ao salvar o pagamento."), mensagem);
    QStringList feitos;
    for (qsizetype i = 0; i < server->requests.size(); ++i)
        feitos.append(server->request(i).method + ' ' + server->request(i).target);
    QCOMPARE(feitos, pedidos);
    // The row kept is the one the server returned: version 4 from Gravado, or version 5 from the
    // read that found AlteradoLa.
    if (g.gravado())
        QCOMPARE(g.linha().value("versao").toInt(), 4);
    if (g.resultado == Resultado::AlteradoEmOutraEstacao)
        QCOMPARE(g.linha().value("versao").toInt(), 5);

    // A refusal is shown as a warning and the other outcomes as a message. A Gravado result has an
    // empty text, and no dialog is shown.
    AvisarGravacao(g, "Erro ao salvar o pagamento.");
    const Dialogs::Kind tipo =
        g.resultado == Resultado::Recusado ? Dialogs::Kind::Warning : Dialogs::Kind::Message;
    QCOMPARE(ShownTexts(tipo), mensagem.isEmpty() ? QList<QString>{} : QList<QString>{mensagem});
}

void TestGravacao::onlyALostSignInOpensTheLogin_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("motivo"); // empty: the login dialog instead of a warning
    // Code 22003 is replaced by a fixed text instead of quoting the back end's message.
    QTest::newRow("400, a value out of range")
        << 400
        << QByteArray(R"({"code":"22003","details":"A field with precision 12, scale 2 must )"
                      R"(round to an absolute value less than 10^10.","hint":null,)"
                      R"("message":"numeric field overflow"})")
        << "Valor fora do limite.";
    QTest::newRow("400, a rule") << 400
                                 << QByteArray(
                                        R"({"code":"P0001","message":"Uma regra da clínica."})")
                                 << "Uma regra da clínica.";
    // An expired token runs the relogin handler and shows no warning.
    QTest::newRow("401, the token expired")
        << 401 << QByteArray(R"({"code":"PGRST301","message":"JWT expired"})") << QString();
    // The auth service's own error shape, with "error_code" bad_jwt, is also taken as a lost
    // sign-in.
    QTest::newRow("403, the auth service refuses the token")
        << 403
        << QByteArray(R"({"code":403,"error_code":"bad_jwt","msg":"invalid JWT: unable to parse )"
                      R"(or verify signature, token has invalid claims: token is expired"})")
        << QString();
    // The same 403 status with a PostgreSQL code is a refusal with its reason, not a relogin.
    QTest::newRow("403, row security")
        << 403
        << QByteArray(R"({"code":"42501","message":"Este lançamento está pago e não pode ser )"
                      R"(alterado. Desmarque o pagamento antes."})")
        << "Este lançamento está pago e não pode ser alterado. Desmarque o pagamento antes.";
}

// A refusal is said with the window's text and the back end's reason, and the action stops; only
// a lost sign-in opens the login dialog, and then nothing more is said.
void TestGravacao::onlyALostSignInOpensTheLogin() {
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    QFETCH(QString, motivo);
    int logins = 0;
    // Counts the runs of the relogin handler, which is expected exactly once for a lost sign-in.
    SetReloginHandler([&logins] { ++logins; });
    server->answer(status, resposta);
    // The value is too large for a column of precision 12, scale 2, which matches the overflow
    // reply of the first row.
    const TGravacao g =
        GravarLinha(Pagamentos, pagamentoCarregado(), R"({"valor":99999999999.00})");
    AvisarGravacao(g, "Erro ao salvar o pagamento.");

    QCOMPARE(int(g.resultado), int(Resultado::Recusado));
    // A refusal sends nothing more: no read after it and no retry after a relogin.
    QCOMPARE(server->requests.size(), 1);
    QCOMPARE(logins, motivo.isEmpty() ? 1 : 0);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             motivo.isEmpty() ? QList<QString>{}
                              : QList<QString>{"Erro ao salvar o pagamento.\n" + motivo});
}

// One reply per call, in the order the three routines run.
void TestGravacao::headersAndBody() {
    server->answer(200, Gravado);
    server->answer(200, Gravado);
    server->answer(201, Gravado);
    const QByteArray corpo = R"({"valor":1200.00})";
    GravarLinha(Pagamentos, pagamentoCarregado(), corpo);
    ApagarLinha(Pagamentos, pagamentoCarregado());
    InserirLinha(Pagamentos, corpo);

    // Every request asks for the rows back through "prefer: return=representation". Only the
    // change and the insert carry a JSON body and so a content-type; the delete sends no body.
    const Headers leitura{{"apikey", signinstate::API_KEY.toUtf8()},
                          {"authorization", "Bearer " + signinstate::TOKEN.toUtf8()},
                          {"accept", "application/json"},
                          {"prefer", "return=representation"}};
    Headers escrita = leitura;
    escrita.insert("content-type", "application/json");
    QCOMPARE(server->request(0).chosenHeaders(), escrita);
    QCOMPARE(server->request(0).body, corpo);
    QCOMPARE(server->request(1).chosenHeaders(), leitura);
    QCOMPARE(server->request(1).body, QByteArray());
    QCOMPARE(server->request(2).chosenHeaders(), escrita);
    QCOMPARE(server->request(2).body, corpo);
}

void TestGravacao::updatedAtAndDeletedMark() {
    // A table versioned by its timestamp sends it encoded; a row marked deleted is a deletion.
    const TTabelaGravada pacientes{
        .tabela = "pacientes", .este = "Este cadastro", .versao = TVersao::AtualizadoEm};
    server->answer(200, "[]");
    server->answer(200, R"([{"id":9,"updated_at":"2026-03-05T10:00:01-03:00"}])");
    // The version is the loaded timestamp text. In the filter its ":" and "+" are percent-encoded.
    const TGravacao g = GravarLinha(pacientes, {9, QString("2026-03-05T10:00:00+00:00"), {}}, "{}");
    QCOMPARE(server->request(0).target,
             "/rest/v1/pacientes?id=eq.9&updated_at=eq.2026-03-05T10%3A00%3A00%2B00%3A00");
    // The row read back has a different updated_at. This table lists no columns, so the message
    // has no "Gravado agora" part.
    QCOMPARE(int(g.resultado), int(Resultado::AlteradoEmOutraEstacao));
    QCOMPARE(g.Mensagem({}), "Este cadastro foi alterado em outra estação. O que você digitou "
                             "continua na tela; confira e salve de novo.");

    // The fixture keeps every request, so the second call's change is request 2.
    server->answer(200, "[]");
    // The row still exists but carries deleted_at. With marcaDeApagado that counts as deleted, not
    // as changed.
    server->answer(200, R"([{"id":8,"situacao_atendimento":"Marcado",)"
                        R"("deleted_at":"2026-03-05T10:00:00-03:00"}])");
    const TGravacao apagada =
        GravarLinha(Agendamentos, {8, 2, {{"situacao_atendimento", "Marcado"}}}, "{}");
    QCOMPARE(server->request(2).target,
             "/rest/v1/agendamentos?id=eq.8&versao=eq.2&deleted_at=is.null");
    QCOMPARE(int(apagada.resultado), int(Resultado::ApagadoEmOutraEstacao));
    QCOMPARE(apagada.Mensagem({}), "Esta consulta foi apagada em outra estação; nada foi gravado.");
}

void TestGravacao::textIdAndTableWithoutVersion() {
    // A row whose id is a uuid is named by it, encoded, in the change and in the read after it.
    const TTabelaGravada usuarios{.tabela = "users", .este = "Este usuário"};
    TLinhaCarregada usuario;
    usuario.idTexto = "3f1c9a2e-0b7d-4e55-9a1f-2c6d8e4b7a10";
    usuario.versao = 2;
    server->answer(200, "[]");
    server->answer(200, "[]");
    // The change and the read both answer "[]", so no row with that id is left.
    const TGravacao g = GravarLinha(usuarios, usuario, "{}");
    QCOMPARE(server->request(0).target,
             "/rest/v1/users?id=eq.3f1c9a2e-0b7d-4e55-9a1f-2c6d8e4b7a10&versao=eq.2");
    QCOMPARE(server->request(1).target,
             "/rest/v1/users?select=*&id=eq.3f1c9a2e-0b7d-4e55-9a1f-2c6d8e4b7a10");
    QCOMPARE(int(g.resultado), int(Resultado::ApagadoEmOutraEstacao));
    // A row loaded from JSON whose id is text keeps it in idTexto.
    QCOMPARE(LinhaCarregada(QJsonObject{{"id", usuario.idTexto}, {"versao", 2}}, usuarios).idTexto,
             usuario.idTexto);

    // A table whose rows are only added and deleted: the delete names the row by id alone, and
    // one deleted elsewhere is said, not taken for done.
    const TTabelaGravada entradas{.tabela = "produtos_entrada",
                                  .este = "Esta entrada",
                                  .genero = TGenero::Feminino,
                                  .versao = TVersao::Nenhuma,
                                  .marcaDeApagado = true};
    // The first delete gets the row back and is done. The second gets "[]", and the read that
    // follows also finds nothing.
    server->answer(200, R"([{"id":5}])");
    server->answer(200, "[]");
    server->answer(200, "[]");
    QVERIFY(ApagarLinha(entradas, {5, {}, {}}).gravado());
    const TGravacao jaApagada = ApagarLinha(entradas, {5, {}, {}});
    // With TVersao::Nenhuma the filter has no version term, only the id and the deleted mark.
    QCOMPARE(server->request(2).target, "/rest/v1/produtos_entrada?id=eq.5&deleted_at=is.null");
    QCOMPARE(server->request(2).chosenHeaders().value("prefer"), "return=representation");
    QCOMPARE(server->request(3).target, "/rest/v1/produtos_entrada?id=eq.5&deleted_at=is.null");
    QCOMPARE(server->request(4).target, "/rest/v1/produtos_entrada?select=*&id=eq.5");
    QCOMPARE(jaApagada.Mensagem({}),
             "Esta entrada foi apagada em outra estação; nada foi gravado.");
}

void TestGravacao::writesByFilter() {
    // A page's lines change in one request that names no version; the rows come back so each
    // keeps its new version, and none back is no refusal (the lines are gone).
    const QString filtro = "paciente_id=eq.4&prontuario_id=eq.9&pagina=eq.1";
    // Two rows back for the filtered change, each with its own new version.
    server->answer(200, R"([{"id":7,"versao":4},{"id":8,"versao":2}])");
    server->answer(200, "[]");
    server->answer(403, R"({"message":"permission denied for table cirurgia_pagamento"})");
    const TGravacao g = GravarLinhasDoFiltro(Pagamentos, filtro, R"({"titulo" : "Receita"})");
    // A delete by filter that gets "[]" still counts as done. The lines are already gone, and no
    // read follows.
    const TGravacao nenhuma = ApagarLinhasDoFiltro(Pagamentos, "id=in.(7,8)");
    const TGravacao recusada = GravarLinhasDoFiltro(Pagamentos, filtro, "{}");

    QCOMPARE(server->request(0).method, "PATCH");
    QCOMPARE(server->request(0).target, "/rest/v1/cirurgia_pagamento?" + filtro);
    QCOMPARE(server->request(0).body, R"({"titulo" : "Receita"})");
    QCOMPARE(server->request(0).chosenHeaders().value("prefer"), "return=representation");
    QVERIFY(g.gravado());
    QCOMPARE(g.linhas.size(), 2);
    QCOMPARE(server->request(1).method, "DELETE");
    QCOMPARE(server->request(1).target, "/rest/v1/cirurgia_pagamento?id=in.(7,8)");
    QCOMPARE(server->request(1).chosenHeaders().value("prefer"), "return=representation");
    QVERIFY(nenhuma.gravado());
    QVERIFY(nenhuma.linhas.isEmpty());
    QCOMPARE(server->requests.size(), 3); // no read after an empty reply
    QCOMPARE(int(recusada.resultado), int(Resultado::Recusado));
    // A refused filtered write quotes the reason after the window's text, like a single row.
    QCOMPARE(recusada.Mensagem("Erro."), "Erro.\npermission denied for table cirurgia_pagamento");
}

void TestGravacao::unreachableIsRefused() {
    // The port is bound and then released, so a connection to it is refused rather than answered.
    QTcpServer fechado;
    fechado.listen(QHostAddress::LocalHost);
    signinstate::CONFIG_URL = QString("http://127.0.0.1:%1").arg(fechado.serverPort());
    fechado.close();
    // Each routine must turn the failed connection into a Recusado result instead of throwing.
    for (const QString acao : {"gravar", "apagar", "inserir"}) {
        TGravacao g;
        try {
            g = acao == "gravar"   ? GravarLinha(Pagamentos, pagamentoCarregado(), "{}")
                : acao == "apagar" ? ApagarLinha(Pagamentos, pagamentoCarregado())
                                   : InserirLinha(Pagamentos, "{}");
        } catch (...) {
            QFAIL(qPrintable(acao + " threw"));
        }
        QCOMPARE(int(g.resultado), int(Resultado::Recusado));
        // Status 0 marks that no HTTP reply came.
        QCOMPARE(g.status, 0);
        // Only the shape is fixed: the window's text, a newline, and some non-empty reason whose
        // wording comes from the transport.
        QVERIFY2(g.Mensagem("Erro ao salvar.").startsWith("Erro ao salvar.\n") &&
                     g.Mensagem("Erro ao salvar.").size() > QString("Erro ao salvar.\n").size(),
                 qPrintable(g.Mensagem("Erro ao salvar.")));
    }
}

void TestGravacao::gridRowChangedElsewhereKeepsTyping() {
    // A list row's save: the refused post shows the stored row, the list is read again with the
    // other station's values, and what was typed goes back on the row.
    TMemoryTable lista({{"id", TFieldType::Integer},
                        {"valor", TFieldType::Money},
                        {"conta"},
                        {"versao", TFieldType::Integer}});
    const QByteArray carregada = R"([{"id":7,"valor":1200,"conta":"Itaú","versao":3}])";
    lista.appendJson(carregada);
    QByteArray releitura = carregada;
    // Posting the list runs this hook. It saves the current row by its loaded id and version, and
    // the lambda given to VersaoGravada reloads the list from "releitura".
    lista.setSaveHook([&] {
        return VersaoGravada(this, &lista,
                             GravarLinha(Pagamentos, LinhaCarregada(lista, Pagamentos), "{}"),
                             "Erro ao salvar.", [&] {
                                 lista.emptyTable();
                                 lista.appendJson(releitura);
                             });
    });

    // The change finds no row at version 3, and the read finds version 4 with another account.
    server->answer(200, "[]");
    server->answer(200, R"([{"id":7,"valor":1200,"conta":"Bradesco","versao":4}])");
    // The reload must bring the other station's values, not the ones first loaded.
    releitura = R"([{"id":7,"valor":1200,"conta":"Bradesco","versao":4}])";
    lista.edit();
    lista.field("valor").setValue(999.0);
    // Post fails, and the row first shows the stored value 120000. Only Conta is listed, because
    // valor 1200 is unchanged on the server.
    QVERIFY(!lista.post());
    QCOMPARE(lista.field("valor").asCents(), 120000);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este pagamento foi alterado em outra estação. Gravado agora: "
                            "Conta: Bradesco. O que você digitou continua na tela; confira e "
                            "salve de novo."});
    Dialogs::takeShown();
    // Waits, because the reloaded values and the typed 999 arrive on the row only after post has
    // returned.
    QTRY_COMPARE(lista.field("versao").asInteger(), 4);
    QCOMPARE(lista.field("conta").asString(), "Bradesco");
    QCOMPARE(lista.field("valor").asCents(), 99900);

    // Saved again, it goes with the version read now.
    server->answer(200, R"([{"id":7,"valor":999,"conta":"Bradesco","versao":5}])");
    QVERIFY(lista.post());
    QCOMPARE(server->request(2).target, "/rest/v1/cirurgia_pagamento?id=eq.7&versao=eq.4");
    QCOMPARE(lista.field("versao").asInteger(), 5);

    // Deleted elsewhere: said, and the row leaves the list.
    server->answer(200, "[]");
    server->answer(200, "[]");
    releitura = "[]";
    lista.edit();
    lista.field("conta").setValue("Caixa");
    QVERIFY(!lista.post());
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este pagamento foi apagado em outra estação; nada foi gravado."});
    QTRY_COMPARE(lista.recordCount(), 0);
}

// A row's paid mark is sent only when its value changed. Clearing it is sent on its own before the
// change.
void TestGravacao::paidMarkTravelsOnlyWhenChanged_data() {
    QTest::addColumn<bool>("pagoAntes");
    QTest::addColumn<bool>("pagoAgora");
    QTest::addColumn<QList<int>>("status");   // the replies, in order
    QTest::addColumn<QStringList>("pedidos"); // "target body" of each request sent
    QTest::addColumn<int>("resultado");
    QTest::addColumn<bool>("reaberta");
    const QString rest = "/rest/v1/cirurgia_repasse?id=eq.7&versao=eq.";
    QTest::newRow("untouched: not sent, so another station's tick stays")
        << false << false << QList<int>{200} << QStringList{rest + "3 {\"valor\":15.00}"}
        << int(Resultado::Gravado) << false;
    QTest::newRow("ticked: sent with the change")
        << false << true << QList<int>{200}
        << QStringList{rest + "3 {\"valor\":15.00,\"repasse_pago\":true}"}
        << int(Resultado::Gravado) << false;
    // The clear goes out alone with its body from MarcasDaLinha and moves the row to version 4.
    // The change then filters on 4.
    QTest::newRow("cleared: alone first, then the change with the new version")
        << true << false << QList<int>{200, 200}
        << QStringList{rest + "3 {\"repasse_pago\":false}", rest + "4 {\"valor\":15.00}"}
        << int(Resultado::Gravado) << false;
    QTest::newRow("cleared but refused: nothing more is sent")
        << true << false << QList<int>{403} << QStringList{rest + "3 {\"repasse_pago\":false}"}
        << int(Resultado::Recusado) << false;
    // The clear succeeded but the change did not, so the row is left unpaid on the server and
    // "reaberta" tells the caller to read the list again.
    QTest::newRow("reopened, then the change refused: the list must be read again")
        << true << false << QList<int>{200, 409}
        << QStringList{rest + "3 {\"repasse_pago\":false}", rest + "4 {\"valor\":15.00}"}
        << int(Resultado::Recusado) << true;
}

void TestGravacao::paidMarkTravelsOnlyWhenChanged() {
    QFETCH(bool, pagoAntes);
    QFETCH(bool, pagoAgora);
    QFETCH(QList<int>, status);
    QFETCH(QStringList, pedidos);
    QFETCH(int, resultado);
    QFETCH(bool, reaberta);
    const TTabelaGravada repasses{.tabela = "cirurgia_repasse", .este = "Este repasse"};
    TMemoryTable lista({{"id", TFieldType::Integer},
                        {"valor", TFieldType::Money},
                        {"repasse_pago", TFieldType::Boolean},
                        {"versao", TFieldType::Integer}});
    lista.appendJson(QByteArray(R"([{"id":7,"valor":10,"repasse_pago":)") +
                     (pagoAntes ? "true" : "false") + R"(,"versao":3}])");
    lista.edit();
    lista.field("valor").setValue(15.0);
    lista.field("repasse_pago").setValue(pagoAgora);
    // Each 200 reply carries the next version (4, then 5), so a clear followed by a change chains
    // them.
    int versao = 3;
    for (const int s : status)
        server->answer(s, s == 200 ? QByteArray(R"([{"id":7,"versao":)") +
                                         QByteArray::number(++versao) + "}]"
                                   : R"({"message":"Desmarque o pagamento antes."})");
    // The builder gets the marks still to send with the change. Here "repasse_pago" is added only
    // when it is among them, which happens when it was ticked.
    const TGravacao g = GravarComMarcas(
        repasses, LinhaCarregada(lista, repasses),
        MarcasDaLinha(lista, {{"repasse_pago", R"({"repasse_pago":false})"}}),
        [&lista](const QStringList& marcas) {
            // Formatted with two decimals, so 15.0 becomes "15.00", as the expected bodies
            // require.
            QByteArray corpo =
                "{\"valor\":" + QByteArray::number(lista.field("valor").asFloat(), 'f', 2);
            if (marcas.contains("repasse_pago"))
                corpo += ",\"repasse_pago\":true";
            return corpo + "}";
        });
    QStringList enviados;
    for (int i = 0; i < server->requests.size(); ++i)
        enviados << server->request(i).target + " " + QString::fromUtf8(server->request(i).body);
    QCOMPARE(enviados, pedidos);
    QCOMPARE(int(g.resultado), resultado);
    QCOMPARE(g.reaberta, reaberta);
    // Empties the shown dialogs, which this test does not check.
    Dialogs::takeShown();
}

VESMA_TEST_MAIN(TestGravacao)

} // namespace tst_gravacao

#include "tst_gravacao.moc"
