// The certificate and report tabs against a recording back end: what their lists read, the
// bodies of their saves, the second save of one document and its deletion.
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/showntexts.h"
#include "support/tabelasdaaba.h"
#include "support/wirefixture.h"
#include "views/prontuario/abadocumentos.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

// Registering TTipoDocumento lets it serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(TTipoDocumento)

namespace tst_abadocumentos {

namespace {

// The signed-in user's id, set in init. The template belongs to this user, and the template read
// filters on it.
const QString Medica = "0b7c7a4e-1111-4222-8333-944455556666";

// The template's text holds {{nome_do_paciente}}, which a new document fills with "Rita Souza",
// the patient set in Abrir.
const QByteArray Templates =
    R"([{"id":3,"user_id":"0b7c7a4e-1111-4222-8333-944455556666","titulo":"Comparecimento",)"
    R"("texto":"Atesto que {{nome_do_paciente}} esteve aqui."}])";

// Three documents of different days, out of order; the certificate of the 3rd holds a code.
const QByteArray Emitidos =
    R"([{"id":5,"data":"2025-03-01","titulo":"Antigo","texto":"a","cid":null,"versao":0,)"
    R"("prontuario":{"users":{"username":"Dra Ana Souza"}}},)"
    R"({"id":7,"data":"2025-03-05","titulo":"De hoje","texto":"b","cid":"H52.4","versao":2,)"
    R"("prontuario":{"users":{"username":"Carlos Lima"}}},)"
    R"({"id":6,"data":"2025-03-03","titulo":"Do meio","texto":"c","cid":"",)"
    R"("prontuario":null}])";

// Joins method and target with one space, the form the expected request lines are written in.
QByteArray Linha(const RecordingServer::Request& r) {
    return r.method + ' ' + r.target;
}

} // namespace

class TestAbaDocumentos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void leituras_data();
    void leituras();
    void corpoDoNovo_data();
    void corpoDoNovo();
    void segundoSalvarEPatch_data();
    void segundoSalvarEPatch();
    void emitidoVoltaComSeuCid();
    void bloqueadoNaoEnviaNada();
    void apagar();

private:
    // The tab of the kind over the patient 12 and the consultation given, its lists loaded.
    void Abrir(TTipoDocumento tipo, qint32 prontuario = 34, const QByteArray& emitidos = "[]");
    void Clicar(const char* grade, int linha);
    void Clicar(const char* botao);
    // The replies to the tab's two reads, which go together and come in no fixed order.
    void Listas(const QByteArray& emitidos);

    std::unique_ptr<WireFixture> server;
    // What the prescription window gives its tabs.
    TPrescricaoPaciente doPaciente;
    TPrescricaoProntuario daConsulta;
    TAtestado atestado;
    TLaudo laudo;
    std::unique_ptr<TAbaDocumentos> aba;
    TTipoDocumento tipoAberto = TTipoDocumento::Atestado; // the kind of the tab made last
};

// Each test gets a fresh recording server, the same signed-in user and a clock fixed at 10:00 on
// 2025-03-05 in the app's zone. That date is the one save bodies carry.
void TestAbaDocumentos::init() {
    server = std::make_unique<WireFixture>();
    signinstate::USER_ID = Medica;
    relogio::Fixar(QDateTime(QDate(2025, 3, 5), QTime(10, 0), fusohorario::Zona()));
}

void TestAbaDocumentos::cleanup() {
    // The tab is destroyed before the server it was sending to.
    aba.reset();
    server.reset();
}

// The patient, consultation and document are reset each time, so nothing from a tab made earlier
// in the same test carries over.
void TestAbaDocumentos::Abrir(TTipoDocumento tipo, qint32 prontuario, const QByteArray& emitidos) {
    aba.reset();
    tipoAberto = tipo;
    doPaciente = {12, "Rita Souza"};
    daConsulta = {prontuario, {}};
    atestado = {};
    laudo = {};
    aba = tipo == TTipoDocumento::Atestado
              ? std::make_unique<TAbaDocumentos>(atestado, doPaciente, daConsulta)
              : std::make_unique<TAbaDocumentos>(laudo, doPaciente, daConsulta);
    // The tab is shown and exposed so its grids are laid out and Clicar's cell rectangles are
    // real.
    aba->resize(1100, 700);
    aba->show();
    QVERIFY(QTest::qWaitForWindowExposed(aba.get()));
    // The replies are queued before Carregar, since loading sends both reads. Exactly two requests
    // means loading sent nothing else.
    Listas(emitidos);
    aba->Carregar();
    QCOMPARE(server->requests.size(), 2);
}

void TestAbaDocumentos::Listas(const QByteArray& emitidos) {
    const bool atestado = tipoAberto == TTipoDocumento::Atestado;
    // Replies are matched by path, not by order, as the two reads may arrive either way round. The
    // template list always gets Templates.
    server->answerPath(atestado ? "template_atestados" : "template_laudos", 200, Templates);
    server->answerPath(atestado ? "prontuario_atestados" : "prontuario_laudos", 200, emitidos);
}

void TestAbaDocumentos::Clicar(const char* grade, int linha) {
    auto* view = aba->findChild<QTableView*>(grade);
    QVERIFY(view);
    // The click lands on the centre of the row's first cell, in viewport coordinates.
    const QRect celula = view->visualRect(view->model()->index(linha, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, celula.center());
}

void TestAbaDocumentos::Clicar(const char* botao) {
    auto* b = aba->findChild<QPushButton*>(botao);
    QVERIFY(b);
    QVERIFY(b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
}

// Templates are filtered by the signed-in user. Issued documents are filtered by patient 12, with
// the issuer's username embedded through prontuario. Both are ordered by id.
void TestAbaDocumentos::leituras_data() {
    QTest::addColumn<TTipoDocumento>("tipo");
    QTest::addColumn<QByteArray>("templates");
    QTest::addColumn<QByteArray>("emitidos");
    QTest::newRow("certificates") << TTipoDocumento::Atestado
                                  << QByteArray("GET /rest/v1/template_atestados?user_id=eq." +
                                                Medica.toUtf8() + "&select=*&order=id")
                                  << QByteArray(
                                         "GET /rest/v1/prontuario_atestados?paciente_id=eq.12"
                                         "&select=*,prontuario(users(username))&order=id");
    QTest::newRow("reports") << TTipoDocumento::Laudo
                             << QByteArray("GET /rest/v1/template_laudos?user_id=eq." +
                                           Medica.toUtf8() + "&select=*&order=id")
                             << QByteArray("GET /rest/v1/prontuario_laudos?paciente_id=eq.12"
                                           "&select=*,prontuario(users(username))&order=id");
}

void TestAbaDocumentos::leituras() {
    QFETCH(TTipoDocumento, tipo);
    QFETCH(QByteArray, templates);
    QFETCH(QByteArray, emitidos);
    // The server holds its replies until two requests have come. The hold not having expired shows
    // the second read went out without waiting for the first reply.
    server->holdUntil(2);
    Abrir(tipo, 34, Emitidos);
    // Both lists are asked before either is answered.
    QVERIFY(!server->holdExpired());
    // doc is the index of the issued-documents read: 1 if request 0 is the template read,
    // otherwise 0.
    const int doc = Linha(server->request(0)) == templates ? 1 : 0;
    QCOMPARE(Linha(server->request(1 - doc)), templates);
    QCOMPARE(Linha(server->request(doc)), emitidos);
    QCOMPARE(server->request(doc).headers.value("accept"), "application/json");

    // Newest first, each with its issuer's initials.
    QStringList linhas;
    // The reply is ordered by id, but the list is held newest date first. The initials come from
    // the issuer's username, so "Dra Ana Souza" gives "AS", and a null prontuario gives none.
    for (int i = 0; i < EmitidosDaAba(aba.get())->recordCount(); ++i) {
        const TRecordView r = EmitidosDaAba(aba.get())->record(i);
        linhas << r.asString("titulo") + '|' + r.asString("abreviatura");
    }
    QCOMPARE(linhas, (QStringList{"De hoje|CL", "Do meio|", "Antigo|AS"}));

    // Loaded lists are not read again when the tab comes back.
    aba->Carregar();
    QCOMPARE(server->requests.size(), 2);
}

void TestAbaDocumentos::corpoDoNovo_data() {
    QTest::addColumn<TTipoDocumento>("tipo");
    QTest::addColumn<int>("prontuario");
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<QByteArray>("corpo");
    // The placeholder is filled with the patient's name. The typed line adds an escaped line break
    // and the quoted Ok, and its trailing blanks are gone.
    const QByteArray resto = R"("data":"2025-03-05","titulo":"Comparecimento",)"
                             R"("texto":"Atesto que Rita Souza esteve aqui.\n\"Ok\"")";
    // A certificate sends paciente_id as a string and always includes "cid". A report sends it as
    // a number with no "cid". A consultation of -1 leaves prontuario_id out, while 0 is sent.
    QTest::newRow("certificate: patient as text, the consultation as a number")
        << TTipoDocumento::Atestado << 34 << QByteArray("POST /rest/v1/prontuario_atestados")
        << R"({"paciente_id":"12","prontuario_id":34,)" + resto + R"(,"cid":""})";
    QTest::newRow("report: patient as a number, no code")
        << TTipoDocumento::Laudo << 34 << QByteArray("POST /rest/v1/prontuario_laudos")
        << R"({"paciente_id":12,"prontuario_id":34,)" + resto + "}";
    QTest::newRow("no consultation: left out")
        << TTipoDocumento::Atestado << -1 << QByteArray("POST /rest/v1/prontuario_atestados")
        << R"({"paciente_id":"12",)" + resto + R"(,"cid":""})";
    QTest::newRow("consultation 0 goes as it is")
        << TTipoDocumento::Laudo << 0 << QByteArray("POST /rest/v1/prontuario_laudos")
        << R"({"paciente_id":12,"prontuario_id":0,)" + resto + "}";
}

void TestAbaDocumentos::corpoDoNovo() {
    QFETCH(TTipoDocumento, tipo);
    QFETCH(int, prontuario);
    QFETCH(QByteArray, linha);
    QFETCH(QByteArray, corpo);
    Abrir(tipo, prontuario);
    const bool atestado = tipo == TTipoDocumento::Atestado;
    // Clicking template row 0 fills the form from that template.
    Clicar(atestado ? "gridTemplateAtestados" : "gridTemplateLaudos", 0);
    // Typed at the end of the text: quotes and the line break travel escaped, trailing blanks go.
    auto* texto = aba->findChild<QPlainTextEdit*>(atestado ? "mmAtestadoTexto" : "mmLaudoTexto");
    texto->moveCursor(QTextCursor::End);
    texto->insertPlainText("\n\"Ok\"  ");

    // One reply for the POST and two for the reloads that follow it. Requests 0 and 1 are the
    // loading reads, 2 is the POST, and 3 and 4 are the reloads.
    server->answer(201, R"([{"id":90}])");
    Listas("[]");
    Clicar(atestado ? "btnAtestadoSalvar" : "btnLaudoSalvar");
    QCOMPARE(server->requests.size(), 5);
    const auto post = server->request(2);
    QCOMPARE(Linha(post), linha);
    QCOMPARE(post.headers.value("prefer"), "return=representation");
    QCOMPARE(post.body, corpo);
    // Both lists read again.
    QVERIFY(server->request(3).target.contains("template_"));
    QVERIFY(server->request(4).target.contains("paciente_id=eq.12"));
}

void TestAbaDocumentos::segundoSalvarEPatch_data() {
    QTest::addColumn<TTipoDocumento>("tipo");
    QTest::addColumn<QByteArray>("patch");
    QTest::newRow("certificate") << TTipoDocumento::Atestado
                                 << QByteArray(
                                        "PATCH /rest/v1/prontuario_atestados?id=eq.91&versao=eq.0");
    QTest::newRow("report") << TTipoDocumento::Laudo
                            << QByteArray("PATCH /rest/v1/prontuario_laudos?id=eq.91&versao=eq.0");
}

void TestAbaDocumentos::segundoSalvarEPatch() {
    QFETCH(TTipoDocumento, tipo);
    QFETCH(QByteArray, patch);
    Abrir(tipo);
    const bool atestado = tipo == TTipoDocumento::Atestado;
    Clicar(atestado ? "gridTemplateAtestados" : "gridTemplateLaudos", 0);
    const char* salvar = atestado ? "btnAtestadoSalvar" : "btnLaudoSalvar";
    // The first save's reply gives id 91 and versao 0, which make the second save a PATCH filtered
    // on both, with the same body. The count is 2 loading reads, the POST and 2 reloads, then the
    // PATCH and 2 reloads: 8 in all, with the PATCH as request 5.
    server->answer(201, R"([{"id":91,"versao":0}])");
    Listas("[]");
    Clicar(salvar);
    server->answer(200, R"([{"id":91}])");
    Listas("[]");
    Clicar(salvar);
    QCOMPARE(server->requests.size(), 8);
    QCOMPARE(server->request(2).method, "POST");
    const auto segundo = server->request(5);
    QCOMPARE(Linha(segundo), patch);
    QCOMPARE(segundo.headers.value("prefer"), "return=representation");
    QCOMPARE(segundo.body, server->request(2).body);
}

void TestAbaDocumentos::emitidoVoltaComSeuCid() {
    Abrir(TTipoDocumento::Atestado, 34, Emitidos);
    // Row 0 is the newest, "De hoje" (id 7, versao 2, cid "H52.4"). Saving it PATCHes on that id
    // and version and sends its text and code as loaded.
    Clicar("gridAtestados", 0);
    QCOMPARE(aba->findChild<QLineEdit*>("edtAtestadoTitulo")->text(), "De hoje");
    server->answer(200, R"([{"id":7}])");
    Listas(Emitidos);
    Clicar("btnAtestadoSalvar");
    const auto patch = server->request(2);
    QCOMPARE(Linha(patch), "PATCH /rest/v1/prontuario_atestados?id=eq.7&versao=eq.2");
    QCOMPARE(patch.body, R"({"paciente_id":"12","prontuario_id":34,"data":"2025-03-05",)"
                         R"("titulo":"De hoje","texto":"b","cid":"H52.4"})");

    // A document started from a template after it carries no code of its own.
    Clicar("gridTemplateAtestados", 0);
    server->answer(201, R"([{"id":8}])");
    Listas(Emitidos);
    Clicar("btnAtestadoSalvar");
    // Request 5 is the save of the document started from the template, and its cid is empty.
    QVERIFY(server->request(5).body.endsWith(R"("cid":""})"));
}

void TestAbaDocumentos::bloqueadoNaoEnviaNada() {
    Abrir(TTipoDocumento::Atestado, 34, Emitidos);
    // Row 2 is "Antigo", the oldest. Its save button is hidden and its title read-only, and Salvar
    // still returns true while sending no request.
    Clicar("gridAtestados", 2);
    QCOMPARE(aba->findChild<QLineEdit*>("edtAtestadoTitulo")->text(), "Antigo");
    QVERIFY(aba->findChild<QPushButton*>("btnAtestadoSalvar")->isHidden());
    QVERIFY(aba->findChild<QLineEdit*>("edtAtestadoTitulo")->isReadOnly());
    QVERIFY(aba->Salvar());
    QCOMPARE(server->requests.size(), 2);
}

void TestAbaDocumentos::apagar() {
    Abrir(TTipoDocumento::Laudo, 34, Emitidos);
    Clicar("gridLaudos", 0);
    auto* painel = aba->findChild<QWidget*>("pnlLaudo");
    QVERIFY(painel->isVisible());

    // With the answer set to no, the click asks the question and sends nothing.
    Dialogs::setNextAnswer(false);
    Clicar("btnLaudoApagar");
    QCOMPARE(server->requests.size(), 2);

    Dialogs::setNextAnswer(true);
    // With yes, the DELETE on id 7 and versao 2 is request 2, followed by the two reloads, 5
    // requests in all. Both clicks asked the same question.
    server->answer(200, R"([{"id":7}])");
    Listas("[]");
    Clicar("btnLaudoApagar");
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             (QList<QString>{"Deseja apagar o(a) De hoje selecionado(a)?",
                             "Deseja apagar o(a) De hoje selecionado(a)?"}));
    const auto apagar = server->request(2);
    QCOMPARE(Linha(apagar), "DELETE /rest/v1/prontuario_laudos?id=eq.7&versao=eq.2");
    QCOMPARE(apagar.headers.value("prefer"), "return=representation");
    QCOMPARE(server->requests.size(), 5);
    // After the deletion the panel is hidden and the title cleared.
    QVERIFY(!painel->isVisible());
    QVERIFY(aba->findChild<QLineEdit*>("edtLaudoTitulo")->text().isEmpty());
    // Nothing of the deleted report is left to store: a save now is a new, empty one.
    server->answer(201, R"([{"id":92}])");
    // After the deletion, Salvar POSTs a new document with empty title and text as request 5.
    QVERIFY(aba->Salvar());
    QCOMPARE(Linha(server->request(5)), "POST /rest/v1/prontuario_laudos");
    QVERIFY(server->request(5).body.contains(R"("titulo":"","texto":"")"));
}

VESMA_TEST_MAIN(TestAbaDocumentos)

} // namespace tst_abadocumentos

#include "tst_abadocumentos.moc"
