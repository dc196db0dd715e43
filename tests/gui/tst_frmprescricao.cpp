// The prescription window against the stand-in: a consultation's stored pages rebuilt, lines
// stored as they are put on a page and as their fields are left, exams put on pages by group,
// and the patients page's opening without a consultation.
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/controle.h"
#include "support/onnextmodal.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/segundaestacao.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/exames/examescontroller.h"
#include "views/exames/paineisdeexames.h"
#include "views/pacientes/pacientecontroller.h"
#include "views/pacientes/paginapacientes.h"
#include "views/prontuario/frmprescricao.h"
#include "views/prontuario/frmprontuario.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace tst_frmprescricao {

namespace {

// Returns the clock's date shifted by `dias` days, as ISO text (yyyy-MM-dd). For example, Dia(-30)
// is thirty days before `relogio::Agora()`. Seeded appointments, lines and exams use it, so every
// date follows the same clock the window reads.
QString Dia(int dias) {
    return relogio::Agora().date().addDays(dias).toString(Qt::ISODate);
}

// Collects every widget named "pnlPagina" under the named area, searching recursively. The default
// area is the medicine pages; exams pass "ScrollBoxExames". Hidden pages are included, so callers
// that care about what is on screen must filter them, as `apagarPaginaPerguntaELevaAsLinhas` does.
// The tests read index 0 as the first page shown.
QList<QWidget*> Paginas(const QWidget* janela, const char* area = "ScrollBoxMedicamentos") {
    return Controle<QWidget>(janela, area)->findChildren<QWidget*>("pnlPagina");
}

// The texts of one kind of control of a page, in the order they were built.
template <class W> QStringList Textos(const QWidget* pagina, const char* nome) {
    // Only controls whose parent panel is visible are read, so a line whose row panel was hidden
    // after a delete drops out of the result.
    QStringList textos;
    for (const W* w : pagina->findChildren<W*>(nome))
        if (!w->parentWidget()->isHidden()) {
            // The branch is chosen at compile time because QPlainTextEdit offers `toPlainText()`
            // where QLineEdit, QLabel and QToolButton offer `text()`.
            if constexpr (std::is_same_v<W, QPlainTextEdit>)
                textos << w->toPlainText();
            else
                textos << w->text();
        }
    return textos;
}

// Scrolling to the row first puts its cell inside the viewport; a click at a rectangle outside the
// visible area would hit nothing. The click lands at the centre of column 0 of that row.
void Clicar(QTableView* grade, int linha) {
    grade->scrollTo(grade->model()->index(linha, 0));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                      grade->visualRect(grade->model()->index(linha, 0)).center());
}

// Reads the display text of one column for every row of the grid's model, top to bottom.
QStringList Coluna(const QTableView* grade, int coluna) {
    QStringList textos;
    for (int k = 0; k < grade->model()->rowCount(); ++k)
        textos << grade->model()->index(k, coluna).data().toString();
    return textos;
}

} // namespace

// GUI cases for the prescription window. QtTest runs the private slots in declaration order
// against one shared database. Later cases therefore see the lines earlier ones stored;
// `apagarPaginaPerguntaELevaAsLinhas`, for instance, derives its page number from whatever pages
// already exist.
class TestFrmPrescricaoGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all cases: seeds the doctor, schedule, patient, two consultations, lines
    // and templates, then signs in.
    void initTestCase();
    // Runs after each case and fails it if any dialog was shown but not consumed with
    // `Dialogs::takeShown()`.
    void cleanup();
    // Rebuilding pages from stored lines, adding from a template, deleting a line, and storing on
    // close.
    void paginasDaConsulta();
    // A patient id and consultation 0 that exist nowhere: the insert fails and leaves nothing
    // behind.
    void pacienteDesconhecido();
    // Exam templates grouped under headings, and which page each group's exams land on.
    void examesPorGrupo();
    // Opening from the record window, then from the patients page for a patient with no
    // consultation.
    void pelaPaginaDePacientesDepoisDeOutroProntuario();
    // Certificates and reports each load in their own tab.
    void atestadosELaudosNasSuasAbas();
    // The focus on a page's empty area, or on a line deleted while it was typed in, then Esc;
    // a stored line without a page number.
    void fecharENumeroDePaginaSemQuebrar();
    // A consultation locked for the user: its prescriptions are read and printed, not changed.
    void consultaBloqueadaSoLeitura();
    // The window fits the screen's available area and can be resized.
    void cabeNaTelaERedimensiona();
    // Deleting a whole page asks first and, on "yes", deletes its lines too.
    void apagarPaginaPerguntaELevaAsLinhas();
    // The doctor's other computer changes or deletes a line this window has loaded.
    void linhaGravadaEmOutraEstacao();

private:
    // Builds and shows a window through one of its opening members, passed as a member-function
    // pointer. A `consultaId` below zero means today's consultation; the tests pass 0 for "no
    // consultation".
    std::unique_ptr<TfrmPrescricao> Abrir(TfrmPrescricao::Abertura abertura,
                                          const QString& pacienteId, int consultaId = -1);
    // Summarises the patient's stored medicine lines that match an SQL condition.
    QString Linhas(const QString& condicao);

    // Database session used both to seed rows and to read back what the window stored.
    PgSession db;
    // Owns the signed-in doctor for the whole run; its e-mail and password are reused for a second
    // sign-in.
    std::unique_ptr<StandInFixture> fixture;
    // Ids come back from `insert()` as text and are converted where the window needs numbers.
    QString tag, medico, agenda, paciente, consulta, agendamento, agendamentoAntigo;
};

void TestFrmPrescricaoGui::initTestCase() {
    // Creates the user "Dra Receita" with the "Médico" role under the prefix "receitas".
    // `pronto()` reports whether setup succeeded, with `erro()` as the message.
    fixture = std::make_unique<StandInFixture>("receitas", "Dra Receita", QStringList{"Médico"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    tag = fixture->tag;
    medico = fixture->userId;
    agenda = Rows::Agenda(db).nome("Receitas " + tag).userId(medico).insert();
    paciente = Rows::Paciente(db).nome("Rita Receita " + tag).insert();
    // Books an 08:30 appointment "Em consulta" for the patient `dias` days from today and opens a
    // record for it. It returns the pair (appointment id, record id).
    const auto consultaDe = [this](int dias) {
        const QString marcado = Rows::Agendamento(db, agenda)
                                    .pacienteId(paciente)
                                    .pacienteNome("Rita Receita " + tag)
                                    .userId(medico)
                                    .date(Dia(dias))
                                    .horario("08:30")
                                    .situacaoAtendimento("Em consulta")
                                    .insert();
        return std::pair{marcado, Rows::Prontuario(db, marcado)
                                      .pacienteId(paciente)
                                      .agendaId(agenda)
                                      .userId(medico)
                                      .insert()};
    };
    // The consultation thirty days back supplies a history-only line and the locked case.
    const auto [antigo, consultaAntiga] = consultaDe(-30);
    agendamentoAntigo = antigo;
    // Today's consultation is the one every window opens on by default.
    std::tie(agendamento, consulta) = consultaDe(0);
    // Insertion order fixes the ids. Colírio B is stored after Acetazolamida yet shows on page 1
    // beside Colírio A, so pages are built from the page number, not from id order.
    const struct {
        QString consulta;
        int pagina;
        QString titulo, data, via, medicamento, posologia;
    } linhas[] = {
        {consulta, 1, "Receituário Médico", Dia(0), "Uso tópico", "Colírio A", "1 gota"},
        {consultaAntiga, 1, "Antiga", Dia(-30), "Uso oral", "Antigo", "1 comprimido"},
        {consulta, 2, "Controle especial", Dia(0), "Uso oral", "Acetazolamida", "8/8 h"},
        {consulta, 1, "Receituário Médico", Dia(0), "Uso tópico", "Colírio B", "2 gotas"}};
    // Each line belongs to the patient and to one consultation, with its page, title, date, route,
    // medicine and posology.
    for (const auto& l : linhas)
        Rows::ProntuarioMedicamento(db, paciente)
            .prontuarioId(l.consulta)
            .pagina(l.pagina)
            .titulo(l.titulo)
            .data(l.data)
            .via(l.via)
            .medicamento(l.medicamento)
            .posologia(l.posologia)
            .insert();
    // The only medicine template; every click on row 0 of the template grid adds one Timolol line.
    Rows::Template::medicamentos(db)
        .userId(medico)
        .via("Uso tópico")
        .medicamento("Timolol")
        .posologia("1 gota de 12/12 h")
        .insert();
    // Exam templates: "Mapa" without a group call, "X1" and "X2" under "X", and "G1" with an empty
    // group. The grid later lists them as Mapa, X, X1, X2, Geral, G1.
    Rows::Template::exames(db).userId(medico).exame("Mapa").insert();
    Rows::Template::exames(db).userId(medico).grupo("X").exame("X1").insert();
    Rows::Template::exames(db).userId(medico).grupo("X").exame("X2").insert();
    Rows::Template::exames(db).userId(medico).grupo("").exame("G1").insert();
    // Two past exams, 30 and 10 days ago; the exam history shows the newer one first.
    Rows::ProntuarioExame(db, paciente).exame("Campimetria").data(Dia(-30)).insert();
    Rows::ProntuarioExame(db, paciente).exame("Retinografia").data(Dia(-10)).insert();

    // Lines are written only by the record's professional, so the signed-in user must be the
    // seeded doctor.
    QVERIFY(fixture->entrar());
    QCOMPARE(signinstate::USER_ID, medico);
}

void TestFrmPrescricaoGui::cleanup() {
    // Every case must consume the dialogs it provokes. Otherwise an unexpected warning would pass
    // unseen.
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

std::unique_ptr<TfrmPrescricao> TestFrmPrescricaoGui::Abrir(TfrmPrescricao::Abertura abertura,
                                                            const QString& pacienteId,
                                                            int consultaId) {
    // The record carries the consultation id and midnight of today in the application's time zone.
    // An id of 0 is passed through as it is.
    auto janela = std::make_unique<TfrmPrescricao>(
        TPrescricaoPaciente{pacienteId.toLongLong(), "Rita Receita " + tag},
        TPrescricaoProntuario{consultaId < 0 ? consulta.toInt() : consultaId,
                              fusohorario::MeiaNoite(relogio::Agora().date())});
    ((*janela).*abertura)();
    janela->show();
    // `qFatal` stops the whole run, since clicks on a window that never appeared would make every
    // later check meaningless.
    if (!QTest::qWaitForWindowExposed(janela.get()))
        qFatal("the prescription window did not show");
    return janela;
}

QString TestFrmPrescricaoGui::Linhas(const QString& condicao) {
    // Produces "medicine@page@record" per row, ordered by id and joined by ", ". A missing page
    // prints empty and a missing record prints "null". For example, "Timolol@1@" followed by the
    // consultation id. The condition is appended after "and".
    return db.scalar("select string_agg(medicamento || '@' || coalesce(pagina::text, '') || '@' "
                     "|| coalesce(prontuario_id::text, 'null'), ', ' order by id) "
                     "from prontuario_medicamentos where paciente_id = $1 and " +
                         condicao,
                     {paciente});
}

// The inner block destroys the first window at its closing brace, which is when the typed posology
// must be stored. The second window then reads it back.
void TestFrmPrescricaoGui::paginasDaConsulta() {
    {
        auto janela = Abrir(&TfrmPrescricao::AbrirReceitasPorPaciente, paciente);
        QList<QWidget*> paginas = Paginas(janela.get());
        // Today's consultation yields page 1 (Colírio A, Colírio B) and page 2 (Acetazolamida);
        // the old consultation's line makes no page.
        QCOMPARE(paginas.size(), 2);
        QCOMPARE(Textos<QLineEdit>(paginas[0], "edtMedicamento"),
                 (QStringList{"Colírio A", "Colírio B"}));
        // The two topical lines share one route heading, drawn with three leading spaces.
        QCOMPARE(Textos<QLabel>(paginas[0], "lblVia"), QStringList{"   Uso tópico"});
        QCOMPARE(Textos<QLineEdit>(paginas[1], "edtTitulo"), QStringList{"Controle especial"});
        QCOMPARE(Textos<QLineEdit>(paginas[1], "edtMedicamento"), QStringList{"Acetazolamida"});
        // Page 1 receives; it alone says so.
        QCOMPARE(Textos<QToolButton>(janela.get(), "btnSelecionar"),
                 (QStringList{"Selecionado", "Selecionar"}));
        // The other consultation's line is only listed, newest first.
        auto* anteriores = Controle<QTableView>(janela.get(), "gridMedicamentos");
        // History lists all four of the patient's lines, today's three and the old one, with the
        // old one last.
        QCOMPARE(Coluna(anteriores, 1).size(), 4);
        QCOMPARE(Coluna(anteriores, 1).last(), "Antigo");
        QCOMPARE(Coluna(anteriores, 0).first(), relogio::Agora().date().toString("dd/MM/yyyy"));

        auto* modelos = Controle<QTableView>(janela.get(), "gridTemplatesMedicamentos");
        // The template line goes to page 1, the page receiving, and is stored at once with page 1
        // and today's consultation.
        Clicar(modelos, 0);
        QCOMPARE(Textos<QLineEdit>(paginas[0], "edtMedicamento"),
                 (QStringList{"Colírio A", "Colírio B", "Timolol"}));
        QCOMPARE(Linhas("medicamento = 'Timolol'"), "Timolol@1@" + consulta);

        // No page selected: the next medicine opens page 3, which keeps receiving.
        QTest::mouseClick(paginas[0]->findChild<QToolButton*>("btnSelecionar"), Qt::LeftButton);
        QCOMPARE(Textos<QToolButton>(janela.get(), "btnSelecionar"),
                 (QStringList{"Selecionar", "Selecionar"}));
        // The first click opens page 3, one past the highest page, and selects it; the second
        // click goes there too.
        Clicar(modelos, 0);
        Clicar(modelos, 0);
        paginas = Paginas(janela.get());
        QCOMPARE(paginas.size(), 3);
        // Pages sit side by side: a 16 px margin plus two widths of 570 px with a 32 px gap each,
        // so 16 + 2 × 602 = 1220.
        QCOMPARE(paginas[2]->x(), 16 + 2 * (570 + 32));
        QCOMPARE(Textos<QLineEdit>(paginas[2], "edtMedicamento"),
                 (QStringList{"Timolol", "Timolol"}));
        QCOMPARE(Textos<QToolButton>(janela.get(), "btnSelecionar"),
                 (QStringList{"Selecionar", "Selecionar", "Selecionado"}));
        QCOMPARE(Linhas("medicamento = 'Timolol'"),
                 QString("Timolol@1@%1, Timolol@3@%1, Timolol@3@%1").arg(consulta));

        // The last line of page 2's only route goes, and its heading with it.
        QPushButton* apagar =
            Controle<QPushButton>(paginas[1]->findChild<QWidget*>("pnlMedicamento"), "btnApagar");
        // Answers "yes" to the confirmation that the next click raises.
        Dialogs::setNextAnswer(true);
        QTest::mouseClick(apagar, Qt::LeftButton);
        QCOMPARE(Dialogs::takeShown().value(0).text, "Deseja apagar o medicamento Acetazolamida?");
        QCOMPARE(Linhas("medicamento = 'Acetazolamida'"), QString());
        // With the route's only line gone, its heading goes as well.
        QVERIFY(Textos<QLabel>(paginas[1], "lblVia").isEmpty());

        // Typed and closed without leaving the field: it is stored all the same.
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        // The second posology box on page 1 belongs to Colírio B.
        auto* posologia = paginas[0]->findChildren<QPlainTextEdit*>("edtPosologia").at(1);
        posologia->setFocus();
        posologia->setPlainText("2 gotas\nà noite");
        // Focus is still in the box when the window closes, so the text is stored on close rather
        // than on leaving the field.
        janela->close();
    }
    // Read after the window is destroyed, so the line break typed into the text comes back from
    // the database.
    QCOMPARE(db.scalar("select posologia from prontuario_medicamentos where paciente_id = $1 and "
                       "medicamento = 'Colírio B'",
                       {paciente}),
             "2 gotas\nà noite");
    auto janela = Abrir(&TfrmPrescricao::AbrirReceitasPorPaciente, paciente);
    const QList<QWidget*> paginas = Paginas(janela.get());
    // Only pages with stored lines are rebuilt: page 1, and page 3 shown as the second sheet.
    QCOMPARE(paginas.size(), 2);
    QCOMPARE(Textos<QPlainTextEdit>(paginas[0], "edtPosologia").at(1), "2 gotas\nà noite");
    // Page 2 has no line left: its number keeps its place without a sheet, and page 3 stays 3.
    QCOMPARE(Textos<QLineEdit>(paginas[1], "edtMedicamento"), (QStringList{"Timolol", "Timolol"}));
    // Its delete question names it by the place the doctor sees, the second sheet; "Não" keeps
    // it.
    QTest::mouseClick(
        paginas[1]->findChild<QWidget*>("pnlButtons")->findChild<QPushButton*>("btnApagar"),
        Qt::LeftButton);
    // No answer was set, so the question gets the default "Não" and nothing is deleted.
    // `takeShown()` then clears it for `cleanup`.
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), QList<QString>{"Deseja apagar a página 2?"});
    Dialogs::takeShown();
}

void TestFrmPrescricaoGui::pacienteDesconhecido() {
    // Outside a consultation: a consultation's lines belong to its own patient.
    auto janela = Abrir(&TfrmPrescricao::AbrirReceitasPorPaciente, "2000000000", 0);
    QVERIFY(Paginas(janela.get()).isEmpty());
    // Adding the template line tries to store it, and the back end refuses.
    Clicar(Controle<QTableView>(janela.get(), "gridTemplatesMedicamentos"), 0);
    // One warning: the window's words, then the back end's reason.
    const QList<Dialogs::Shown> mostradas = Dialogs::takeShown();
    QCOMPARE(mostradas.size(), 1);
    QCOMPARE(mostradas[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(mostradas[0].text, "Erro ao inserir medicamento. Tente novamente.\n"
                                "O registro a que ele se liga não existe mais.");
    QVERIFY(Paginas(janela.get()).isEmpty());
    // The window's in-memory lines stay empty, so the refused line appears nowhere.
    QVERIFY(Controle<TMemoryTable>(janela, "mRxMedicamentos")->isEmpty());
}

void TestFrmPrescricaoGui::examesPorGrupo() {
    auto janela = Abrir(&TfrmPrescricao::AbrirExamesPorPaciente, paciente);
    auto* modelos = Controle<QTableView>(janela.get(), "gridTemplatesExames");
    // Ungrouped exams come first, then each group's heading and its exams; the empty group shows
    // as "Geral".
    QCOMPARE(Coluna(modelos, 0), (QStringList{"Mapa", "X", "X1", "X2", "Geral", "G1"}));
    // Group headings, like row 1 ("X"), are drawn bold on grey c0c0c0.
    QCOMPARE(modelos->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(),
             QColor(0xc0, 0xc0, 0xc0));
    QVERIFY(modelos->model()->index(1, 0).data(Qt::FontRole).value<QFont>().bold());
    // The patient's exam history, newest first.
    QCOMPARE(Coluna(Controle<QTableView>(janela.get(), "gridExames"), 1),
             (QStringList{"Retinografia", "Campimetria"}));

    // A group's exams go onto the page that receives, page 1 when the window opens, in the
    // list's order.
    Clicar(modelos, 1);
    QList<QWidget*> paginas = Paginas(janela.get(), "ScrollBoxExames");
    QCOMPARE(paginas.size(), 1);
    QCOMPARE(Textos<QLineEdit>(paginas[0], "edtExame"), (QStringList{"X1", "X2"}));
    // A new exam page gets this default title.
    QCOMPARE(Textos<QLineEdit>(paginas[0], "edtTitulo"), QStringList{"Solicitação de exames"});
    // No page selected: an exam of the same group goes onto its group's page.
    QTest::mouseClick(paginas[0]->findChild<QToolButton*>("btnSelecionar"), Qt::LeftButton);
    // Row 2 is X1. With no page receiving, it joins page 1 because that page already holds group
    // X.
    Clicar(modelos, 2);
    QCOMPARE(Textos<QLineEdit>(paginas[0], "edtExame"), (QStringList{"X1", "X2", "X1"}));
    // "Geral" takes the exams whose group is empty.
    Clicar(modelos, 4);
    paginas = Paginas(janela.get(), "ScrollBoxExames");
    QCOMPARE(paginas.size(), 2);
    QCOMPARE(Textos<QLineEdit>(paginas[1], "edtExame"), QStringList{"G1"});
    // Four exam lines in memory: X1, X2, X1, G1.
    QCOMPARE(Controle<TMemoryTable>(janela, "mRxExames")->recordCount(), 4);
    // A page opened for a group is not made the receiving one.
    QCOMPARE(Textos<QToolButton>(janela.get(), "btnSelecionar"),
             (QStringList{"Selecionar", "Selecionar"}));
}

void TestFrmPrescricaoGui::pelaPaginaDePacientesDepoisDeOutroProntuario() {
    // The record window names its consultation first.
    TfrmProntuario prontuario;
    // `AbrirProntuario` is given the appointment id, not the record id.
    prontuario.AbrirProntuario(paciente.toInt(), agendamento.toInt());
    // Its pages are the consultation's: the other consultation's line is not among them.
    int paginasDoProntuario = -1;
    QStringList primeiraPagina;
    // `OnNextModal` runs the lambda on the next prescription window shown modally, while it is
    // open. Results are captured into locals and checked after the click returns.
    OnNextModal<TfrmPrescricao>([&](TfrmPrescricao* janela) {
        paginasDoProntuario = int(Paginas(janela).size());
        primeiraPagina = Textos<QLineEdit>(Paginas(janela).value(0), "edtMedicamento");
    });
    // "Panel1" opens the prescription window modally from the record window.
    QTest::mouseClick(Controle<QPushButton>(&prontuario, "Panel1"), Qt::LeftButton);
    QCOMPARE(paginasDoProntuario, 2);
    QCOMPARE(primeiraPagina.mid(0, 2), (QStringList{"Colírio A", "Colírio B"}));

    // A second patient with no record, so the window opened for them has no consultation.
    const QString outro = Rows::Paciente(db).nome("Outra Paciente " + tag).insert();
    TPacienteController controller;
    TExamesController examesController;
    TPaineisDeExames exames{examesController};
    TPaginaPacientes pagina(controller, exames);
    // Loads the patients page's appointment list from JSON: one appointment today for the new
    // patient (%1 is the id, %2 the date).
    TPaginaPacientes::Carregar_PacienteListaAgendamentos(
        *Controle<TMemoryTable>(pagina, "mPacientesListaAgendamentos"),
        QStringLiteral(R"([{"id":1,"paciente_id":%1,"paciente_nome":"Outra Paciente","date":"%2",)"
                       R"("horario":"10:00:00"}])")
            .arg(outro, Dia(0))
            .toUtf8(),
        relogio::Agora().date());
    QString data;
    int paginas = -1;
    OnNextModal<TfrmPrescricao>([&](TfrmPrescricao* janela) {
        paginas = int(Paginas(janela).size());
        // The new-page button opens page 1 dated today.
        Controle<QToolButton>(janela, "btnMedicamentosNovaPagina")->click();
        data = Paginas(janela).value(0)->findChild<QLineEdit*>("edtData")->text();
        // Page 1 is the new one; the line goes there, stored without a consultation.
        Clicar(Controle<QTableView>(janela, "gridTemplatesMedicamentos"), 0);
    });
    auto* modelo = qobject_cast<TMemoryTableModel*>(
        Controle<QTableView>(pagina, "gridPacientesListaAgendamentos")->model());
    // Triggering the "medicamentos" cell of the first row opens the prescription window for that
    // row's patient.
    QVERIFY(modelo->triggerAction(modelo->index(0, modelo->columnOf("medicamentos"))));
    // No pages, so nothing carried over from the record window opened before.
    QCOMPARE(paginas, 0);
    QCOMPARE(data, relogio::Agora().date().toString("dd/MM/yyyy"));
    // Only the new patient's rows: Timolol on page 1, with no consultation stored.
    QCOMPARE(db.scalar("select string_agg(medicamento || '@' || pagina || '@' || "
                       "coalesce(prontuario_id::text, 'null'), ', ') from prontuario_medicamentos "
                       "where paciente_id = $1",
                       {outro}),
             "Timolol@1@null");
}

void TestFrmPrescricaoGui::atestadosELaudosNasSuasAbas() {
    // Certificate and report both dated today, so each list shows them.
    Rows::Documento::atestado(db, paciente)
        .data(relogio::Agora().date().toString("yyyy-MM-dd"))
        .titulo("Atestado de comparecimento")
        .texto("Compareceu.")
        .insert();
    Rows::Documento::laudo(db, paciente)
        .data(relogio::Agora().date().toString("yyyy-MM-dd"))
        .titulo("Laudo de campimetria")
        .texto("Sem alterações.")
        .insert();
    // The opening method shows its tab and its lists; the user's tab change loads the other.
    auto janela = Abrir(&TfrmPrescricao::AbrirAtestadosPorPaciente, paciente);
    auto* abas = Controle<QTabWidget>(janela.get(), "PageControl");
    QCOMPARE(abas->currentWidget(), Controle<QWidget>(janela.get(), "tabAtestados"));
    // Joins every cell of a grid with "|", so a title can be searched whatever its column.
    const auto titulos = [&janela](const char* grade) {
        QStringList lista;
        const QAbstractItemModel* modelo = Controle<QTableView>(janela.get(), grade)->model();
        for (int r = 0; r < modelo->rowCount(); ++r)
            for (int c = 0; c < modelo->columnCount(); ++c)
                lista << modelo->index(r, c).data().toString();
        return lista.join("|");
    };
    QVERIFY2(titulos("gridAtestados").contains("Atestado de comparecimento"),
             qPrintable(titulos("gridAtestados")));
    // The reports grid is empty until its tab is chosen.
    QCOMPARE(Controle<QTableView>(janela.get(), "gridLaudos")->model()->rowCount(), 0);
    // Switching tabs is what loads the reports.
    abas->setCurrentWidget(Controle<QWidget>(janela.get(), "tabLaudos"));
    QVERIFY2(titulos("gridLaudos").contains("Laudo de campimetria"),
             qPrintable(titulos("gridLaudos")));
}

void TestFrmPrescricaoGui::fecharENumeroDePaginaSemQuebrar() {
    {
        auto janela = Abrir(&TfrmPrescricao::AbrirReceitasPorPaciente, paciente);
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        // A click on the white space under page 1's lines.
        auto* vazio = Paginas(janela.get()).at(0)->findChild<QScrollArea*>("pnlConteudo");
        QTest::mouseClick(vazio->widget(), Qt::LeftButton, {},
                          QPoint(20, vazio->widget()->height() - 4));
        // Focus is set as by a mouse click, so Esc is sent from the empty area itself.
        vazio->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!janela->isVisible());
    }
    {
        auto janela = Abrir(&TfrmPrescricao::AbrirReceitasPorPaciente, paciente);
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        // A new page is added at the end and its line is typed into without leaving the field.
        Controle<QToolButton>(janela.get(), "btnMedicamentosNovaPagina")->click();
        QWidget* nova = Paginas(janela.get()).last();
        auto* medicamento = nova->findChild<QLineEdit*>("edtMedicamento");
        medicamento->setFocus();
        QTest::keyClicks(medicamento, "Digitado e apagado");
        // The line being typed goes with its trash icon; what it held is not stored.
        Dialogs::setNextAnswer(true);
        QTest::mouseClick(
            nova->findChild<QWidget*>("pnlMedicamento")->findChild<QPushButton*>("btnApagar"),
            Qt::LeftButton);
        QCOMPARE(Dialogs::takeShown().value(0).text,
                 "Deseja apagar o medicamento Digitado e apagado?");
        // The deleted line took its focused box with it. If nothing holds focus, Esc goes to the
        // window so it still closes.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : static_cast<QWidget*>(janela.get()),
                        Qt::Key_Escape);
        QVERIFY(!janela->isVisible());
        QCOMPARE(Linhas("medicamento = 'Digitado e apagado'"), QString());
        // Destroys the window before the next one opens.
        janela.reset();

        // A line that names no page stands on the first one.
        auto outra = Abrir(&TfrmPrescricao::AbrirExamesPorPaciente, "2000000001");
        // Adds a line directly through the window's own insert member.
        outra->MedicamentosInserirMedicamento(0, "Sem página", "2000000001", "10/05/2024",
                                              "Receituário Médico", 999, "Uso oral", "Sem página",
                                              "1 vez");
        // Exactly one page is created, holding only that line.
        QCOMPARE(Paginas(outra.get()).size(), 1);
        QCOMPARE(Textos<QLineEdit>(Paginas(outra.get()).at(0), "edtMedicamento"),
                 QStringList{"Sem página"});
    }
}

void TestFrmPrescricaoGui::consultaBloqueadaSoLeitura() {
    // Thirty days old: past its deadline, from the record window as from anywhere.
    TfrmProntuario prontuario;
    // Opens the record on the thirty-day-old appointment.
    prontuario.AbrirProntuario(paciente.toInt(), agendamentoAntigo.toInt());
    // Snapshot of every stored line, to prove afterwards that nothing changed.
    const QString antes = Linhas("true");
    bool somenteLeitura = false;
    OnNextModal<TfrmPrescricao>([&](TfrmPrescricao* janela) {
        // A disabled new-page button is taken as the sign of read-only.
        somenteLeitura = !Controle<QToolButton>(janela, "btnMedicamentosNovaPagina")->isEnabled();
        // A template click and a history click would each add a line on an editable window; here
        // they must store nothing.
        Clicar(Controle<QTableView>(janela, "gridTemplatesMedicamentos"), 0);
        Clicar(Controle<QTableView>(janela, "gridMedicamentos"), 0);
    });
    QTest::mouseClick(Controle<QPushButton>(&prontuario, "Panel1"), Qt::LeftButton);
    QVERIFY(somenteLeitura);
    QCOMPARE(Linhas("true"), antes);

    // Today's consultation, opened locked: its stored pages show, and cannot change.
    TfrmPrescricao janela(
        TPrescricaoPaciente{paciente.toLongLong(), "Rita Receita " + tag},
        TPrescricaoProntuario{consulta.toInt(),
                              QDateTime(relogio::Agora().date(), QTime(0, 0), fusohorario::Zona()),
                              true});
    janela.AbrirReceitasPorPaciente();
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    const QList<QWidget*> paginas = Paginas(&janela);
    QVERIFY(!paginas.isEmpty());
    // Every delete button is hidden, for lines and pages alike.
    for (const QPushButton* apagar : janela.findChildren<QPushButton*>("btnApagar"))
        QVERIFY(apagar->isHidden());
    QVERIFY(paginas[0]->findChild<QLineEdit*>("edtTitulo")->isReadOnly());
    QVERIFY(paginas[0]->findChild<QLineEdit*>("edtMedicamento")->isReadOnly());
    // Leaving a field sends nothing: no refusal to show.
    paginas[0]->findChild<QLineEdit*>("edtTitulo")->setFocus();
    paginas[0]->findChild<QPlainTextEdit*>("edtPosologia")->setFocus();
    QCOMPARE(Linhas("true"), antes);
}

void TestFrmPrescricaoGui::cabeNaTelaERedimensiona() {
    auto janela = Abrir(&TfrmPrescricao::AbrirReceitasPorPaciente, paciente);
    // The screen's available geometry excludes task bars; the message reports both sizes if the
    // window is too big.
    const QRect tela = janela->screen()->availableGeometry();
    QVERIFY2(janela->width() <= tela.width() && janela->height() <= tela.height(),
             qPrintable(QString("%1x%2 on %3x%4")
                            .arg(janela->width())
                            .arg(janela->height())
                            .arg(tela.width())
                            .arg(tela.height())));
    // Different minimum and maximum sizes mean the window can be resized.
    QVERIFY(janela->minimumSize() != janela->maximumSize());
}

void TestFrmPrescricaoGui::apagarPaginaPerguntaELevaAsLinhas() {
    auto janela = Abrir(&TfrmPrescricao::AbrirReceitasPorPaciente, paciente);
    // No page selected: the template's line opens a page of its own, after the last one.
    for (QToolButton* selecionar : janela->findChildren<QToolButton*>("btnSelecionar"))
        if (selecionar->isChecked())
            QTest::mouseClick(selecionar, Qt::LeftButton);
    // The next page number is the consultation's highest stored page plus one. For example, with
    // pages 1 and 3 stored, the line lands on page 4.
    const int numero = db.scalar("select max(pagina) from prontuario_medicamentos where "
                                 "paciente_id = $1 and prontuario_id = $2",
                                 {paciente, consulta})
                           .toInt() +
                       1;
    Clicar(Controle<QTableView>(janela.get(), "gridTemplatesMedicamentos"), 0);
    const QString daPagina = QString("pagina = %1").arg(numero);
    QCOMPARE(Linhas(daPagina), QString("Timolol@%1@%2").arg(numero).arg(consulta));
    const QList<QWidget*> folhas = Paginas(janela.get());
    QWidget* pagina = folhas.last();
    auto* apagar = pagina->findChild<QWidget*>("pnlButtons")->findChild<QPushButton*>("btnApagar");
    // "Não" (the default): the page stays, and its line. The question names the sheet by its
    // place on screen, the last one shown.
    const auto naTela = std::count_if(folhas.cbegin(), folhas.cend(),
                                      [](const QWidget* folha) { return !folha->isHidden(); });
    // No answer set, so "Não" keeps the page and its line.
    QTest::mouseClick(apagar, Qt::LeftButton);
    QCOMPARE(Dialogs::takeShown().value(0).text, QString("Deseja apagar a página %1?").arg(naTela));
    QVERIFY(pagina->isVisible());
    Dialogs::setNextAnswer(true);
    // "Yes" hides the page and deletes its lines from the database.
    QTest::mouseClick(apagar, Qt::LeftButton);
    QCOMPARE(Dialogs::takeShown().size(), 1);
    QVERIFY(!pagina->isVisible());
    QCOMPARE(Linhas(daPagina), QString());
}

void TestFrmPrescricaoGui::linhaGravadaEmOutraEstacao() {
    // Only the record's professional writes its lines: the other desk is the same doctor signed
    // in at another computer.
    const TSegundaEstacao outra(fixture->email, fixture->senha);
    // A patient and consultation of their own, so these lines never touch the other cases' pages.
    const QString doPaciente = Rows::Paciente(db).nome("Rui Duas Mesas " + tag).insert();
    const QString marcado = Rows::Agendamento(db, agenda)
                                .pacienteId(doPaciente)
                                .userId(medico)
                                .date(Dia(0))
                                .horario("10:00")
                                .situacaoAtendimento("Em consulta")
                                .insert();
    const QString daConsulta = Rows::Prontuario(db, marcado)
                                   .pacienteId(doPaciente)
                                   .agendaId(agenda)
                                   .userId(medico)
                                   .insert();
    // Ids of the two page-1 lines, used for changes made from the other station.
    QList<qint64> ids;
    for (const auto& [medicamento, posologia] :
         {std::pair{"Colírio A", "1 gota"}, std::pair{"Colírio B", "2 gotas"}})
        ids << Rows::ProntuarioMedicamento(db, doPaciente)
                   .prontuarioId(daConsulta)
                   .pagina(1)
                   .titulo("Receituário Médico")
                   .data(Dia(0))
                   .via("Uso tópico")
                   .medicamento(medicamento)
                   .posologia(posologia)
                   .insert()
                   .toLongLong();
    // Returns "medicine|posology" for one row, or empty once it is deleted.
    const auto guardado = [this](qint64 id) {
        return db.scalar("select medicamento || '|' || posologia from prontuario_medicamentos "
                         "where id = $1",
                         {QString::number(id)});
    };
    // Into the box with the mouse, typed at its end, left with Tab.
    const auto digitar = [](QWidget* caixa, const QString& texto) {
        // A plain-text box takes mouse clicks on its viewport, not on the widget itself.
        auto* memo = qobject_cast<QPlainTextEdit*>(caixa);
        QTest::mouseClick(memo ? memo->viewport() : caixa, Qt::LeftButton);
        // End places the cursor after the existing text, and Tab leaves the box, which is what
        // triggers storing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), texto);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };

    auto janela = Abrir(&TfrmPrescricao::AbrirReceitasPorPaciente, doPaciente, daConsulta.toInt());
    janela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(janela.get()));
    QWidget* pagina = Paginas(janela.get()).at(0);
    const auto medicamentos = pagina->findChildren<QLineEdit*>("edtMedicamento");
    const auto posologias = pagina->findChildren<QPlainTextEdit*>("edtPosologia");
    QCOMPARE(medicamentos.size(), 2);

    // Changed there: said with the stored posology, which the untouched box shows; the typed
    // name stays and is stored at the next leaving.
    outra.Altera("prontuario_medicamentos", ids[0], R"({"posologia":"3 gotas"})");
    // Leaving the name box tries to store the line; it is refused because the line changed
    // elsewhere.
    digitar(medicamentos[0], " 0,5%");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Este medicamento foi alterado em outra estação. Gravado agora: Posologia: 3 gotas. "
              "O que você digitou continua na tela; confira e salve de novo."});
    Dialogs::takeShown();
    QCOMPARE(guardado(ids[0]), "Colírio A|3 gotas");
    QCOMPARE(medicamentos[0]->text(), "Colírio A 0,5%");
    QCOMPARE(posologias[0]->toPlainText(), "3 gotas");
    // Leaving again stores the typed name, since the window now holds the current version.
    digitar(medicamentos[0], "");
    QCOMPARE(guardado(ids[0]), "Colírio A 0,5%|3 gotas");

    // The page's own title raises every line's version: the next line saved is not taken for
    // another station's change.
    digitar(pagina->findChild<QLineEdit*>("edtTitulo"), " revisto");
    digitar(medicamentos[1], " 0,5%");
    QCOMPARE(Dialogs::takeShown().size(), 0);
    QCOMPARE(guardado(ids[1]), "Colírio B 0,5%|2 gotas");
    // A single distinct title: every line of the consultation carries the new one.
    QCOMPARE(db.scalar("select string_agg(distinct titulo, ',') from prontuario_medicamentos "
                       "where prontuario_id = $1",
                       {daConsulta}),
             "Receituário Médico revisto");

    // Deleted there: said, and never stored again, however often its boxes are left.
    outra.Apaga("prontuario_medicamentos", ids[1]);
    // Leaving its posology box reports the delete and makes the line's boxes read-only.
    digitar(posologias[1], " ao deitar");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Este medicamento foi apagado em outra estação; nada foi gravado."});
    Dialogs::takeShown();
    QVERIFY(medicamentos[1]->isReadOnly());
    digitar(medicamentos[1], "");
    QCOMPARE(db.scalar("select count(*) from prontuario_medicamentos where prontuario_id = $1",
                       {daConsulta}),
             "1");

    // A stale delete: said with what is stored, nothing deleted; asked again, it goes.
    outra.Altera("prontuario_medicamentos", ids[0], R"({"posologia":"4 gotas"})");
    auto* apagar = Controle<QPushButton>(medicamentos[0]->parentWidget(), "btnApagar");
    Dialogs::setNextAnswer(true);
    // The delete of an out-of-date line is refused; the stored values are shown and the posology
    // box is updated.
    QTest::mouseClick(apagar, Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Este medicamento foi alterado em outra estação. Gravado agora: Posologia: 4 gotas. "
              "O que você digitou continua na tela; confira e salve de novo."});
    Dialogs::takeShown();
    QCOMPARE(guardado(ids[0]), "Colírio A 0,5%|4 gotas");
    QCOMPARE(posologias[0]->toPlainText(), "4 gotas");
    // Asked again with the current version, the delete goes through and the row is gone.
    Dialogs::setNextAnswer(true);
    QTest::mouseClick(apagar, Qt::LeftButton);
    Dialogs::takeShown();
    QCOMPARE(guardado(ids[0]), QString());
}

VESMA_TEST_MAIN(TestFrmPrescricaoGui)

} // namespace tst_frmprescricao

#include "tst_frmprescricao.moc"
