// What the prescription window sends: the exact text of each request of its lines, templates
// and exam requests, and what the page fields send when left, with and without a consultation.
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/wirefixture.h"
#include "views/prontuario/frmprescricao.h"
#include "views/prontuario/prescricaoexames.h"
#include "views/prontuario/prescricaomedicamentos.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace tst_frmprescricao {

namespace {

// Tests that drive the prescription window and its load and save routines against a recording
// server, checking each request's method and target, chosen headers and body by its index in the
// recorded list. A reply is queued with answer or answerPath before the action that sends the
// request, and Esperar then reads that request back by index. init builds a fresh fixture for each
// test and signs in as Medica, whose id the template reads filter on. Abrir opens the window with
// two reads, so requests made afterwards start at index 2.
const QString Medica = "0b7c7a4e-1111-4222-8333-944455556666";

using Headers = QMap<QByteArray, QByteArray>;

// Every request carries accept, apikey and authorization; content-type is added only when a body
// goes out, and prefer=return=representation only for writes that expect rows back. For example,
// Cabecalhos(false, true) for a DELETE gives four headers and no content-type.
Headers Cabecalhos(bool comCorpo, bool representacao = false) {
    Headers h{{"accept", "application/json"}, {"apikey", "anon"}, {"authorization", "Bearer jwt"}};
    if (comCorpo)
        h.insert("content-type", "application/json");
    if (representacao)
        h.insert("prefer", "return=representation");
    return h;
}

// A read: the read routine counts the rows of its first request.
Headers Leitura() {
    Headers h = Cabecalhos(false);
    h.insert("prefer", "count=exact");
    return h;
}

// A stored line as the back end gives it back.
const QByteArray Linha31 = R"([{"id":31,"pagina":2,"titulo":"Receita","data":"2025-03-06",)"
                           R"("medicamento":"Dipirona","posologia":"a\nb","versao":3}])";

// Leaving a field, as the focus moving to another one does.
void Sair(QWidget* campo) {
    // Sending FocusOut straight to the widget runs its leave handling without moving real focus,
    // so no window has to be shown.
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(campo, &saida);
}

// The controls of page n (from 1) of the window, in the order they were built.
QWidget* Pagina(const QWidget* janela, const char* area, int n) {
    // Pages are found by the object name pnlPagina among all descendants of the area; value(n - 1)
    // gives nullptr when there are fewer than n pages.
    return Controle<QWidget>(janela, area)->findChildren<QWidget*>("pnlPagina").value(n - 1);
}

} // namespace

// Each slot runs between init and cleanup, so each test starts with a new server and an empty
// request list.
class TestFrmPrescricaoWire : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void requisicoes();
    void tituloDaPagina2();
    void semConsultaPelosIds();
    void linhaEmBrancoSoAoSerPreenchida();

private:
    // The QVERIFY2 first keeps request() from reading past the recorded list and puts the expected
    // line in the failure message; then method and target joined by a space, headers and body are
    // compared, with an empty default body for GET and DELETE.
    void Esperar(qsizetype indice, const QByteArray& linha, const Headers& cabecalhos,
                 const QByteArray& corpo = {});
    // The window opened on the medicines of consultation `consulta`, with the templates and lines
    // given.
    std::unique_ptr<TfrmPrescricao> Abrir(qint32 consulta, const QByteArray& modelos,
                                          const QByteArray& linhas);

    // Recreated in each init, so request indices start at 0 in every test.
    std::unique_ptr<WireFixture> server;
};

void TestFrmPrescricaoWire::init() {
    server = std::make_unique<WireFixture>();
    // The template reads filter on this id (user_id=eq. followed by Medica), so both template
    // cases expect it in their target.
    signinstate::USER_ID = Medica;
}

void TestFrmPrescricaoWire::cleanup() {
    // Destroys the fixture together with its recorded requests and any replies still queued.
    server.reset();
}

void TestFrmPrescricaoWire::Esperar(qsizetype indice, const QByteArray& linha,
                                    const Headers& cabecalhos, const QByteArray& corpo) {
    QVERIFY2(indice < server->requests.size(), linha.constData());
    const RecordingServer::Request r = server->request(indice);
    QCOMPARE(r.method + ' ' + r.target, linha);
    QCOMPARE(r.chosenHeaders(), cabecalhos);
    QCOMPARE(r.body, corpo);
}

std::unique_ptr<TfrmPrescricao>
TestFrmPrescricaoWire::Abrir(qint32 consulta, const QByteArray& modelos, const QByteArray& linhas) {
    // The templates and the patient's lines go together, in no fixed order.
    server->answerPath("template_medicamentos", 200, modelos);
    // Replies matched by path, so each of the two opening reads gets its own body whichever goes
    // first; they take indices 0 and 1.
    server->answerPath("prontuario_medicamentos", 200, linhas);
    // Patient 5 and a consultation on 5 March 2025 at midnight in the program's zone; these turn
    // into paciente_id=eq.5 and "data" : "2025-03-05" in later requests.
    auto janela = std::make_unique<TfrmPrescricao>(
        TPrescricaoPaciente{5, "Rita Souza"},
        TPrescricaoProntuario{consulta,
                              QDateTime(QDate(2025, 3, 5), QTime(0, 0), fusohorario::Zona())});
    janela->AbrirReceitasPorPaciente();
    return janela;
}

void TestFrmPrescricaoWire::requisicoes() {
    // Tables that receive the read results; each is owned by a unique_ptr and has no parent.
    std::unique_ptr<TMemoryTable> receitas(NovaTabelaReceitas(nullptr));
    std::unique_ptr<TMemoryTable> modelos(NovaTabelaTemplatesMedicamentos(nullptr));
    std::unique_ptr<TMemoryTable> exames(NovaTabelaExames(nullptr));
    std::unique_ptr<TMemoryTable> modelosDeExames(NovaTabelaTemplatesExames(nullptr));
    // One row per request: the case name, the action, the status and body of its reply, and the
    // expected request line, headers and body.
    const struct {
        const char* nome;
        std::function<void()> pedido;
        int status;
        QByteArray resposta;
        QByteArray linha;
        Headers cabecalhos;
        QByteArray corpo;
    } casos[] = {
        {"lines",
         [&] { AbrirReceitasPorPaciente(5, *receitas); },
         200,
         "[]",
         "GET /rest/v1/prontuario_medicamentos?paciente_id=eq.5"
         "&select=*,prontuario(id,users(username))&order=id",
         Leitura(),
         {}},
        {"medicine templates",
         [&] { AbrirTemplatesMedicamentos(Medica, *modelos); },
         200,
         "[]",
         "GET /rest/v1/template_medicamentos?user_id=eq." + Medica.toUtf8() + "&select=*&order=id",
         Leitura(),
         {}},
        {"new line",
         [] {
             // The reply Linha31 carries id 31, which CapturarIdDaResposta reads back. The body
             // fixes the key order data, prontuario_id, pagina, titulo, paciente_id, via,
             // medicamento, posologia, with the quotes and the newline JSON-escaped.
             QCOMPARE(CapturarIdDaResposta(SalvarPrescricaoDeMedicamento(
                                               2, 5, 77, QDate(2025, 3, 5), "Receita \"especial\"",
                                               "Uso oral", "Dipirona", "1 gota\nde 8/8 h")
                                               .linhas),
                      31);
         },
         201, Linha31, "POST /rest/v1/prontuario_medicamentos", Cabecalhos(true, true),
         R"({"data" : "2025-03-05","prontuario_id" : 77,"pagina" : 2,)"
         R"("titulo" : "Receita \"especial\"","paciente_id" : 5,"via" : "Uso oral",)"
         R"("medicamento" : "Dipirona","posologia" : "1 gota\nde 8/8 h"})"},
        {"page date",
         [] {
             // A page change names no line id: it filters on patient, consultation and page, so
             // every stored line of page 2 of consultation 77 is changed.
             QVERIFY(SalvarAlteracoesDataPrescricaoDeMedicamento(5, 77, 2, {31}, QDate(2025, 3, 6))
                         .gravado());
         },
         200, Linha31,
         "PATCH /rest/v1/prontuario_medicamentos?paciente_id=eq.5&prontuario_id=eq.77"
         "&pagina=eq.2",
         Cabecalhos(true, true), R"({"data" : "2025-03-06"})"},
        {"page title",
         [] {
             QVERIFY(SalvarAlteracoesTituloPrescricaoDeMedicamento(5, 77, 2, {31}, "Receita")
                         .gravado());
         },
         200, Linha31,
         "PATCH /rest/v1/prontuario_medicamentos?paciente_id=eq.5&prontuario_id=eq.77"
         "&pagina=eq.2",
         Cabecalhos(true, true), R"({"titulo" : "Receita"})"},
        {"medicine",
         [] {
             // A single-line change names the line and its version: {31, 2, {}} becomes
             // id=eq.31&versao=eq.2.
             QVERIFY(SalvarAlteracoesMemoMedicamentoPrescricaoDeMedicamento({31, 2, {}}, "Dipirona")
                         .gravado());
         },
         200, Linha31, "PATCH /rest/v1/prontuario_medicamentos?id=eq.31&versao=eq.2",
         Cabecalhos(true, true), R"({"medicamento" : "Dipirona"})"},
        {"posology",
         [] {
             QVERIFY(SalvarAlteracoesMemoPosologiaPrescricaoDeMedicamento({31, 2, {}}, "a\nb")
                         .gravado());
         },
         200, Linha31, "PATCH /rest/v1/prontuario_medicamentos?id=eq.31&versao=eq.2",
         Cabecalhos(true, true), R"({"posologia" : "a\nb"})"},
        {"delete",
         [] {
             QVERIFY(Apagar_ProntuarioMedicamento({31, 2, {}}).gravado());
         },
         200,
         Linha31,
         "DELETE /rest/v1/prontuario_medicamentos?id=eq.31&versao=eq.2",
         Cabecalhos(false, true),
         {}},
        {"page deleted",
         [] {
             // Deleting a page lists its line ids in one in.(31,32) filter and names no version.
             QVERIFY(Apagar_LinhasDeMedicamentos({31, 32}).gravado());
         },
         200,
         Linha31,
         "DELETE /rest/v1/prontuario_medicamentos?id=in.(31,32)",
         Cabecalhos(false, true),
         {}},
        {"exam requests",
         [&] { AbrirExamesPorPaciente(5, *exames); },
         200,
         "[]",
         "GET /rest/v1/prontuario_exames?paciente_id=eq.5&select=*&order=id",
         Leitura(),
         {}},
        {"exam templates",
         [&] { AbrirTemplatesExames(Medica, *modelosDeExames); },
         200,
         "[]",
         "GET /rest/v1/template_exames?user_id=eq." + Medica.toUtf8() + "&select=*&order=id",
         Leitura(),
         {}},
        {"exam date",
         [] { QVERIFY(SalvarAlteracoesDataExames(5, 77, QDate(2025, 3, 6)).gravado()); }, 200, "[]",
         "PATCH /rest/v1/prontuario_exames?paciente_id=eq.5&prontuario_id=eq.77",
         Cabecalhos(true, true), R"({"data" : "2025-03-06"})"},
        {"exam title",
         [] { QVERIFY(SalvarAlteracoesTituloExames(5, 77, " Exames \"de\" rotina").gravado()); },
         200, "[]", "PATCH /rest/v1/prontuario_exames?paciente_id=eq.5&prontuario_id=eq.77",
         Cabecalhos(true, true), R"({"titulo" : " Exames \"de\" rotina"})"},
    };
    // Each case queues exactly one reply, runs its action, and must add exactly one request, which
    // is checked at index antes.
    for (const auto& caso : casos) {
        const qsizetype antes = server->requests.size();
        server->answer(caso.status, caso.resposta);
        caso.pedido();
        // Fails with the case name when the action sent no request or more than one.
        QVERIFY2(server->requests.size() == antes + 1, caso.nome);
        Esperar(antes, caso.linha, caso.cabecalhos, caso.corpo);
    }
    // The lines read was answered with "[]", so the table it fills has no rows.
    QVERIFY(receitas->isEmpty());
}

void TestFrmPrescricaoWire::tituloDaPagina2() {
    auto janela =
        Abrir(77, "[]",
              R"([{"id":31,"prontuario_id":77,"pagina":1,"titulo":"Receita","data":"2025-03-05",)"
              R"("via":"Uso oral","medicamento":"Dipirona","posologia":"1 gota"},)"
              R"({"id":32,"prontuario_id":77,"pagina":2,"titulo":"Especial","data":"2025-03-05",)"
              R"("via":"Uso oral","medicamento":"Acetazolamida","posologia":null,"versao":4},)"
              R"({"id":20,"prontuario_id":70,"pagina":1,"titulo":"Antiga","data":"2024-01-10",)"
              R"("via":"Uso oral","medicamento":"Outro","posologia":null}])");
    // Only the two opening reads so far; the line of consultation 70 is loaded but has no page
    // here.
    QCOMPARE(server->requests.size(), 2);
    auto* titulo =
        Pagina(janela.get(), "ScrollBoxMedicamentos", 2)->findChild<QLineEdit*>("edtTitulo");
    QCOMPARE(titulo->text(), "Especial");
    titulo->setText("Controle especial");
    server->answer(200, R"([{"id":32,"prontuario_id":77,"pagina":2,"titulo":"Controle especial",)"
                        R"("data":"2025-03-05","via":"Uso oral","medicamento":"Acetazolamida",)"
                        R"("posologia":null,"versao":5}])");
    // Leaving the title sends the page PATCH as request 2, filtered on consultation 77 and page 2.
    Sair(titulo);
    Esperar(2,
            "PATCH /rest/v1/prontuario_medicamentos?paciente_id=eq.5&prontuario_id=eq.77"
            "&pagina=eq.2",
            Cabecalhos(true, true), R"({"titulo" : "Controle especial"})");
    // Only page 2's line takes the title.
    QVERIFY(Controle<TMemoryTable>(janela, "mRxMedicamentos")->locate("id", 32));
    QCOMPARE(Controle<TMemoryTable>(janela, "mRxMedicamentos")->field("titulo").asString(),
             "Controle especial");
    QVERIFY(Controle<TMemoryTable>(janela, "mRxMedicamentos")->locate("id", 31));
    QCOMPARE(Controle<TMemoryTable>(janela, "mRxMedicamentos")->field("titulo").asString(),
             "Receita");

    // The page's change raised its line's version: the line's next save names the new one, so
    // this desk's own title is not taken for another station's change.
    auto* medicamento =
        Pagina(janela.get(), "ScrollBoxMedicamentos", 2)->findChild<QLineEdit*>("edtMedicamento");
    medicamento->setText("Acetazolamida 250 mg");
    server->answer(200, R"([{"id":32,"medicamento":"Acetazolamida 250 mg","versao":6}])");
    Sair(medicamento);
    Esperar(3, "PATCH /rest/v1/prontuario_medicamentos?id=eq.32&versao=eq.5",
            Cabecalhos(true, true), R"({"medicamento" : "Acetazolamida 250 mg"})");
    QCOMPARE(server->requests.size(), 4);
    // No dialog was shown for either save.
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

void TestFrmPrescricaoWire::semConsultaPelosIds() {
    auto janela =
        Abrir(0, R"([{"id":1,"medicamento":"Dipirona","posologia":"1 gota","via":"Uso oral"}])",
              // A line stored earlier without a consultation makes no page.
              R"([{"id":20,"prontuario_id":null,"pagina":1,"titulo":"Antiga","data":"2024-01-10",)"
              R"("medicamento":"Outro"}])");
    // The line with a null prontuario_id makes no page, so the area starts with none.
    QVERIFY(Controle<QWidget>(janela.get(), "ScrollBoxMedicamentos")
                ->findChildren<QWidget*>("pnlPagina")
                .isEmpty());
    auto* modelos = Controle<QTableView>(janela.get(), "gridTemplatesMedicamentos");
    // Each click on the first template row posts a new line from template 1; the replies give ids
    // 31 and then 32, as requests 2 and 3.
    for (const char* id : {R"([{"id":31}])", R"([{"id":32}])"}) {
        server->answer(201, id);
        Q_EMIT modelos->clicked(modelos->model()->index(0, 0));
    }
    // Sent without a consultation; the back end stores none.
    Esperar(2, "POST /rest/v1/prontuario_medicamentos", Cabecalhos(true, true),
            R"({"data" : "2025-03-05","prontuario_id" : 0,"pagina" : 1,)"
            R"("titulo" : "Receituário Médico","paciente_id" : 5,"via" : "Uso oral",)"
            R"("medicamento" : "Dipirona","posologia" : "1 gota"})");
    auto* titulo =
        Pagina(janela.get(), "ScrollBoxMedicamentos", 1)->findChild<QLineEdit*>("edtTitulo");
    titulo->setText("Receita");
    server->answer(200, "[]");
    // With consultation 0, the page's title change names its lines by the ids taken from the two
    // POST replies instead of filtering on consultation and page.
    Sair(titulo);
    Esperar(4, "PATCH /rest/v1/prontuario_medicamentos?id=in.(31,32)", Cabecalhos(true, true),
            R"({"titulo" : "Receita"})");

    // A new page without a stored line has nothing to change: nothing goes out.
    Controle<QAbstractButton>(janela.get(), "btnMedicamentosNovaPagina")->click();
    // A new page's date starts at the consultation date, shown as dd/MM/yyyy.
    auto* data = Pagina(janela.get(), "ScrollBoxMedicamentos", 2)->findChild<QLineEdit*>("edtData");
    QCOMPARE(data->text(), "05/03/2025");
    data->setText("06/03/2025");
    Sair(data);
    // Still five requests (indices 0 to 4): the date change on the empty page sent nothing.
    QCOMPARE(server->requests.size(), 5);
}

void TestFrmPrescricaoWire::linhaEmBrancoSoAoSerPreenchida() {
    auto janela = Abrir(77, "[]", "[]");
    // The window opened with no lines, so the new page is page 1.
    Controle<QAbstractButton>(janela.get(), "btnMedicamentosNovaPagina")->click();
    QWidget* pagina = Pagina(janela.get(), "ScrollBoxMedicamentos", 1);
    QVERIFY(pagina);
    auto* titulo = pagina->findChild<QLineEdit*>("edtTitulo");
    titulo->setText("Receita especial");
    server->answer(200, "[]");
    Sair(titulo);
    // With consultation 77, leaving the title of the new page sends one request, index 2, whose
    // content is not checked here.
    QCOMPARE(server->requests.size(), 3);
    auto* medicamento = pagina->findChild<QLineEdit*>("edtMedicamento");
    auto* posologia = pagina->findChild<QPlainTextEdit*>("edtPosologia");
    // Left empty: nothing to store.
    Sair(medicamento);
    // Leaving the empty medicine field keeps the count at 3.
    QCOMPARE(server->requests.size(), 3);
    posologia->setPlainText("Tomar 1 comprimido.");
    server->answer(201, R"([{"id":40,"versao":0}])");
    // The first non-empty field creates the line: a POST carrying the whole line, with empty via
    // and medicine and the typed page title; the reply gives id 40 and versao 0.
    Sair(posologia);
    Esperar(3, "POST /rest/v1/prontuario_medicamentos", Cabecalhos(true, true),
            R"({"data" : "2025-03-05","prontuario_id" : 77,"pagina" : 1,)"
            R"("titulo" : "Receita especial","paciente_id" : 5,"via" : "",)"
            R"("medicamento" : "","posologia" : "Tomar 1 comprimido."})");
    // From then on it is a stored line like any other.
    medicamento->setText("Dipirona");
    server->answer(200, R"([{"id":40,"medicamento":"Dipirona","versao":1}])");
    // The next change is a PATCH naming versao=eq.0, and its reply raises the version to 1.
    Sair(medicamento);
    Esperar(4, "PATCH /rest/v1/prontuario_medicamentos?id=eq.40&versao=eq.0",
            Cabecalhos(true, true), R"({"medicamento" : "Dipirona"})");
    server->answer(200, R"([{"id":40,"versao":1}])");
    // Answers yes to the confirmation, so the DELETE goes out naming versao=eq.1 from the last
    // reply.
    Dialogs::setNextAnswer(true);
    Controle<QPushButton>(pagina->findChild<QWidget*>("pnlMedicamento"), "btnApagar")->click();
    Esperar(5, "DELETE /rest/v1/prontuario_medicamentos?id=eq.40&versao=eq.1",
            Cabecalhos(false, true));

    // A blank line deleted before anything was typed goes without a request.
    Controle<QAbstractButton>(janela.get(), "btnMedicamentosNovaPagina")->click();
    QWidget* outra = Pagina(janela.get(), "ScrollBoxMedicamentos", 2);
    Dialogs::setNextAnswer(true);
    // The blank line of page 2 asks its question but sends nothing: the count stays at 6, its
    // panel is hidden and the table holds no rows.
    Controle<QPushButton>(outra->findChild<QWidget*>("pnlMedicamento"), "btnApagar")->click();
    QCOMPARE(server->requests.size(), 6);
    QVERIFY(outra->findChild<QWidget*>("pnlMedicamento")->isHidden());
    QVERIFY(Controle<TMemoryTable>(janela, "mRxMedicamentos")->isEmpty());
    // Each line was deleted after its question.
    const auto perguntas = Dialogs::takeShown();
    // The first question names the stored medicine; the blank line gets the generic one.
    QCOMPARE(perguntas.size(), 2);
    QCOMPARE(perguntas.at(0).text, "Deseja apagar o medicamento Dipirona?");
    QCOMPARE(perguntas.at(1).text, "Deseja apagar esta linha?");
}

VESMA_TEST_MAIN(TestFrmPrescricaoWire)

} // namespace tst_frmprescricao

#include "tst_frmprescricao.moc"
