// Exam files against a recording back end: the storage requests byte for byte, the rows they
// record, and what a refusal leaves behind (no row for a refused upload, the earlier copy of a
// file that failed to come down, the row of a file storage would not delete).
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/exames/examescontroller.h"
#include "views/exames/paineisdeexames.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace tst_examescontroller {

namespace {

// Blank, "#", "%" and a letter outside ASCII: each must reach storage as the name itself.
const QString Nome = QStringLiteral("retina a#1%ã.pdf");
// Caminho is Chave as it must appear in the request target. Each byte a URL path cannot carry raw
// is percent-encoded from UTF-8: the blank becomes %20, "#" becomes %23, "%" becomes %25, and "ã"
// becomes two escaped bytes. The "/" separators stay as they are.
const QByteArray Caminho = "exames/12/retina%20a%231%25%C3%A3.pdf";
// This is the unencoded storage key the controller is given. It must derive Caminho from it by
// itself.
const QString Chave = "exames/12/" + Nome;

// These are the headers expected on every storage request these tests check: upload, download and
// delete alike.
const QMap<QByteArray, QByteArray> TresCabecalhos = {{"apikey", "anon"},
                                                     {"authorization", "Bearer jwt"},
                                                     {"content-type", "application/octet-stream"}};

// Gives the method and target without the protocol version, for example "POST /rest/v1/exames", so
// a single comparison checks both.
QByteArray Linha(const RecordingServer::Request& r) {
    return r.method + ' ' + r.target;
}

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected content.
QByteArray Ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Only the server, the panels and the grid are rebuilt by init. The controller is a plain member
// and is not recreated between test functions.
class TestExamesControllerWire : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void uploadGravaALinha();
    void uploadRecusado_data();
    void uploadRecusado();
    void downloadEApagar();
    void downloadQueFalhaGuardaACopia();
    void chaveOuTipoRecusadosNaoPedemNada_data();
    void chaveOuTipoRecusadosNaoPedemNada();
    void salvarEscrito();
    void salvarRecusadoMostraOGuardado_data();
    void salvarRecusadoMostraOGuardado();
    void apagar_data();
    void apagar();
    void grade_tipoEscolhidoESalvarSemMudanca();
    // Each panel shows its own patient's files, or none: never the other panel's.
    void paineisNaoMisturamPacientes();

private:
    void Carregar(const QByteArray& linhas);
    TMemoryTableModel* Modelo() const;

    QTemporaryDir pasta;
    QString arquivo;
    WireFixture* server = nullptr;
    TExamesController controller;
    std::unique_ptr<TPaineisDeExames> paineis;
    std::unique_ptr<QWidget> grade;
};

void TestExamesControllerWire::initTestCase() {
    // Any location the code under test takes from QStandardPaths resolves to Qt's test folders
    // rather than the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // The local file has the same awkward name as Nome, so both the upload key and the encoded
    // target are derived from it.
    arquivo = pasta.filePath(Nome);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 exame");
}

void TestExamesControllerWire::init() {
    server = new WireFixture;
    // The fixed clock is why the inserted row in uploadGravaALinha carries "data" : "2024-05-10".
    relogio::Fixar(QDateTime(QDate(2024, 5, 10), QTime(9, 30), fusohorario::Zona()));
    paineis = std::make_unique<TPaineisDeExames>(controller);
    grade.reset(paineis->CriarGrid("gridPreExamesExames", nullptr, nullptr));
    controller.Gerar_Lista_de_exames();
}

// Releases in the reverse of init's order: the grid first, then the panels that created it, then
// the server.
void TestExamesControllerWire::cleanup() {
    grade.reset();
    paineis.reset();
    delete server;
}

void TestExamesControllerWire::Carregar(const QByteArray& linhas) {
    paineis->Carregar_Exames(linhas);
}

// Reaches the model through the table view named gridPreExamesExames inside the grid. qobject_cast
// yields null if the model is of another type.
TMemoryTableModel* TestExamesControllerWire::Modelo() const {
    return qobject_cast<TMemoryTableModel*>(
        grade->findChild<QTableView*>("gridPreExamesExames")->model());
}

// Queued answers are used in request order: the first for the storage upload, the second for the
// row insert. The upload answer's Id and Key become storage_id and storage_key in the row body.
void TestExamesControllerWire::uploadGravaALinha() {
    server->answer(200, R"({"Key":"exames/12/retina a#1%ã.pdf","Id":"9f0c-1"})");
    server->answer(201, {});
    // The integer 12 reappears as paciente_id in the row, and the string "12" as the folder in the
    // storage key.
    controller.UploadArquivo(0, 12, "exames", "12", arquivo, nullptr);
    // Exactly two requests are made: the upload, then the insert, with no read-back in between.
    QCOMPARE(server->requests.size(), 2);
    const auto envio = server->request(0);
    QCOMPARE(Linha(envio), "POST /storage/v1/object/" + Caminho);
    QCOMPARE(envio.chosenHeaders(), TresCabecalhos);
    QCOMPARE(envio.body, "%PDF-1.4 exame");
    const auto linha = server->request(1);
    QCOMPARE(Linha(linha), "POST /rest/v1/exames");
    QCOMPARE(linha.headers.value("prefer"), "return=representation");
    // The body is compared byte for byte, including the " : " spacing, the field order and the
    // empty descricao.
    QCOMPARE(linha.body, QString(R"({"paciente_id" : 12,"descricao" : "","data" : "2024-05-10",)"
                                 R"("bucket" : "exames","storage_id" : "9f0c-1",)"
                                 R"("storage_key" : "exames/12/retina a#1%ã.pdf"})")
                             .toUtf8());
    // A successful upload shows no dialog of any kind.
    QVERIFY(Dialogs::takeShown().isEmpty());
}

// Each row gives the storage status, the storage body, and the single message the user must see.
void TestExamesControllerWire::uploadRecusado_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("mensagem");
    const QString existe = "Já existe um exame com o arquivo " + Nome + " para este paciente.";
    QTest::newRow("409") << 409
                         << QByteArray(R"({"statusCode":"409","error":"Duplicate",)"
                                       R"("message":"The resource already exists"})")
                         << existe;
    // A 400 whose body carries statusCode "409" is treated as a duplicate, with the same message
    // as a plain 409.
    QTest::newRow("409 inside a 400")
        << 400 << QByteArray(R"({"statusCode":"409","error":"Duplicate","message":"x"})") << existe;
    QTest::newRow("413") << 413
                         << QByteArray(
                                R"({"statusCode":"413","error":"Payload too large",)"
                                R"("message":"The object exceeded the maximum allowed size"})")
                         << "Erro ao enviar o arquivo " + Nome +
                                ": 413 The object exceeded the maximum allowed size";
    // This body has no statusCode, so the "500" in the message comes from the HTTP status. The
    // text after it comes from the body's "message".
    QTest::newRow("500") << 500 << QByteArray(R"({"message":"Internal Server Error"})")
                         << "Erro ao enviar o arquivo " + Nome + ": 500 Internal Server Error";
}

void TestExamesControllerWire::uploadRecusado() {
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    QFETCH(QString, mensagem);
    server->answer(status, resposta);
    controller.UploadArquivo(0, 12, "exames", "12", arquivo, nullptr);
    // No row for a file that is not there.
    QCOMPARE(server->requests.size(), 1);
    // Exactly one message dialog is shown, and it carries the expected text.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{mensagem});
}

// The download lands in PastaTemp under the key's last segment, unencoded. The delete then goes to
// the same encoded path, without the "authenticated" segment the download uses.
void TestExamesControllerWire::downloadEApagar() {
    server->answer(200, "bytes do exame");
    QVERIFY(controller.BaixarArquivo(Chave, nullptr));
    const auto baixa = server->request(0);
    QCOMPARE(Linha(baixa), "GET /storage/v1/object/authenticated/" + Caminho);
    QCOMPARE(baixa.chosenHeaders(), TresCabecalhos);
    QCOMPARE(Ler(QDir(TExamesController::PastaTemp()).filePath(Nome)), "bytes do exame");

    server->answer(200, R"({"message":"Successfully deleted"})");
    // ApagarArquivo returns the storage status code: 200 when the delete succeeds.
    QCOMPARE(controller.ApagarArquivo(Chave, nullptr), 200);
    const auto apaga = server->request(1);
    QCOMPARE(Linha(apaga), "DELETE /storage/v1/object/" + Caminho);
    QCOMPARE(apaga.chosenHeaders(), TresCabecalhos);

    // A file already gone: the hosted storage answers 400 with the real code in the body.
    server->answer(400, R"({"statusCode":"404","error":"not_found","message":"Object not found"})");
    // A 400 whose body says statusCode "404" yields 404, the same as a plain 404. Callers can
    // therefore treat "already gone" as one case.
    QCOMPARE(controller.ApagarArquivo(Chave, nullptr), 404);
    server->answer(404, R"({"statusCode":"404","error":"not_found"})");
    QCOMPARE(controller.ApagarArquivo(Chave, nullptr), 404);
}

void TestExamesControllerWire::downloadQueFalhaGuardaACopia() {
    // CaminhoLocal gives the file a download of this key writes to. The file is removed first, so
    // whatever is read afterwards comes from this test's first download.
    const QString local = TExamesController::CaminhoLocal("exames/12/laudo.pdf");
    QFile::remove(local);
    server->answer(200, "primeira copia");
    QVERIFY(controller.BaixarArquivo("exames/12/laudo.pdf", nullptr));
    // A 404 and a 500 both return false and leave the first copy untouched. The body is identical
    // in both cases, so the body is not what decides the outcome.
    for (const int status : {404, 500}) {
        server->answer(status, R"({"statusCode":"404","error":"not_found"})");
        QVERIFY(!controller.BaixarArquivo("exames/12/laudo.pdf", nullptr));
        QCOMPARE(Ler(local), "primeira copia");
    }
    // A transfer cut off midway.
    server->drop();
    // drop makes the server cut the transfer. BaixarArquivo then reports failure.
    QVERIFY(!controller.BaixarArquivo("exames/12/laudo.pdf", nullptr));
    QCOMPARE(Ler(local), "primeira copia");
    // The cut transfer leaves no second file whose name starts with "laudo" beside the kept copy.
    QCOMPARE(QDir(TExamesController::PastaTemp()).entryList({"laudo*"}, QDir::Files),
             QStringList{"laudo.pdf"});
}

// Every key here is refused before any request is made: one climbs out with "..", one names a
// bucket other than exames, one is empty, and one is an executable. Only the executable gets its
// own message, which names the file.
void TestExamesControllerWire::chaveOuTipoRecusadosNaoPedemNada_data() {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("mensagem");
    const QString falhou = "Erro ao baixar o arquivo. Tente novamente.";
    QTest::newRow("climbs out") << "exames/12/../../../.bashrc.txt" << falhou;
    QTest::newRow("another bucket") << "fotos/12/a.png" << falhou;
    QTest::newRow("no file recorded") << "" << falhou;
    QTest::newRow("executable") << "exames/12/exame.exe"
                                << "Por segurança, o programa não abre arquivos deste tipo: "
                                   "exame.exe";
}

void TestExamesControllerWire::chaveOuTipoRecusadosNaoPedemNada() {
    QFETCH(QString, chave);
    QFETCH(QString, mensagem);
    // The checks that follow show that nothing is sent to the server and nothing is handed to the
    // default application. One message is shown instead.
    controller.AbrirExame(chave, nullptr);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{mensagem});
    QVERIFY(ShownTexts(Dialogs::Kind::OpenWithDefaultApp).isEmpty());
    QVERIFY(server->requests.isEmpty());
}

// The PATCH filters on both id and the loaded versao, 3. The update therefore matches only if the
// row is still at that version.
void TestExamesControllerWire::salvarEscrito() {
    Carregar(R"([{"id":7,"paciente_id":12,"descricao":"OCT \"retina\"","data":"2024-05-10",)"
             R"("versao":3}])");
    server->answer(200, R"([{"id":7,"versao":4}])");
    // The answer carries versao 4, and the save reports the row as written.
    QVERIFY(controller.Salvar_Exame(*Controle<TMemoryTable>(paineis, "mExames")).gravado());
    const auto r = server->request(0);
    QCOMPARE(Linha(r), "PATCH /rest/v1/exames?id=eq.7&versao=eq.3");
    QCOMPARE(r.headers.value("prefer"), "return=representation");
    // Only data and descricao are sent, with the quotes inside the description escaped as JSON.
    QCOMPARE(r.body, R"({"data" : "2024-05-10","descricao" : "OCT \"retina\""})");
}

void TestExamesControllerWire::salvarRecusadoMostraOGuardado_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("aviso");
    // Both statuses give the same warning: a fixed sentence, a line break, then the back end's
    // "message".
    QTest::newRow("409") << 409 << "Não foi possível salvar o exame.\nrecusado";
    QTest::newRow("500") << 500 << "Não foi possível salvar o exame.\nrecusado";
}

// A change the back end did not take is not left on screen as if it had been stored.
void TestExamesControllerWire::salvarRecusadoMostraOGuardado() {
    QFETCH(int, status);
    QFETCH(QString, aviso);
    Carregar(R"([{"id":30,"paciente_id":12,"descricao":"UBM","data":"2024-04-01",)"
             R"("storage_key":"exames/12/a.pdf","versao":4}])");
    auto* modelo = Modelo();
    server->answer(status, R"({"message":"recusado"})");
    // Editing column 1 through the model sends the PATCH at once. setData still returns true even
    // though the back end refuses.
    QVERIFY(modelo->setData(modelo->index(0, 1), "OCT - retina"));
    QCOMPARE(server->requests.size(), 1);
    QCOMPARE(Linha(server->request(0)), "PATCH /rest/v1/exames?id=eq.30&versao=eq.4");
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), {aviso});
    // After the refusal, both the grid cell and the table field hold "UBM" again, and the table is
    // back in Browse state.
    QCOMPARE(modelo->index(0, 1).data().toString(), "UBM");
    QCOMPARE(Controle<TMemoryTable>(paineis, "mExames")->state(), TMemoryTable::State::Browse);
    QCOMPARE(Controle<TMemoryTable>(paineis, "mExames")->field("descricao").asString(), "UBM");
    // Nothing is pending: "Salvar" sends nothing more.
    QVERIFY(modelo->triggerAction(modelo->index(0, 4)));
    QCOMPARE(server->requests.size(), 1);
}

// pedidos lists the request lines in the order they must be sent. A 404 from storage counts as
// already gone, so the row is still deleted. A 500 stops before the row delete. With no key, only
// the row delete is sent. A key with ".." sends nothing.
void TestExamesControllerWire::apagar_data() {
    QTest::addColumn<QByteArray>("chave");
    QTest::addColumn<int>("status");
    QTest::addColumn<QList<QByteArray>>("pedidos");
    QTest::addColumn<QString>("mensagem");
    const QByteArray storage = "DELETE /storage/v1/object/exames/12/b.pdf";
    const QByteArray linha = "DELETE /rest/v1/exames?id=eq.31&versao=eq.2";
    QTest::newRow("deleted") << QByteArray("exames/12/b.pdf") << 200
                             << QList<QByteArray>{storage, linha} << QString();
    QTest::newRow("already gone") << QByteArray("exames/12/b.pdf") << 404
                                  << QList<QByteArray>{storage, linha} << QString();
    QTest::newRow("storage failed")
        << QByteArray("exames/12/b.pdf") << 500 << QList<QByteArray>{storage}
        << "O arquivo b.pdf não foi apagado (500).";
    // Status 0 means no storage answer is queued, because no storage request is expected.
    QTest::newRow("no file recorded") << QByteArray() << 0 << QList<QByteArray>{linha} << QString();
    QTest::newRow("key refused") << QByteArray("exames/12/../b.pdf") << 0 << QList<QByteArray>{}
                                 << "O arquivo b.pdf não foi apagado (chave inválida).";
}

void TestExamesControllerWire::apagar() {
    QFETCH(QByteArray, chave);
    QFETCH(int, status);
    QFETCH(QList<QByteArray>, pedidos);
    QFETCH(QString, mensagem);
    // storage_key is null when chave is empty. Row 30 is always kept, so recordCount tells 1 (row
    // 31 deleted) from 2.
    Carregar(R"([{"id":31,"paciente_id":12,"descricao":"","data":"2024-05-01","storage_key":)" +
             (chave.isEmpty() ? QByteArray("null") : '"' + chave + '"') +
             R"(,"versao":2},{"id":30,"paciente_id":12,"descricao":"UBM","data":"2024-04-01"}])");
    if (status)
        server->answer(status, "{}");
    // When storage fails or the key is refused, this queued row-delete answer is never used.
    server->answer(200, R"([{"id":31}])");
    // Answers yes to the confirmation question, so the delete goes ahead.
    Dialogs::setNextAnswer(true);
    auto* modelo = Modelo();
    // Column 5 holds the delete action for row 31, the first grid row.
    QVERIFY(modelo->triggerAction(modelo->index(0, 5)));
    QList<QByteArray> feitos;
    for (int i = 0; i < server->requests.size(); ++i)
        feitos << Linha(server->request(i));
    QCOMPARE(feitos, pedidos);
    // An untyped row is asked about by its file name.
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{chave.isEmpty() ? "Deseja apagar o exame ?"
                                            : "Deseja apagar o exame b.pdf?"});
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             mensagem.isEmpty() ? QList<QString>{} : QList<QString>{mensagem});
    // Row 31 leaves the table only when its row DELETE was sent; otherwise both rows remain.
    QCOMPARE(Controle<TMemoryTable>(paineis, "mExames")->recordCount(),
             pedidos.contains("DELETE /rest/v1/exames?id=eq.31&versao=eq.2") ? 1 : 2);
}

void TestExamesControllerWire::grade_tipoEscolhidoESalvarSemMudanca() {
    Carregar(R"([{"id":30,"paciente_id":12,"descricao":"","data":"2024-04-01",)"
             R"("storage_key":"exames/12/a.pdf"},)"
             R"({"id":31,"paciente_id":12,"descricao":"","data":"2024-05-01",)"
             R"("storage_key":"exames/12/b.pdf"}])");
    auto* modelo = Modelo();
    // The grid lists row 31 (b.pdf) first, so grid row 1 is id 30. Column 2 shows the file name.
    QCOMPARE(modelo->index(0, 2).data().toString(), "b.pdf");
    // "Salvar" on a row nobody changed sends nothing.
    QVERIFY(modelo->triggerAction(modelo->index(1, 4)));
    QVERIFY(server->requests.isEmpty());

    server->answer(200, R"([{"id":30,"versao":1}])");
    auto* view = grade->findChild<QTableView*>("gridPreExamesExames");
    grade->show();
    const QModelIndex tipo = modelo->index(1, 1);
    view->setCurrentIndex(tipo);
    view->edit(tipo);
    auto* lista = view->findChild<QComboBox*>();
    QVERIFY(lista);
    // The type editor offers 14 entries.
    QCOMPARE(lista->count(), 14);
    lista->setCurrentText("OCT - retina");
    view->setCurrentIndex(modelo->index(0, 1)); // leaving the row commits the pick
    QCOMPARE(server->requests.size(), 1);
    const auto r = server->request(0);
    // Row 30 was loaded without versao, so the filter uses versao 0.
    QCOMPARE(Linha(r), "PATCH /rest/v1/exames?id=eq.30&versao=eq.0");
    QCOMPARE(r.body, R"({"data" : "2024-04-01","descricao" : "OCT - retina"})");
    // Once the pick is written, nothing is pending: "Salvar" again sends no request.
    QVERIFY(modelo->triggerAction(modelo->index(1, 4)));
    QCOMPARE(server->requests.size(), 1);
}

// Both grids come from the same panels, and each takes its patient id from its own label. Showing
// a grid reads that patient's rows into the one shared table mExames.
void TestExamesControllerWire::paineisNaoMisturamPacientes() {
    QLabel pacientes("12"), preExame("13");
    std::unique_ptr<QWidget> daPaginaDePacientes(
        paineis->CriarGrid("gridExames", &pacientes, nullptr));
    std::unique_ptr<QWidget> doPreExame(paineis->CriarGrid("gridExames2", &preExame, nullptr));
    // Builds a one-row answer whose id and paciente_id are both the patient number.
    const auto linha = [](int paciente, const char* descricao, const char* arquivo) {
        return QString(R"([{"id":%1,"paciente_id":%1,"descricao":"%2",)"
                       R"("storage_key":"exames/%1/%3","data":"2024-05-01"}])")
            .arg(paciente)
            .arg(descricao, arquivo)
            .toUtf8();
    };
    server->answer(200, linha(12, "", "sem-tipo.pdf"));
    daPaginaDePacientes->show();
    QCOMPARE(Linha(server->request(0)), "GET /rest/v1/exames?paciente_id=eq.12&order=id");
    // A file nobody gave a type is shown by its name.
    QCOMPARE(Modelo()->index(0, 1).data().toString(), "sem-tipo.pdf");

    server->answer(200, linha(13, "Pentacam", "p.pdf"));
    doPreExame->show();
    QCOMPARE(Linha(server->request(1)), "GET /rest/v1/exames?paciente_id=eq.13&order=id");
    // After the pre-exam grid is shown, the shared table holds patient 13's row.
    QCOMPARE(Controle<TMemoryTable>(paineis, "mExames")->field("paciente_id").asInteger(), 13);
    // Back on the patients page: its patient's rows again, not the pre-exam's.
    server->answer(200, linha(12, "OCT - retina", "o.pdf"));
    daPaginaDePacientes->hide();
    // Shown again while the table holds patient 13, so patient 12's rows are read once more.
    daPaginaDePacientes->show();
    QCOMPARE(Linha(server->request(2)), "GET /rest/v1/exames?paciente_id=eq.12&order=id");
    QCOMPARE(Controle<TMemoryTable>(paineis, "mExames")->field("paciente_id").asInteger(), 12);
    // Shown again for the patient it holds: nothing read.
    daPaginaDePacientes->hide();
    daPaginaDePacientes->show();
    // Still three requests: the table already held patient 12.
    QCOMPARE(server->requests.size(), 3);

    // A read that fails leaves nobody's files on screen.
    preExame.setText("14");
    server->answer(500, R"({"message":"falhou"})");
    doPreExame->hide();
    doPreExame->show();
    // After the failed read for patient 14, the table is empty and one dialog has been shown.
    QVERIFY(Controle<TMemoryTable>(paineis, "mExames")->isEmpty());
    QCOMPARE(Dialogs::takeShown().size(), 1);
}

VESMA_TEST_MAIN(TestExamesControllerWire)

} // namespace tst_examescontroller

#include "tst_examescontroller.moc"
