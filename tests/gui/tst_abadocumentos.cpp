// The certificate and report tabs against the stand-in, hosted in a plain dialog: a certificate
// from a template carries the patient's name, is stored and listed; a document of yesterday is
// locked.
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "support/controle.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "support/tabelasdaaba.h"
#include "views/prontuario/abadocumentos.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace tst_abadocumentos {

// Each test opens its own dialog through Abrir, while the rows, the fixture and the sign-in made
// once in initTestCase are shared by all of them.
class TestAbaDocumentosGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Seeds one agenda, patient, appointment and record for the fixture's doctor, one certificate
    // template with the patient-name placeholder, and reports dated yesterday and today, then
    // signs in as that doctor.
    void initTestCase();
    // Clears the per-test document structs and fixes the clock at 10:00 today in the program's
    // zone, so the dates the tab shows and compares stay the same throughout a test.
    void init();
    // The dialog is destroyed first, taking the tab with it; then any message the tab showed and
    // no test took fails the test.
    void cleanup();
    void cleanupTestCase();
    void templateViraAtestadoGuardadoEListado();
    void documentoDeOntemFicaBloqueado();
    // Enter in the title, twice, deletes nothing: no button is pressed by Enter.
    void enterNoTituloNaoApaga();
    // A row changed or deleted elsewhere: the save says so, never "stored".
    void salvoEmOutroComputador_data();
    void salvoEmOutroComputador();

private:
    // The tab of the kind in a dialog, for the test's patient and consultation, its lists read.
    TAbaDocumentos* Abrir(TTipoDocumento tipo);
    // Clicks the centre of column 0 of row linha in the table named grade, as a user selecting
    // that row would.
    void Clicar(const char* grade, int linha);
    // Scans the issued list in order and returns the first row whose titulo matches, or -1 when
    // none does.
    int LinhaDoTitulo(const QString& titulo) const;

    PgSession db;
    // Holds the signed-in user for the whole case and is released only in cleanupTestCase.
    std::unique_ptr<StandInFixture> fixture;
    // What the prescription window gives its tabs.
    TPrescricaoPaciente doPaciente;
    TPrescricaoProntuario daConsulta;
    // Passed to the tab's constructor; init empties it so that no test starts from another test's
    // document.
    TAtestado atestado;
    TLaudo laudo;
    std::unique_ptr<QDialog> dialogo;
    // Owned by dialogo through the Qt parent, so it is deleted whenever dialogo is reset or
    // replaced.
    TAbaDocumentos* aba = nullptr;
    // Row ids as the Rows helpers return them, kept as text and converted where the tab needs
    // numbers.
    QString tag, medico, paciente, prontuario;
};

void TestAbaDocumentosGui::initTestCase() {
    fixture =
        std::make_unique<StandInFixture>("documentos", "Dra Beatriz Lima", QStringList{"Médico"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    tag = fixture->tag;
    medico = fixture->userId;
    const QString agenda = Rows::Agenda(db).nome("Documentos " + tag).userId(medico).insert();
    paciente = Rows::Paciente(db).nome("Rita Documentos " + tag).insert();
    const QString agendamento = Rows::Agendamento(db, agenda)
                                    .pacienteId(paciente)
                                    .userId(medico)
                                    .date(relogio::Agora().date().toString("yyyy-MM-dd"))
                                    .horario("09:00")
                                    .insert();
    // The record is tied to today's appointment; the certificates and reports below hang off it.
    prontuario = Rows::Prontuario(db, agendamento).pacienteId(paciente).userId(medico).insert();
    (void)Rows::Template::atestados(db)
        .userId(medico)
        .titulo("Comparecimento")
        .texto("Atesto que {{nome_do_paciente}} esteve em consulta.")
        .insert();
    // Read before init fixes the clock, so the dates of these two reports follow the real clock.
    const QString ontem = relogio::Agora().date().addDays(-1).toString("yyyy-MM-dd");
    (void)Rows::Documento::laudo(db, paciente)
        .prontuarioId(prontuario)
        .data(ontem)
        .titulo("Laudo de ontem")
        .texto("Acuidade visual 20/20.")
        .insert();
    (void)Rows::Documento::laudo(db, paciente)
        .prontuarioId(prontuario)
        .data(relogio::Agora().date().toString("yyyy-MM-dd"))
        .titulo("Laudo de hoje")
        .texto("Acuidade visual 20/25.")
        .insert();
    // USER_ID has to be the doctor, because the tests below expect the tab to let this user edit
    // the record's documents.
    QVERIFY(fixture->entrar());
    QCOMPARE(signinstate::USER_ID, medico);
}

void TestAbaDocumentosGui::init() {
    // The patient id and name, and the record id with an empty second field, as the prescription
    // window would pass them.
    doPaciente = {paciente.toLongLong(), "Rita Documentos " + tag};
    daConsulta = {prontuario.toInt(), {}};
    atestado = {};
    laudo = {};
    relogio::Fixar(QDateTime(relogio::Agora().date(), QTime(10, 0), fusohorario::Zona()));
}

void TestAbaDocumentosGui::cleanup() {
    dialogo.reset();
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

void TestAbaDocumentosGui::cleanupTestCase() {
    fixture.reset();
}

TAbaDocumentos* TestAbaDocumentosGui::Abrir(TTipoDocumento tipo) {
    // Replacing dialogo deletes the previous dialog and its tab before the new one is made.
    dialogo = std::make_unique<QDialog>();
    // The kind chosen decides which of the two document structs the tab edits.
    aba = tipo == TTipoDocumento::Atestado
              ? new TAbaDocumentos(atestado, doPaciente, daConsulta, dialogo.get())
              : new TAbaDocumentos(laudo, doPaciente, daConsulta, dialogo.get());
    (new QVBoxLayout(dialogo.get()))->addWidget(aba);
    dialogo->resize(1200, 760);
    dialogo->show();
    // A null return makes the caller's QVERIFY fail rather than click on a window that was never
    // shown.
    if (!QTest::qWaitForWindowExposed(dialogo.get()))
        return nullptr;
    // The lists are read only once the window is on screen, so every test starts with fresh data
    // from the back end.
    aba->Carregar();
    return aba;
}

void TestAbaDocumentosGui::Clicar(const char* grade, int linha) {
    auto* view = Controle<QTableView>(aba, grade);
    const QRect celula = view->visualRect(view->model()->index(linha, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, celula.center());
}

int TestAbaDocumentosGui::LinhaDoTitulo(const QString& titulo) const {
    for (int i = 0; i < EmitidosDaAba(aba)->recordCount(); ++i)
        if (EmitidosDaAba(aba)->record(i).asString("titulo") == titulo)
            return i;
    return -1;
}

void TestAbaDocumentosGui::templateViraAtestadoGuardadoEListado() {
    QVERIFY(Abrir(TTipoDocumento::Atestado));
    // Exactly the one seeded template belongs to this doctor, and no certificate has been issued
    // yet on the record.
    QCOMPARE(ModelosDaAba(aba)->recordCount(), 1);
    QCOMPARE(EmitidosDaAba(aba)->recordCount(), 0);
    auto* painel = Controle<QWidget>(aba, "pnlAtestado");
    QVERIFY(!painel->isVisible());

    Clicar("gridTemplateAtestados", 0);
    QVERIFY(painel->isVisible());
    QCOMPARE(Controle<QPlainTextEdit>(aba, "mmAtestadoTexto")->toPlainText(),
             "Atesto que Rita Documentos " + tag + " esteve em consulta.");
    QCOMPARE(Controle<QLabel>(aba, "lblAtestadoNomeDoPaciente")->text(), "Rita Documentos " + tag);
    QCOMPARE(Controle<QLineEdit>(aba, "edtAtestadoData")->text(),
             relogio::Agora().date().toString("dd/MM/yyyy"));
    // Not stored yet: nobody has issued it.
    QVERIFY(!Controle<QLabel>(aba, "edtAtestadoEmitidoPor")->isVisible());

    auto* titulo = Controle<QLineEdit>(aba, "edtAtestadoTitulo");
    // Selecting all first makes the typed text replace the template's title instead of being
    // appended to it.
    titulo->selectAll();
    QTest::keyClicks(titulo, "Comparecimento d'olhos");
    QTest::mouseClick(Controle<QPushButton>(aba, "btnAtestadoSalvar"), Qt::LeftButton);

    // An empty id here means the save stored no row.
    const QString id = db.scalar(
        "select id from prontuario_atestados where paciente_id = $1 and prontuario_id = $2",
        {paciente, prontuario});
    QVERIFY(!id.isEmpty());
    // The seeded template has no cid, so the middle field is empty: the expected value is the
    // title, two bars, then today's date.
    QCOMPARE(db.scalar("select titulo || '|' || cid || '|' || data::text from "
                       "prontuario_atestados where id = $1",
                       {id}),
             "Comparecimento d'olhos||" + relogio::Agora().date().toString("yyyy-MM-dd"));
    // The issued list was read again and holds it, with its issuer's initials.
    const int linha = LinhaDoTitulo("Comparecimento d'olhos");
    QVERIFY(linha >= 0);
    QCOMPARE(EmitidosDaAba(aba)->record(linha).asString("abreviatura"), "BL");
    QVERIFY(painel->isVisible());
    // Saved again, the same row changes.
    QTest::mouseClick(Controle<QPushButton>(aba, "btnAtestadoSalvar"), Qt::LeftButton);
    // string_agg joins every matching id with commas, so a second row would show as "id,other" and
    // fail the comparison.
    QCOMPARE(db.scalar("select string_agg(id::text, ',') from prontuario_atestados where "
                       "paciente_id = $1 and prontuario_id = $2",
                       {paciente, prontuario}),
             id);
}

void TestAbaDocumentosGui::documentoDeOntemFicaBloqueado() {
    QVERIFY(Abrir(TTipoDocumento::Laudo));
    const int ontem = LinhaDoTitulo("Laudo de ontem");
    const int hoje = LinhaDoTitulo("Laudo de hoje");
    QVERIFY(ontem >= 0 && hoje >= 0);
    // Newest first.
    QVERIFY(hoje < ontem);

    Clicar("gridLaudos", ontem);
    QCOMPARE(Controle<QLineEdit>(aba, "edtLaudoTitulo")->text(), "Laudo de ontem");
    QVERIFY(!Controle<QPushButton>(aba, "btnLaudoSalvar")->isVisible());
    QVERIFY(!Controle<QPushButton>(aba, "btnLaudoApagar")->isVisible());
    QVERIFY(Controle<QLineEdit>(aba, "edtLaudoTitulo")->isReadOnly());
    QVERIFY(Controle<QPlainTextEdit>(aba, "mmLaudoTexto")->isReadOnly());
    QVERIFY(Controle<QLineEdit>(aba, "edtLaudoData")->isReadOnly());
    // The issuer is the consultation's user.
    QCOMPARE(Controle<QLabel>(aba, "edtLaudoEmitidoPor")->text(),
             "Emitido por Dra Beatriz Lima " + tag);
    // Nothing of a locked document goes to the back end.
    QVERIFY(aba->Salvar());
    QCOMPARE(db.scalar("select count(*) from prontuario_laudos where paciente_id = $1", {paciente}),
             "2");

    Clicar("gridLaudos", hoje);
    QVERIFY(Controle<QPushButton>(aba, "btnLaudoSalvar")->isVisible());
    QVERIFY(Controle<QPushButton>(aba, "btnLaudoApagar")->isVisible());
    QVERIFY(!Controle<QLineEdit>(aba, "edtLaudoTitulo")->isReadOnly());
}

// Inserts its own report dated today so that the delete button is visible and Enter would have
// something to delete.
void TestAbaDocumentosGui::enterNoTituloNaoApaga() {
    (void)Rows::Documento::laudo(db, paciente)
        .prontuarioId(prontuario)
        .data(relogio::Agora().date().toString("yyyy-MM-dd"))
        .titulo("Laudo do Enter")
        .texto("Fica.")
        .insert();
    QVERIFY(Abrir(TTipoDocumento::Laudo));
    Clicar("gridLaudos", LinhaDoTitulo("Laudo do Enter"));
    auto* titulo = Controle<QLineEdit>(aba, "edtLaudoTitulo");
    QVERIFY(Controle<QPushButton>(aba, "btnLaudoApagar")->isVisible());
    titulo->setFocus();
    // Pressed twice, so that neither a default button nor a confirmation that follows it can
    // delete the report.
    QTest::keyClick(titulo, Qt::Key_Return);
    QTest::keyClick(titulo, Qt::Key_Return);
    QVERIFY(Controle<QWidget>(aba, "pnlLaudo")->isVisible());
    QCOMPARE(db.scalar("select count(*) from prontuario_laudos where titulo = 'Laudo do Enter'"),
             "1");
}

// The doctor's other computer changed or deleted the report this one shows (the same doctor:
// only the record's professional writes its documents, so the change is made in the database).
void TestAbaDocumentosGui::salvoEmOutroComputador_data() {
    QTest::addColumn<bool>("apagado");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("changed there") << false
                                   << "Este laudo foi alterado em outra estação. Gravado agora: "
                                      "Texto: Reescrito no outro. O que você digitou continua na "
                                      "tela; confira e salve de novo.";
    QTest::newRow("deleted there")
        << true << "Este laudo foi apagado em outra estação; nada foi gravado.";
}

// Changed there: the stored text shows with the title typed here, and the next "Salvar" stores
// both. Deleted there: said, the editor closed, nothing stored again.
void TestAbaDocumentosGui::salvoEmOutroComputador() {
    QFETCH(bool, apagado);
    QFETCH(QString, mensagem);
    // The data tag in the name keeps each row's report distinct and findable by title.
    const QString nome = QString("Laudo %1 %2").arg(QTest::currentDataTag(), tag);
    const QString id = Rows::Documento::laudo(db, paciente)
                           .prontuarioId(prontuario)
                           .data(relogio::Agora().date().toString("yyyy-MM-dd"))
                           .titulo(nome)
                           .texto("Texto.")
                           .insert();
    QVERIFY(Abrir(TTipoDocumento::Laudo));
    Clicar("gridLaudos", LinhaDoTitulo(nome));
    // The row changes after the tab has read it, so the editor still holds the old version when
    // Salvar is pressed.
    if (apagado)
        db.exec("delete from prontuario_laudos where id = $1", {id});
    else
        db.exec("update prontuario_laudos set texto = 'Reescrito no outro' where id = $1", {id});

    auto* titulo = Controle<QLineEdit>(aba, "edtLaudoTitulo");
    titulo->setFocus();
    titulo->selectAll();
    // After setFocus the focus widget is the title, so the typed text replaces the selected title.
    QTest::keyClicks(QApplication::focusWidget(), nome + " revisto");
    QTest::mouseClick(Controle<QPushButton>(aba, "btnLaudoSalvar"), Qt::LeftButton);
    // Exactly one message, the row's expected text; taking it afterwards keeps cleanup's
    // empty-queue check from failing.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {mensagem});
    Dialogs::takeShown();
    const auto guardado = [&] {
        return db.scalar("select titulo || '|' || texto from prontuario_laudos where id = $1",
                         {id});
    };
    if (apagado) {
        QVERIFY(!Controle<QWidget>(aba, "pnlLaudo")->isVisible());
        QCOMPARE(LinhaDoTitulo(nome), -1);
        // The query finds no row, so scalar returns an empty string.
        QCOMPARE(guardado(), QString());
        return;
    }
    // The first save stored nothing: the title is still the one inserted, and the other station's
    // text stands.
    QCOMPARE(guardado(), nome + "|Reescrito no outro");
    QCOMPARE(titulo->text(), nome + " revisto");
    QCOMPARE(Controle<QPlainTextEdit>(aba, "mmLaudoTexto")->toPlainText(), "Reescrito no outro");
    // With the stored text now in the editor, the second save goes through and stores the new
    // title together with that text.
    QTest::mouseClick(Controle<QPushButton>(aba, "btnLaudoSalvar"), Qt::LeftButton);
    QCOMPARE(guardado(), nome + " revisto|Reescrito no outro");
}

// Defines main for this test class.
VESMA_TEST_MAIN(TestAbaDocumentosGui)

} // namespace tst_abadocumentos

#include "tst_abadocumentos.moc"
