// Printing from the prescription window against the stand-in, through the program's own
// templates: a certificate is stored before it prints, over all its pages; a locked one prints
// without a request; the menus preview A5 and A4; a page prints its own lines only; a missing
// template is reported and the lists are read again.
#include "core/relogio.h"
#include "core/signin.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
#include "support/controle.h"
#include "support/pdf.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/reportfolder.h"
#include "support/rows.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "support/tabelasdaaba.h"
#include "views/prontuario/abadocumentos.h"
#include "views/prontuario/frmprescricao.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace tst_frmprescricao_impressao {

namespace {

// Turns an offset in days from the program clock's current date into an ISO yyyy-MM-dd string, so
// seeded rows follow the same clock the window reads (Dia(-1) is yesterday, Dia(0) today).
QString Dia(int dias) {
    return relogio::Agora().date().addDays(dias).toString(Qt::ISODate);
}

// Scrolls the row into view first, because visualRect only describes rows inside the viewport; the
// click then lands on the centre of that row's first cell, which selects the row as a user would.
void Clicar(QTableView* grade, int linha) {
    grade->scrollTo(grade->model()->index(linha, 0));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                      grade->visualRect(grade->model()->index(linha, 0)).center());
}

// Linear scan comparing the field as a string; returns the first matching record, or -1 when none
// matches, which callers test with >= 0.
int LinhaDe(const TMemoryTable* tabela, const QString& campo, const QString& valor) {
    for (int i = 0; i < tabela->recordCount(); ++i)
        if (tabela->record(i).asString(campo) == valor)
            return i;
    return -1;
}

// The one thing printed or previewed since the last call.
TReportOutput UmaSaida() {
    // takeOutputs hands over and clears everything recorded so far, so each call sees only what
    // was printed or previewed after the previous one.
    const QList<TReportOutput> saidas = TReport::takeOutputs();
    // Zero or several outputs ends the whole run through qFatal, not just the current test, since
    // the returned value would otherwise have no single output to stand for.
    if (saidas.size() != 1)
        qFatal("%d outputs instead of one", int(saidas.size()));
    return saidas.first();
}

// Texts in the order the printout holds them.
bool EmOrdem(const QString& texto, const QStringList& partes) {
    // Each search starts just past the end of the previous match, so the parts must appear in
    // order and without overlapping: for {"A", "B"} in "BA", "A" is found at 1, the search for "B"
    // starts at 2 and fails. An empty list gives true.
    qsizetype depois = 0;
    for (const QString& parte : partes) {
        depois = texto.indexOf(parte, depois);
        if (depois < 0)
            return false;
        depois += parte.size();
    }
    return true;
}

} // namespace

// Shares one patient, appointment, consultation and set of templates across all tests, built once
// in initTestCase; each test deletes or restores the rows it adds or changes, so later tests see
// the seeded state.
class TestFrmPrescricaoImpressaoGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void atestadoDeTemplateGuardadoAntesDeImprimir();
    void atestadoDeDuasPaginasSaiInteiro();
    void documentoBloqueadoImprimeSemEnviar();
    void menusAbaixoDaSetaMostramA5EA4();
    void paginaDoisDeTresSoComSuasLinhas();
    void paginaDeExamesComSeuTituloESuaData();
    void semModelosAMensagemENadaImpresso();
    void dataDoDocumentoNoFusoDaClinica();

private:
    // Builds the window for today's consultation, runs the given opening member to pick the tab,
    // and waits until it is exposed.
    std::unique_ptr<TfrmPrescricao> Abrir(TfrmPrescricao::Abertura abertura);
    // Clicks the named template in the tab's template grid and returns the tab; the grid is chosen
    // by whether the tab holds a certificates grid.
    TAbaDocumentos* DocumentoDoTemplate(TfrmPrescricao* janela, const char* aba,
                                        const QString& titulo);
    // Joins one column or SQL expression over the patient's certificates in id order with '|'; the
    // text is spliced into the query, so expressions such as "id || titulo" are accepted.
    QString Atestados(const QString& coluna);
    // The patient's newest document of a kind ("prontuario_atestados"...), 0 for none.
    qint64 Ultimo(const QString& tabela);

    // A direct database session, used to seed rows and to check or change them behind the window's
    // back.
    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<ReportFolder> modelos;
    QString tag, medico, paciente, consulta, nome;
};

void TestFrmPrescricaoImpressaoGui::initTestCase() {
    fixture = std::make_unique<StandInFixture>("impressao", "Dra Impressa", QStringList{"Médico"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    // With test mode on, each print or preview is recorded and read back through
    // TReport::takeOutputs, which every test depends on.
    TReport::setTestMode(true);
    tag = fixture->tag;
    medico = fixture->userId;
    // Agenda, appointment and consultation are chained by the ids each insert returns; the
    // consultation is the one every window opens.
    const QString agenda = Rows::Agenda(db).nome("Impressao " + tag).userId(medico).insert();
    nome = "Rita Impressa " + tag;
    paciente = Rows::Paciente(db).nome(nome).insert();
    const QString agendamento = Rows::Agendamento(db, agenda)
                                    .pacienteId(paciente)
                                    .pacienteNome(nome)
                                    .userId(medico)
                                    .date(Dia(0))
                                    .horario("08:30")
                                    .insert();
    consulta = Rows::Prontuario(db, agendamento)
                   .pacienteId(paciente)
                   .agendaId(agenda)
                   .userId(medico)
                   .insert();

    (void)Rows::Template::atestados(db)
        .userId(medico)
        .titulo("Comparecimento")
        .texto("Atesto que {{nome_do_paciente}} esteve em consulta.")
        .insert();
    // Forty-five lines are enough for the certificate to run onto a second page, which
    // atestadoDeDuasPaginasSaiInteiro expects.
    QStringList longo;
    for (int i = 1; i <= 45; ++i)
        longo << QString("Linha %1 das recomendações de repouso.").arg(i);
    (void)Rows::Template::atestados(db)
        .userId(medico)
        .titulo("Repouso prolongado")
        .texto(longo.join("\n"))
        .insert();
    (void)Rows::Template::laudos(db)
        .userId(medico)
        .titulo("Laudo de retina")
        .texto("Retina aplicada em ambos os olhos.")
        .insert();
    (void)Rows::Documento::atestado(db, paciente)
        .prontuarioId(consulta)
        .data(Dia(-1))
        .titulo("Atestado de ontem")
        .texto("Repouso de um dia.")
        .cid("H52.4")
        .insert();
    // Page 2 gets its routes in this order; a medicine of the first route comes later.
    const struct {
        int pagina;
        QString via, medicamento;
    } linhas[] = {{1, "Uso tópico", "Colírio A"},
                  {2, "Uso tópico", "Colírio C"},
                  {2, "Uso oral", "Acetazolamida"},
                  {3, "Uso tópico", "Lubrificante"}};
    // Page 1 and page 3 each hold one medicine that must not show up when page 2 is printed.
    for (const auto& l : linhas)
        (void)Rows::ProntuarioMedicamento(db, paciente)
            .prontuarioId(consulta)
            .pagina(l.pagina)
            .titulo("Receituário Médico")
            .data(Dia(0))
            .via(l.via)
            .medicamento(l.medicamento)
            .posologia("1 vez ao dia")
            .insert();
    (void)Rows::Template::medicamentos(db)
        .userId(medico)
        .via("Uso tópico")
        .medicamento("Timolol")
        .posologia("1 gota de 12/12 h")
        .insert();

    // After signing in, the login response is loaded into the session variables, and the check
    // makes sure the windows act as the doctor who owns the templates.
    QVERIFY(fixture->entrar());
    CarregarRespostaDoLoginNasVariaveis();
    QCOMPARE(signinstate::USER_ID, medico);

    // The program's own templates, in a working directory of the test's.
    modelos = std::make_unique<ReportFolder>();
    for (const char* arquivo :
         {"atestado_A5.lrf", "atestado_A4.lrf", "laudo_A5.lrf", "laudo_A4.lrf",
          "receita_medicamentos_A5.lrf", "solicitacao_exames_A5.lrf"}) {
        QFile origem(QStringLiteral(VESMA_SOURCE_DIR "/relatorios/") + arquivo);
        // A missing template file fails setup with its name as the message.
        QVERIFY2(origem.open(QIODevice::ReadOnly), arquivo);
        modelos->write(arquivo, origem.readAll());
    }
}

void TestFrmPrescricaoImpressaoGui::init() {
    // Drops anything recorded before this test, so UmaSaida counts only this test's outputs.
    TReport::takeOutputs();
}

void TestFrmPrescricaoImpressaoGui::cleanup() {
    // Each test must take every dialog and output it caused; leftovers fail the test that left
    // them instead of a later one.
    QCOMPARE(Dialogs::takeShown().size(), 0);
    QCOMPARE(TReport::takeOutputs().size(), 0);
}

void TestFrmPrescricaoImpressaoGui::cleanupTestCase() {
    // The templates folder goes before test mode is switched off and before the fixture that
    // signed in.
    modelos.reset();
    TReport::setTestMode(false);
    fixture.reset();
}

std::unique_ptr<TfrmPrescricao>
TestFrmPrescricaoImpressaoGui::Abrir(TfrmPrescricao::Abertura abertura) {
    // The consultation's time is midnight of the current day in the clinic's zone, not in the
    // computer's.
    auto janela = std::make_unique<TfrmPrescricao>(
        TPrescricaoPaciente{paciente.toLongLong(), nome},
        TPrescricaoProntuario{consulta.toInt(), QDateTime(relogio::Agora().date(), QTime(0, 0),
                                                          fusohorario::Zona())});
    ((*janela).*abertura)();
    janela->show();
    if (!QTest::qWaitForWindowExposed(janela.get()))
        qFatal("the prescription window did not show");
    return janela;
}

TAbaDocumentos* TestFrmPrescricaoImpressaoGui::DocumentoDoTemplate(TfrmPrescricao* janela,
                                                                   const char* aba,
                                                                   const QString& titulo) {
    auto* documentos = Controle<TAbaDocumentos>(janela, aba);
    // Certificates and reports share the tab type; only the certificates tab has a gridAtestados
    // child, and that picks which template grid to click.
    const bool atestado = documentos->findChild<QTableView*>("gridAtestados") != nullptr;
    Clicar(
        Controle<QTableView>(documentos, atestado ? "gridTemplateAtestados" : "gridTemplateLaudos"),
        LinhaDe(ModelosDaAba(documentos), "titulo", titulo));
    return documentos;
}

QString TestFrmPrescricaoImpressaoGui::Atestados(const QString& coluna) {
    // Gives a null value when the patient has no certificates.
    return db.scalar("select string_agg((" + coluna + ")::text" +
                         ", '|' order by id) from prontuario_atestados where paciente_id = $1",
                     {paciente});
}

qint64 TestFrmPrescricaoImpressaoGui::Ultimo(const QString& tabela) {
    // coalesce makes a patient without rows of that kind give 0 instead of null.
    return db
        .scalar("select coalesce(max(id), 0) from " + tabela + " where paciente_id = $1",
                {paciente})
        .toLongLong();
}

void TestFrmPrescricaoImpressaoGui::atestadoDeTemplateGuardadoAntesDeImprimir() {
    auto janela = Abrir(&TfrmPrescricao::AbrirAtestadosPorPaciente);
    TAbaDocumentos* aba = DocumentoDoTemplate(janela.get(), "abaAtestados", "Comparecimento");
    QVERIFY(Controle<QPushButton>(aba, "btnAtestadosImprimir")->isEnabled());
    QTest::mouseClick(Controle<QPushButton>(aba, "btnAtestadosImprimir"), Qt::LeftButton);

    // Stored first (a new row), then printed at once.
    QCOMPARE(Atestados("titulo"), "Atestado de ontem|Comparecimento");
    // The second entry is the id of the certificate just created.
    const QString id = Atestados("id").section('|', 1);
    TReportOutput saida = UmaSaida();
    QCOMPARE(saida.templateName, "relatorios/atestado_A5.lrf");
    QCOMPARE(int(saida.kind), int(TReportOutput::Kind::Print));
    QCOMPARE(saida.copies, 1);
    const QString texto = PdfText(saida.pdfPath);
    // The printout must hold the title, the template text with the placeholder replaced by the
    // patient's name, the patient's record number and today's date in Brazilian Portuguese long
    // form.
    for (const QString& parte :
         QStringList{"Comparecimento", "Atesto que " + nome + " esteve em consulta.",
                     "prontuário " + paciente,
                     QLocale(QLocale::Portuguese, QLocale::Brazil)
                         .toString(relogio::Agora().date(), "dd 'de' MMMM 'de' yyyy")})
        QVERIFY2(texto.contains(parte), qPrintable(parte + " not in\n" + texto));
    // The issued list was read again and holds it.
    QVERIFY(LinhaDe(EmitidosDaAba(aba), "titulo", "Comparecimento") >= 0);

    // Printed again: the same row is changed.
    auto* memo = Controle<QPlainTextEdit>(aba, "mmAtestadoTexto");
    // The text is edited directly, without saving, so the print must take the memo's current text.
    memo->setPlainText("Esteve em consulta das 8h às 10h.");
    QTest::mouseClick(Controle<QPushButton>(aba, "btnAtestadosImprimir"), Qt::LeftButton);
    // The id list is unchanged (seeded id, then the same new id): the second print updated the
    // stored row instead of adding one.
    QCOMPARE(Atestados("id"), Atestados("id").section('|', 0, 0) + '|' + id);
    QCOMPARE(Atestados("texto").section('|', 1), "Esteve em consulta das 8h às 10h.");
    saida = UmaSaida();
    QVERIFY(PdfText(saida.pdfPath).contains("Esteve em consulta das 8h às 10h."));
    // Removes the certificate made here so the patient again has only the seeded one.
    db.exec("delete from prontuario_atestados where id = $1", {id});
}

void TestFrmPrescricaoImpressaoGui::atestadoDeDuasPaginasSaiInteiro() {
    auto janela = Abrir(&TfrmPrescricao::AbrirAtestadosPorPaciente);
    TAbaDocumentos* aba = DocumentoDoTemplate(janela.get(), "abaAtestados", "Repouso prolongado");
    QTest::mouseClick(Controle<QPushButton>(aba, "btnAtestadosImprimir"), Qt::LeftButton);
    const TReportOutput saida = UmaSaida();
    QCOMPARE(int(saida.kind), int(TReportOutput::Kind::Print));
    // Both pages are printed, and the page range covers them.
    QCOMPARE(PdfPageCount(saida.pdfPath), 2);
    QCOMPARE(saida.firstPage, 1);
    QCOMPARE(saida.lastPage, 2);
    // Page-limited text shows the first line on page 1 and the last on page 2, so no line was
    // dropped.
    QVERIFY(PdfText(saida.pdfPath, 1, 1).contains("Linha 1 das"));
    QVERIFY(PdfText(saida.pdfPath, 2, 2).contains("Linha 45 das"));
    // The newest certificate is the one just printed.
    db.exec("delete from prontuario_atestados where id = $1",
            {QString::number(Ultimo("prontuario_atestados"))});
}

void TestFrmPrescricaoImpressaoGui::documentoBloqueadoImprimeSemEnviar() {
    auto janela = Abrir(&TfrmPrescricao::AbrirAtestadosPorPaciente);
    auto* aba = Controle<TAbaDocumentos>(janela.get(), "abaAtestados");
    Clicar(Controle<QTableView>(aba, "gridAtestados"),
           LinhaDe(EmitidosDaAba(aba), "titulo", "Atestado de ontem"));
    // An issued certificate opens with its save button hidden.
    QVERIFY(Controle<QPushButton>(aba, "btnAtestadoSalvar")->isHidden());
    // Changed elsewhere meanwhile: a request would overwrite it.
    QVERIFY(db.exec("update prontuario_atestados set texto = 'Mudado por fora' where titulo = "
                    "'Atestado de ontem' and paciente_id = $1",
                    {paciente})
                .ok);
    // A snapshot of every relevant column of all the patient's certificates, compared after
    // printing to prove nothing was written.
    const QString antes = Atestados("id || titulo || texto || cid || data");
    QTest::mouseClick(Controle<QPushButton>(aba, "btnAtestadosImprimir"), Qt::LeftButton);
    QCOMPARE(Atestados("id || titulo || texto || cid || data"), antes);
    // The printout holds the text the window loaded, not the text changed behind its back.
    QVERIFY(PdfText(UmaSaida().pdfPath).contains("Repouso de um dia."));
    // The lists were read again.
    QCOMPARE(EmitidosDaAba(aba)
                 ->record(LinhaDe(EmitidosDaAba(aba), "titulo", "Atestado de ontem"))
                 .asString("texto"),
             "Mudado por fora");
    // Puts back the seeded text for later tests.
    db.exec("update prontuario_atestados set texto = 'Repouso de um dia.' where titulo = "
            "'Atestado de ontem' and paciente_id = $1",
            {paciente});
}

void TestFrmPrescricaoImpressaoGui::menusAbaixoDaSetaMostramA5EA4() {
    const struct {
        TfrmPrescricao::Abertura abertura;
        const char *aba, *template_, *seta, *menu, *item;
        QString modelo;
    } casos[] = {
        {&TfrmPrescricao::AbrirAtestadosPorPaciente, "abaAtestados", "Comparecimento",
         "btnAtestadosImprimirMenu", "PopupMenuAtestados", "MenuItemAtestadoA4",
         "relatorios/atestado_A4.lrf"},
        {&TfrmPrescricao::AbrirAtestadosPorPaciente, "abaAtestados", "Comparecimento",
         "btnAtestadosImprimirMenu", "PopupMenuAtestados", "MenuItemAtestadoA5",
         "relatorios/atestado_A5.lrf"},
        {&TfrmPrescricao::AbrirLaudosPorPaciente, "abaLaudos", "Laudo de retina",
         "btnLaudosImprimirMenu", "PopupMenuLaudos", "MenuItemLaudoA4", "relatorios/laudo_A4.lrf"},
        {&TfrmPrescricao::AbrirLaudosPorPaciente, "abaLaudos", "Laudo de retina",
         "btnLaudosImprimirMenu", "PopupMenuLaudos", "MenuItemLaudoA5", "relatorios/laudo_A5.lrf"}};
    for (const auto& caso : casos) {
        auto janela = Abrir(caso.abertura);
        // The table that stores the document is picked from the opening member.
        const QString tabela = caso.abertura == &TfrmPrescricao::AbrirAtestadosPorPaciente
                                   ? "prontuario_atestados"
                                   : "prontuario_laudos";
        const qint64 antes = Ultimo(tabela);
        TAbaDocumentos* aba = DocumentoDoTemplate(janela.get(), caso.aba, caso.template_);
        auto* seta = Controle<QToolButton>(aba, caso.seta);
        auto* menu = Controle<QMenu>(aba, caso.menu);
        // The arrow well inside the screen, where the menu has room to open as asked.
        janela->move(janela->pos() - QPoint(seta->mapToGlobal(QPoint()).x() - 200, 0));
        QTest::mouseClick(seta, Qt::LeftButton);
        // Polls until the popup is visible.
        QTRY_VERIFY(menu->isVisible());
        // The menu opens at the arrow's left edge, 42 pixels below its top.
        QCOMPARE(menu->pos(), seta->mapToGlobal(QPoint(0, 42)));
        // The menu item is triggered directly, not clicked.
        Controle<QAction>(aba, caso.item)->trigger();
        // Closes the popup before the window is destroyed and the next case opens a new one.
        menu->close();
        const TReportOutput saida = UmaSaida();
        QCOMPARE(saida.templateName, caso.modelo);
        QCOMPARE(int(saida.kind), int(TReportOutput::Kind::Preview));
        QVERIFY(PdfText(saida.pdfPath).contains(caso.template_));
        // Stored before the preview, and listed after it.
        QVERIFY(Ultimo(tabela) > antes);
        QVERIFY(LinhaDe(EmitidosDaAba(aba), "id", QString::number(Ultimo(tabela))) >= 0);
    }
    // Each of the four cases stored one document; all are removed here, including every report,
    // since the seeds made no reports for this patient.
    db.exec("delete from prontuario_atestados where paciente_id = $1 and titulo = "
            "'Comparecimento'",
            {paciente});
    db.exec("delete from prontuario_laudos where paciente_id = $1", {paciente});
}

void TestFrmPrescricaoImpressaoGui::paginaDoisDeTresSoComSuasLinhas() {
    auto janela = Abrir(&TfrmPrescricao::AbrirReceitasPorPaciente);
    const QList<QWidget*> paginas = Controle<QWidget>(janela.get(), "ScrollBoxMedicamentos")
                                        ->findChildren<QWidget*>("pnlPagina");
    // Three pages, one per page number in the seeded medicines.
    QCOMPARE(paginas.size(), 3);
    // Page 2 receives the template's medicine, under its first route.
    QTest::mouseClick(paginas[1]->findChild<QToolButton*>("btnSelecionar"), Qt::LeftButton);
    QCOMPARE(paginas[0]->findChild<QToolButton*>("btnSelecionar")->text(), "Selecionar");
    QCOMPARE(paginas[1]->findChild<QToolButton*>("btnSelecionar")->text(), "Selecionado");
    Clicar(Controle<QTableView>(janela.get(), "gridTemplatesMedicamentos"), 0);
    // Four seeded medicines plus Timolol.
    QCOMPARE(Controle<TMemoryTable>(janela, "mRxMedicamentos")->recordCount(), 5);

    // A posology being typed is printed as typed.
    janela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(janela.get()));
    // Colírio C, Timolol, Acetazolamida, as the page shows them.
    auto* posologia = paginas[1]->findChildren<QPlainTextEdit*>("edtPosologia").at(1);
    // Focus stays in the field while its text changes, so the print has to pick up a value not yet
    // committed.
    posologia->setFocus();
    posologia->setPlainText("1 gota à noite");
    QTest::mouseClick(paginas[1]->findChild<QPushButton*>("btnImprimir"), Qt::LeftButton);

    const TReportOutput saida = UmaSaida();
    QCOMPARE(saida.templateName, "relatorios/receita_medicamentos_A5.lrf");
    QCOMPARE(int(saida.kind), int(TReportOutput::Kind::Preview));
    const QString texto = PdfText(saida.pdfPath);
    // Patient header first, then the topical route with both its medicines and the new posology,
    // then the oral route.
    QVERIFY2(EmOrdem(texto, {nome, paciente, "Uso tópico", "Colírio C", "Timolol", "1 gota à noite",
                             "Uso oral", "Acetazolamida"}),
             qPrintable(texto));
    // Timolol is grouped under page 2's existing topical route instead of starting a second
    // heading.
    QCOMPARE(texto.count("Uso tópico"), 1);
    QVERIFY(!texto.contains("Colírio A"));
    QVERIFY(!texto.contains("Lubrificante"));
    // Printing one page must leave the medicines table unfiltered and with all its rows.
    QVERIFY(!Controle<TMemoryTable>(janela, "mRxMedicamentos")->isFiltered());
    QCOMPARE(Controle<TMemoryTable>(janela, "mRxMedicamentos")->recordCount(), 5);
    // The typed posology was also stored.
    QCOMPARE(db.scalar("select posologia from prontuario_medicamentos where paciente_id = $1 and "
                       "medicamento = 'Timolol'",
                       {paciente}),
             "1 gota à noite");
    // Removes Timolol so page 2 again holds only its seeded medicines.
    db.exec("delete from prontuario_medicamentos where paciente_id = $1 and medicamento = "
            "'Timolol'",
            {paciente});
}

void TestFrmPrescricaoImpressaoGui::paginaDeExamesComSeuTituloESuaData() {
    auto janela = Abrir(&TfrmPrescricao::AbrirExamesPorPaciente);
    janela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(janela.get()));
    // Two empty exam pages, since the consultation has no seeded exams.
    Controle<QToolButton>(janela.get(), "btnExamesNovaPagina")->click();
    Controle<QToolButton>(janela.get(), "btnExamesNovaPagina")->click();
    const QList<QWidget*> paginas =
        Controle<QWidget>(janela.get(), "ScrollBoxExames")->findChildren<QWidget*>("pnlPagina");
    QCOMPARE(paginas.size(), 2);
    // Focuses the field before setting its text, as typing would; line edits and plain text edits
    // need different setters.
    const auto digitar = [](QWidget* campo, const QString& texto) {
        campo->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(campo))
            edit->setText(texto);
        else
            static_cast<QPlainTextEdit*>(campo)->setPlainText(texto);
    };
    digitar(paginas[0]->findChild<QLineEdit*>("edtExame"), "Retinografia");
    digitar(paginas[1]->findChild<QLineEdit*>("edtExame"), "Paquimetria");
    digitar(paginas[1]->findChild<QPlainTextEdit*>("edtObs"), "Ambos os olhos");
    digitar(paginas[1]->findChild<QLineEdit*>("edtTitulo"), "Exames pré-operatórios");
    // A date typed as dd/MM/yyyy is printed in long Portuguese form.
    digitar(paginas[1]->findChild<QLineEdit*>("edtData"), "02/03/2026");
    QTest::mouseClick(paginas[1]->findChild<QPushButton*>("btnImprimir"), Qt::LeftButton);

    const TReportOutput saida = UmaSaida();
    QCOMPARE(saida.templateName, "relatorios/solicitacao_exames_A5.lrf");
    const QString texto = PdfText(saida.pdfPath);
    QVERIFY2(EmOrdem(texto, {"Exames pré-operatórios", nome, paciente, "Paquimetria",
                             "Ambos os olhos", "02 de março de 2026"}),
             qPrintable(texto));
    // Page 1's exam stays out of page 2's printout.
    QVERIFY(!texto.contains("Retinografia"));
    // Printing a page leaves the exams table unfiltered and holding both pages' rows.
    QVERIFY(!Controle<TMemoryTable>(janela, "mRxExames")->isFiltered());
    QCOMPARE(Controle<TMemoryTable>(janela, "mRxExames")->recordCount(), 2);
}

void TestFrmPrescricaoImpressaoGui::semModelosAMensagemENadaImpresso() {
    // An empty temporary folder as the working directory, so no template can be found.
    QTemporaryDir outraPasta;
    QDir::setCurrent(outraPasta.path());
    auto janela = Abrir(&TfrmPrescricao::AbrirAtestadosPorPaciente);
    const qint64 antes = Ultimo("prontuario_atestados");
    TAbaDocumentos* aba = DocumentoDoTemplate(janela.get(), "abaAtestados", "Comparecimento");
    QTest::mouseClick(Controle<QPushButton>(aba, "btnAtestadosImprimir"), Qt::LeftButton);
    // The missing template is named in a single error dialog.
    QCOMPARE(ShownTexts(Dialogs::Kind::Error),
             QStringList{"Modelo de relatório não encontrado: relatorios/atestado_A5.lrf"});
    // Takes the dialogs so cleanup finds none.
    Dialogs::takeShown();
    // Stored before the print failed, and listed.
    const qint64 guardado = Ultimo("prontuario_atestados");
    QVERIFY(guardado > antes);
    QVERIFY(LinhaDe(EmitidosDaAba(aba), "id", QString::number(guardado)) >= 0);

    // A page's print leaves its table as it was.
    Controle<QToolButton>(janela.get(), "btnExamesNovaPagina")->click();
    QWidget* pagina =
        Controle<QWidget>(janela.get(), "ScrollBoxExames")->findChild<QWidget*>("pnlPagina");
    QTest::mouseClick(pagina->findChild<QPushButton*>("btnImprimir"), Qt::LeftButton);
    QCOMPARE(
        ShownTexts(Dialogs::Kind::Error),
        QStringList{"Modelo de relatório não encontrado: relatorios/solicitacao_exames_A5.lrf"});
    Dialogs::takeShown();
    QVERIFY(!Controle<TMemoryTable>(janela, "mRxExames")->isFiltered());
    // The table still holds the page's single row and is not filtered.
    QCOMPARE(Controle<TMemoryTable>(janela, "mRxExames")->recordCount(), 1);
    // Restores the templates folder as the working directory for later tests.
    QDir::setCurrent(modelos->path());
    db.exec("delete from prontuario_atestados where id = $1", {QString::number(guardado)});
}

// A certificate and a report of 14/12/2026 print that day whatever the computer's zone: made at
// 21:30 (00:30 of the next day in UTC), and reopened from the issued list, where the stored date
// stands for the clinic's midnight.
void TestFrmPrescricaoImpressaoGui::dataDoDocumentoNoFusoDaClinica() {
    // The guard calls Fixar with an empty QDateTime on every exit from this test, including early
    // returns from failed checks.
    const auto relogioDeVolta = qScopeGuard([] { relogio::Fixar({}); });
    // Fixes the clock at 21:30 in the clinic's zone, late enough that the same moment falls on the
    // next day in UTC.
    relogio::Fixar(QDateTime(QDate(2026, 12, 14), QTime(21, 30), fusohorario::Zona()));
    const QString data = "14 de dezembro de 2026";
    const struct {
        TfrmPrescricao::Abertura abertura;
        const char *aba, *template_, *imprimir, *grade;
        QString emitidos;
    } casos[] = {{&TfrmPrescricao::AbrirAtestadosPorPaciente, "abaAtestados", "Comparecimento",
                  "btnAtestadosImprimir", "gridAtestados", "prontuario_atestados"},
                 {&TfrmPrescricao::AbrirLaudosPorPaciente, "abaLaudos", "Laudo de retina",
                  "btnLaudoImprimir", "gridLaudos", "prontuario_laudos"}};
    for (const auto& caso : casos) {
        auto janela = Abrir(caso.abertura);
        TAbaDocumentos* aba = DocumentoDoTemplate(janela.get(), caso.aba, caso.template_);
        QTest::mouseClick(Controle<QPushButton>(aba, caso.imprimir), Qt::LeftButton);
        QString texto = PdfText(UmaSaida().pdfPath);
        QVERIFY2(texto.contains(data), qPrintable(texto));
        // The newest row in the document's table is the one just printed.
        const QString id = QString::number(Ultimo(caso.emitidos));
        // The stored date is the clinic's day, not the UTC day.
        QCOMPARE(db.scalar("select data::text from " + caso.emitidos + " where id = $1", {id}),
                 "2026-12-14");

        // Assigning a new window destroys the previous one; the reopened window loads the document
        // from the issued list.
        janela = Abrir(caso.abertura);
        aba = Controle<TAbaDocumentos>(janela.get(), caso.aba);
        Clicar(Controle<QTableView>(aba, caso.grade), LinhaDe(EmitidosDaAba(aba), "id", id));
        // QByteArray compares contents, so the tab name is matched by text and not by pointer.
        QCOMPARE(Controle<QLineEdit>(aba, caso.aba == QByteArray("abaAtestados") ? "edtAtestadoData"
                                                                                 : "edtLaudoData")
                     ->text(),
                 "14/12/2026");
        // Printing the reopened document must give the same day.
        QTest::mouseClick(Controle<QPushButton>(aba, caso.imprimir), Qt::LeftButton);
        texto = PdfText(UmaSaida().pdfPath);
        QVERIFY2(texto.contains(data), qPrintable(texto));
        // Removes the document made in this case.
        db.exec("delete from " + caso.emitidos + " where id = $1", {id});
    }
}

VESMA_TEST_MAIN(TestFrmPrescricaoImpressaoGui)

} // namespace tst_frmprescricao_impressao

#include "tst_frmprescricao_impressao.moc"
