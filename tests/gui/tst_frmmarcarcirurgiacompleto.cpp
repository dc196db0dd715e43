// Booking a surgery from the surgeries page as the surgical centre does it,
// against the stand-in: a patient found by sound, a type whose fee appears, a
// procedure of the plan's price table, a payout; the surgery opened again by a
// double click with its plan, type and procedure, a paid fee locked and a
// procedure with a payment kept; a room already taken; a patient registered on the spot with
// the address from the postal code.
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/dm.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/onnextmodal.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinfixture.h"
#include "views/cirurgia/cirurgiasdodia.h"
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"
#include "views/cirurgia/frmprodutosconsumo.h"
#include "views/cirurgia/paginacirurgias.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace tst_frmmarcarcirurgiacompleto {

namespace {

// Reads the display text of one column, row by row, so that a whole grid column can be compared
// with a QStringList in one QCOMPARE. A model with no rows gives an empty list.
QStringList Coluna(const QAbstractItemModel* modelo, int coluna) {
    QStringList textos;
    for (int linha = 0; linha < modelo->rowCount(); ++linha)
        textos << modelo->index(linha, coluna).data().toString();
    return textos;
}

} // namespace

// The slots share the doctor, plan, fee type, patient and postal code that initTestCase creates
// once. init and cleanup build and tear down the surgeries page around each slot.
class TestFrmMarcarCirurgiaCompletoGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void bookedWithFeeAndPayoutThenOpenedAgain();
    void roomAlreadyTakenIsRefused();
    void patientRegisteredOnTheSpot();
    void consumptionOfANewSurgery();
    void lateSurgeryOnAMonthsLastDay();

private:
    // Opens the booking dialog from the page's button and runs `passos` on it.
    void Marcar(const std::function<void(TfrmMarcarCirurgiaCompleto*)>& passos);
    // Types the name, runs the search and finds the row whose column 1 equals the name exactly. It
    // then clicks column 3 of that row to pick the patient and fails the slot if no row matches.
    void ProcurarESelecionar(TfrmMarcarCirurgiaCompleto* frm, const QString& nome);

    // A direct database session that seeds rows and reads back what the dialogs stored, so the
    // checks never rely only on what the screen shows.
    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    // The page is built over this object, so cleanup resets pagina before cirurgias.
    std::unique_ptr<TCirurgiasDoDia> cirurgias;
    std::unique_ptr<TPaginaCirurgias> pagina;
    QDate dia; // a day of this test alone
    QString medico;
    QString medicoId;
    // Only the month's-last-day slot uses this, to tie its seeded surgery to the shared patient.
    QString pacienteId;
    // An eight-digit postal code seeded with a tagged street, then typed into the new-patient
    // form.
    QString cep;
};

// Runs once, before any slot.
void TestFrmMarcarCirurgiaCompletoGui::initTestCase() {
    fixture = std::make_unique<StandInFixture>("centro", "Centro", QStringList{"Recepção"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    fixture->cepsDoBackEnd();
    // Offsets the day by up to 2999 days from 2032-01-01, using the tag's hash. For example, a
    // hash of 4500 gives 4500 % 3000 = 1500 days later. A run with a different tag usually lands
    // on a different day.
    dia = QDate(2032, 1, 1).addDays(int(qHash(fixture->tag) % 3000));
    medico = "Dra. Cirurgiã " + fixture->tag;
    medicoId = db.createUser(medico, {"Médico"});
    // The plan name and the table description appear later joined with a hyphen, as "Plano
    // <tag>-Tabela 2026". This is the text the plan combo shows and the text stored on the
    // surgery.
    const QString plano = Rows::PlanoDeSaude(db).nome("Plano " + fixture->tag).insert();
    const QString tabela = Rows::PlanoDeSaudeTabela(db, plano).descricao("Tabela 2026").insert();
    // The procedure's price of 850.50 and quantity of 1 come back in the procedures grid as
    // "850,50" and "1".
    Rows::PlanoDeSaudeProcedimento(db)
        .planoDeSaudeTabelaId(tabela)
        .descricao("Exérese de pterígio " + fixture->tag)
        .valor("850.50")
        .quantidade("1")
        .insert();
    // This active fee type is what cbCirurgia lists. Its value 1234.50 shows in the fee grid in
    // Brazilian format as "1.234,50".
    Rows::TipoCirurgiaTaxa(db)
        .descricao("Tipo " + fixture->tag)
        .valor("1234.50")
        .ativo(true)
        .insert();
    pacienteId = Rows::Paciente(db)
                     .nome("Irene Quaresma")
                     .telefoneCelular("(11) 95555-0000")
                     .obs(fixture->tag)
                     .insert();
    // qHash % 89999999 lies between 0 and 89999998, so cep always has eight digits, from 10000000
    // to 99999998.
    cep = QString::number(10000000 + qHash(fixture->tag) % 89999999);
    Rows::LocalCep(db, cep)
        .logradouro("Rua " + fixture->tag)
        .bairro("Centro")
        .localidade("Campinas")
        .uf("SP")
        .insert();
    // Logs in only after all seeding; a failed login fails initTestCase.
    QVERIFY(fixture->entrar());
}

void TestFrmMarcarCirurgiaCompletoGui::cleanupTestCase() {
    fixture.reset();
}

void TestFrmMarcarCirurgiaCompletoGui::init() {
    fixture->criarDM().Get_PlanosDeSaude_DM();
    cirurgias = std::make_unique<TCirurgiasDoDia>();
    pagina = std::make_unique<TPaginaCirurgias>(cirurgias.get());
    pagina->show();
    // Each slot starts with the page showing the test day. The month's-last-day slot loads another
    // day itself.
    pagina->GetCirurgias(dia);
}

void TestFrmMarcarCirurgiaCompletoGui::cleanup() {
    pagina.reset();
    cirurgias.reset();
    // Fails the slot if any shown dialog was left in the record without being checked through
    // takeShown.
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

void TestFrmMarcarCirurgiaCompletoGui::Marcar(
    const std::function<void(TfrmMarcarCirurgiaCompleto*)>& passos) {
    // Set only inside the handler, so a button that opens no dialog fails the slot instead of
    // passing silently.
    bool aberto = false;
    // The handler must be registered before the click, because the dialog is modal and the handler
    // has to run while it is showing.
    OnNextModal<TfrmMarcarCirurgiaCompleto>([&](TfrmMarcarCirurgiaCompleto* frm) {
        aberto = true;
        passos(frm);
        // A step that failed leaves it open: closed without the question about
        // typed data.
        if (frm->isVisible())
            frm->done(QDialog::Rejected);
    });
    // The click returns only after the dialog has closed, so the checks that callers make after
    // Marcar see the page's state after the booking.
    Controle<QPushButton>(pagina.get(), "btnMarcarCirurgia")->click();
    QVERIFY(aberto);
}

void TestFrmMarcarCirurgiaCompletoGui::ProcurarESelecionar(TfrmMarcarCirurgiaCompleto* frm,
                                                           const QString& nome) {
    Controle<QLineEdit>(frm, "edtProcurar")->setText(nome);
    Controle<QPushButton>(frm, "btnProcurar")->click();
    auto* lista = Controle<QTableView>(frm, "dbgListaPacientes");
    // indexOf wants an exact match, so a patient whose name only contains the searched text is not
    // picked. It gives -1 when the name is absent.
    const int linha = int(Coluna(lista->model(), 1).indexOf(nome));
    QVERIFY(linha >= 0);
    // ClicarNaCelula must report that it clicked; otherwise the slot fails here.
    QVERIFY(ClicarNaCelula(lista, linha, 3));
}

// Books a surgery in the dialog and checks the page and the database. It then changes the fee and
// the payment directly in the database and reopens the surgery with a double click.
void TestFrmMarcarCirurgiaCompletoGui::bookedWithFeeAndPayoutThenOpenedAgain() {
    Marcar([&](TfrmMarcarCirurgiaCompleto* frm) {
        // A new booking starts on the day the page shows.
        QCOMPARE(Controle<TCaixaDeHorario>(frm, "dtHorario")->date(), dia);
        ProcurarESelecionar(frm, "Irene Quaresma");
        Controle<TCaixaDeHorario>(frm, "dtHorario")->setTime(QTime(9, 0));
        EscolherNaLista(Controle<QComboBox>(frm, "cbMedicoResponsavel"), medico);
        EscolherNaLista(Controle<QComboBox>(frm, "cbPlanosDeSaude"),
                        "Plano " + fixture->tag + "-Tabela 2026");
        // The type stores the surgery and adds its fee.
        EscolherNaLista(Controle<QComboBox>(frm, "cbCirurgia"), "Tipo " + fixture->tag);
        // Choosing the type puts exactly one fee row in the grid, named after the type.
        QCOMPARE(Coluna(Controle<QTableView>(frm, "gridTaxaSala")->model(), 0),
                 QStringList({"Tipo " + fixture->tag}));
        QCOMPARE(Coluna(Controle<QTableView>(frm, "gridTaxaSala")->model(), 1),
                 QStringList({"1.234,50"}));
        EscolherNaLista(Controle<QComboBox>(frm, "cbPlanosDeSaudeProcedimentos"),
                        "Exérese de pterígio " + fixture->tag);
        // Adds the chosen procedure with the plan's quantity and price. Column 7 reads "Guia SADT"
        // without the test picking it.
        Controle<QPushButton>(frm, "btnAdicionarProcedimentos")->click();
        const QAbstractItemModel* procedimentos =
            Controle<QTableView>(frm, "dbgCirurgiaAutorizacoes")->model();
        QCOMPARE(Coluna(procedimentos, 2), QStringList({"Exérese de pterígio " + fixture->tag}));
        QCOMPARE(Coluna(procedimentos, 4), QStringList({"1"}));
        QCOMPARE(Coluna(procedimentos, 6), QStringList({"850,50"}));
        QCOMPARE(Coluna(procedimentos, 7), QStringList({"Guia SADT"}));
        Controle<QComboBox>(frm, "cbRepassePara")->setCurrentText(medico);
        Controle<QPushButton>(frm, "btnRepassePara")->click();
        QCOMPARE(Coluna(Controle<QTableView>(frm, "gridRepassePara")->model(), 0),
                 QStringList({medico}));
        // Saving closes the dialog; if it stays open, Marcar rejects it and the checks below fail.
        Controle<QPushButton>(frm, "btnSalvar")->click();
    });
    // The page lists it once the dialog has closed.
    auto* grade = Controle<QTableWidget>(pagina.get(), "sgCirurgias");
    // Only one row, because no other slot books on this day before this one. Column 9 holds the
    // surgery id that the database queries use.
    QCOMPARE(grade->rowCount(), 1);
    QCOMPARE(grade->item(0, 2)->text(), "Irene Quaresma");
    const QString id = grade->item(0, 9)->text();
    // The surgery stores the combined plan-and-table text, not a separate plan key.
    QCOMPARE(db.scalar("select plano_de_saude from cirurgias where id = " + id),
             "Plano " + fixture->tag + "-Tabela 2026");

    // Paid since: a double click shows it locked, with the stored plan and type.
    db.scalar("update cirurgia_taxas set taxa_paga = true where cirurgia_id = " + id +
              " returning id");
    // Adds one payment of 850.50 to each procedure row of the surgery, so the procedure now has
    // data tied to it.
    db.scalar("insert into cirurgia_pagamento (cirurgia_id, cirurgia_autorizacoes_id, valor) "
              "select cirurgia_id, id, 850.50 from cirurgia_autorizacoes where cirurgia_id = " +
              id + " returning id");
    bool aberto = false;
    OnNextModal<TfrmMarcarCirurgiaCompleto>([&](TfrmMarcarCirurgiaCompleto* frm) {
        aberto = true;
        // The patient label carries two leading spaces before the name.
        QCOMPARE(Controle<QLabel>(frm, "lblNomePaciente")->text(), "  Irene Quaresma");
        QCOMPARE(Controle<QComboBox>(frm, "cbPlanosDeSaude")->currentText(),
                 "Plano " + fixture->tag + "-Tabela 2026");
        QCOMPARE(Controle<QComboBox>(frm, "cbCirurgia")->currentText(), "Tipo " + fixture->tag);
        QCOMPARE(Controle<TCaixaDeHorario>(frm, "dtHorario")->time(), QTime(9, 0));
        const QAbstractItemModel* taxas = Controle<QTableView>(frm, "gridTaxaSala")->model();
        // For the paid fee, column 3 reads empty and the value cell in column 1 can no longer be
        // edited.
        QCOMPARE(taxas->index(0, 3).data().toString(), QString());
        QVERIFY(!(taxas->flags(taxas->index(0, 1)) & Qt::ItemIsEditable));
        // A procedure that has a payment stays, and says why.
        auto* procedimentos = Controle<QTableView>(frm, "dbgCirurgiaAutorizacoes");
        QCOMPARE(Coluna(procedimentos->model(), 2),
                 QStringList({"Exérese de pterígio " + fixture->tag}));
        // Answers yes to the delete question, so the refusal that follows comes from the stored
        // payment rather than from the answer.
        Dialogs::setNextAnswer(true);
        // Column 9 is the delete cell of the procedures grid.
        QVERIFY(ClicarNaCelula(procedimentos, 0, 9));
        QCOMPARE(Dialogs::takeShown().last().text,
                 "Não foi possível apagar.\nHá dados associados a este registro. Veja se existe a "
                 "opção para inativá-lo.");
        // The refused delete leaves the single procedure row in place.
        QCOMPARE(procedimentos->model()->rowCount(), 1);
        frm->done(QDialog::Rejected);
    });
    // Emits the page grid's double-click signal directly, for row 0 and column 2, which opens the
    // stored surgery.
    Q_EMIT grade->cellDoubleClicked(0, 2);
    QVERIFY(aberto);
}

// Seeds a surgery in Sala 1 at 07:00. Once its duration is set to 60 minutes, it holds the room
// until 08:00.
void TestFrmMarcarCirurgiaCompletoGui::roomAlreadyTakenIsRefused() {
    Rows::Cirurgia(db)
        .horario(dia.toString("yyyy-MM-dd") + " 07:00")
        .sala("Sala 1")
        .pacienteNome("Ocupada " + fixture->tag)
        .insert();
    // Selecting by the tagged patient name means only the seeded row gets the 60-minute duration.
    db.scalar("update cirurgias set duracao = 60 where paciente_nome = $1 returning id",
              {"Ocupada " + fixture->tag});
    Marcar([&](TfrmMarcarCirurgiaCompleto* frm) {
        ProcurarESelecionar(frm, "Irene Quaresma");
        // 07:30 falls inside 07:00 to 08:00. No room is chosen here, yet the warning names Sala 1.
        Controle<TCaixaDeHorario>(frm, "dtHorario")->setTime(QTime(7, 30));
        EscolherNaLista(Controle<QComboBox>(frm, "cbMedicoResponsavel"), medico);
        Controle<QPushButton>(frm, "btnSalvar")->click();
        // Takes the newest recorded dialog and clears the record, so cleanup's zero count still
        // holds.
        const Dialogs::Shown dita = Dialogs::takeShown().last();
        QCOMPARE(dita.kind, Dialogs::Kind::Warning);
        QCOMPARE(dita.text, "Não é possível inserir o dado porque ele já existe no sistema. \n"
                            "Por favor, altere o horário escolhido.\nA sala Sala 1 já tem uma "
                            "cirurgia nesse horário.");
        // The dialog stays with what was typed.
        QVERIFY(frm->isVisible());
        QCOMPARE(Controle<TCaixaDeHorario>(frm, "dtHorario")->time(), QTime(7, 30));
        QCOMPARE(Controle<QComboBox>(frm, "cbMedicoResponsavel")->currentText(), medico);
        // Moved to when the room is free, it goes.
        Controle<TCaixaDeHorario>(frm, "dtHorario")->setTime(QTime(8, 0));
        Controle<QPushButton>(frm, "btnSalvar")->click();
        QVERIFY(!frm->isVisible());
    });
}

// Registers a new patient inside the booking dialog and fills the address from the seeded postal
// code. It then checks that the dialog carries the new patient and that the database stores the
// typed house number.
void TestFrmMarcarCirurgiaCompletoGui::patientRegisteredOnTheSpot() {
    Marcar([&](TfrmMarcarCirurgiaCompleto* frm) {
        Controle<QPushButton>(frm, "btnNovoPaciente")->click();
        Controle<QLineEdit>(frm, "edtNome")->setText("Otília Bragança " + fixture->tag);
        Controle<QLineEdit>(frm, "edtTelefoneCelular")->setText("(19) 98888-1111");
        auto* edtCEP = Controle<QLineEdit>(frm, "edtCEP");
        // The focus and real key clicks matter because the address lookup runs on a Return typed
        // in the postal code box.
        edtCEP->setFocus();
        QTest::keyClicks(edtCEP, cep);
        QTest::keyClick(edtCEP, Qt::Key_Return);
        auto* endereco = Controle<QLineEdit>(frm, "edtEndereco");
        // The address is built as the street, then ", n. ", then the district, city and state. The
        // number slot is left empty.
        QCOMPARE(endereco->text(), "Rua " + fixture->tag + ", n. ,Centro, Campinas - SP");
        // The cursor stops right after "n. ", so the digits typed next land in the number slot.
        // For example, "120" gives ", n. 120,Centro".
        QCOMPARE(endereco->cursorPosition(), int(QString("Rua " + fixture->tag + ", n. ").size()));
        QTest::keyClicks(endereco, "120");
        // Saving the patient keeps the booking dialog open, names the patient and relabels the
        // save button.
        Controle<QPushButton>(frm, "btnSalvar")->click();
        QCOMPARE(Controle<QLabel>(frm, "lblNomePaciente")->text(),
                 "  Otília Bragança " + fixture->tag);
        QCOMPARE(Controle<QPushButton>(frm, "btnSalvar")->text(), "Salvar e fechar");
    });
    // Read after the booking dialog has closed, so the patient row was stored by the patient save
    // alone.
    QCOMPARE(db.scalar("select endereco from pacientes where nome = $1",
                       {"Otília Bragança " + fixture->tag}),
             "Rua " + fixture->tag + ", n. 120,Centro, Campinas - SP");
}

// "Consumo" on a new surgery stores it first; 3 ml of a 15 ml bottle are kept as typed on the
// material and take one bottle out of stock, with one click on "Adicionar" (the box's unit was
// read with the number, and "3" typed was refused as "3 ml").
void TestFrmMarcarCirurgiaCompletoGui::consumptionOfANewSurgery() {
    // A bottle holding 15 ml, with a lot of 4 in stock at an average price of 20.
    const QString produto = Rows::Produto(db)
                                .descricao("Colírio " + fixture->tag)
                                .formaFarmaceutica("Frasco")
                                .conteudo("15")
                                .conteudoApresentacao("ml")
                                .insert();
    const QString lote = Rows::ProdutoEstoque(db, produto)
                             .lote("C-" + fixture->tag)
                             .estoque(4)
                             .precoMedio("20")
                             .insert();
    Marcar([&](TfrmMarcarCirurgiaCompleto* frm) {
        ProcurarESelecionar(frm, "Irene Quaresma");
        Controle<TCaixaDeHorario>(frm, "dtHorario")->setTime(QTime(15, 0));
        EscolherNaLista(Controle<QComboBox>(frm, "cbMedicoResponsavel"), medico);
        bool aberto = false;
        OnNextModal<TfrmProdutosConsumo>([&](TfrmProdutosConsumo* consumo) {
            aberto = true;
            QCOMPARE(Controle<QLineEdit>(consumo, "edtNomePaciente")->text(), "Irene Quaresma");
            QCOMPARE(Controle<QLineEdit>(consumo, "edtData")->text(), dia.toString("dd/MM/yyyy"));
            EscolherNaLista(Controle<QComboBox>(consumo, "cbProdutos"), "Colírio " + fixture->tag);
            // Choosing the product selects its only lot on its own.
            QCOMPARE(Controle<QComboBox>(consumo, "cbLotes")->currentText(), "C-" + fixture->tag);
            auto* quantidade = Controle<QDoubleSpinBox>(consumo, "edtQuantidade");
            // The quantity box takes its unit from the product's content presentation.
            QCOMPARE(quantidade->suffix(), " ml");
            DigitarNaCaixa(quantidade, "3");
            QTest::mouseClick(Controle<QPushButton>(consumo, "btnAdicionarProcedimentos"),
                              Qt::LeftButton);
            Controle<QPushButton>(consumo, "btnSalvar")->click();
        });
        // Button1 opens the consumption dialog. The material it saves still counts, even though
        // the booking dialog is rejected afterwards.
        QTest::mouseClick(Controle<QPushButton>(frm, "Button1"), Qt::LeftButton);
        QVERIFY(aberto);
        frm->done(QDialog::Rejected);
    });
    // One material row keeps the typed 3 ml as 3.00.
    QCOMPARE(db.scalar("select count(*) || ' ' || min(quantidade) from cirurgia_produtos "
                       "where produto_id = $1",
                       {produto}),
             "1 3.00");
    // A single stock exit of 1.00, since 3 ml of a 15 ml bottle uses one bottle. The join on the
    // surgery date limits the count to this test's day.
    QCOMPARE(db.scalar("select string_agg(s.quantidade::text, ' ') from produtos_saida s "
                       "join cirurgias c on c.id = s.cirurgia_id where s.produto_estoque_id = $1 "
                       "and c.data = $2",
                       {lote, dia.toString("yyyy-MM-dd")}),
             "1.00");
}

// A surgery stored at 21:30 of a month's last day, clinic time, is at that time and day on any
// computer: it opens so, an untouched save keeps it, and the fee, payout and material exit added
// to it are dated that day (the next day would put the payout in the next month's statement).
void TestFrmMarcarCirurgiaCompletoGui::lateSurgeryOnAMonthsLastDay() {
    // Takes the first of the month, adds a month and steps back one day. For example, 2033-02-10
    // gives 2033-02-01, then 2033-03-01, then 2033-02-28.
    const QDate ultimo = QDate(dia.year(), dia.month(), 1).addMonths(1).addDays(-1);
    // The explicit -03 offset fixes the stored instant whatever the zone of the computer running
    // the test.
    const QString id = Rows::Cirurgia(db)
                           .horario(ultimo.toString("yyyy-MM-dd") + " 21:30-03")
                           .pacienteId(pacienteId)
                           .pacienteNome("Irene Quaresma")
                           .profissional(medicoId)
                           .sala("Sala 2")
                           .insert();
    const QString produto = Rows::Produto(db)
                                .descricao("Lente " + fixture->tag)
                                .formaFarmaceutica("Unidade")
                                .conteudo("1")
                                .conteudoApresentacao("un")
                                .insert();
    const QString lote = Rows::ProdutoEstoque(db, produto)
                             .lote("L-" + fixture->tag)
                             .estoque(2)
                             .precoMedio("300")
                             .insert();
    // Reloads the page on the last day and finds the row by id in column 9, since the day may hold
    // other surgeries.
    pagina->GetCirurgias(ultimo);
    auto* grade = Controle<QTableWidget>(pagina.get(), "sgCirurgias");
    int linha = -1;
    for (int k = 0; k < grade->rowCount(); ++k)
        if (grade->item(k, 9)->text() == id)
            linha = k;
    QVERIFY(linha >= 0);

    bool aberto = false;
    OnNextModal<TfrmMarcarCirurgiaCompleto>([&](TfrmMarcarCirurgiaCompleto* frm) {
        aberto = true;
        // The time box reads day-month-year 21:30, the same day and time that were stored.
        QCOMPARE(Controle<TCaixaDeHorario>(frm, "dtHorario")->text(),
                 ultimo.toString("dd-MM-yyyy") + " 21:30");
        // Adds the tagged fee through the fee-room combo and button, then a payout to the doctor.
        EscolherNaLista(Controle<QComboBox>(frm, "cbTaxaSala"), "Tipo " + fixture->tag);
        QTest::mouseClick(Controle<QPushButton>(frm, "btnTaxaSala"), Qt::LeftButton);
        EscolherNaLista(Controle<QComboBox>(frm, "cbRepassePara"), medico);
        QTest::mouseClick(Controle<QPushButton>(frm, "btnRepassePara"), Qt::LeftButton);
        // A "Salvar" cell says it stored in the footer, with no box to close.
        auto* repasses = Controle<QTableView>(frm, "gridRepassePara");
        const TMemoryTableModel* modelo = ModeloDaGrade(repasses);
        // Columns are found by field name in the grid's model, not by a fixed index.
        DigitarNaCelula(repasses, 0, modelo->columnOf("valor"), "150,00");
        ClicarComOMouse(repasses, 0, modelo->columnOf("salvar"));
        QVERIFY(QRegularExpression("^Gravado às \\d\\d:\\d\\d$")
                    .match(Controle<QLabel>(frm, "lblGravado")->text())
                    .hasMatch());
        // The cell save reports only in the footer label and raises no message box.
        QVERIFY(Dialogs::shown().isEmpty());
        bool consumo = false;
        OnNextModal<TfrmProdutosConsumo>([&](TfrmProdutosConsumo* janela) {
            consumo = true;
            // The consumption dialog is dated the last day, not the following one.
            QCOMPARE(Controle<QLineEdit>(janela, "edtData")->text(), ultimo.toString("dd/MM/yyyy"));
            EscolherNaLista(Controle<QComboBox>(janela, "cbProdutos"), "Lente " + fixture->tag);
            DigitarNaCaixa(Controle<QDoubleSpinBox>(janela, "edtQuantidade"), "1");
            QTest::mouseClick(Controle<QPushButton>(janela, "btnAdicionarProcedimentos"),
                              Qt::LeftButton);
            Controle<QPushButton>(janela, "btnSalvar")->click();
        });
        QTest::mouseClick(Controle<QPushButton>(frm, "Button1"), Qt::LeftButton);
        QVERIFY(consumo);
        // A save with the time untouched must close the dialog and keep the stored time.
        QTest::mouseClick(Controle<QPushButton>(frm, "btnSalvar"), Qt::LeftButton);
        QVERIFY(!frm->isVisible());
    });
    Q_EMIT grade->cellDoubleClicked(linha, 2);
    QVERIFY(aberto);
    const QString esperado = ultimo.toString("yyyy-MM-dd");
    // Converted back to the clinic zone, the surgery still reads the last day at 21:30.
    QCOMPARE(db.scalar("select to_char(timezone(clinic_zone(), horario), 'YYYY-MM-DD HH24:MI') "
                       "from cirurgias where id = " +
                       id),
             esperado + " 21:30");
    // string_agg lists one date per row, so a single date equal to the last day means exactly one
    // fee row with that date.
    QCOMPARE(db.scalar("select string_agg(data::text, ' ') from cirurgia_taxas "
                       "where cirurgia_id = " +
                       id),
             esperado);
    // The payout must be dated the last day too, so it stays in that month's statement.
    QCOMPARE(db.scalar("select string_agg(data::text, ' ') from cirurgia_repasse "
                       "where cirurgia_id = " +
                       id),
             esperado);
    // The lens lot's one stock exit carries the surgery's day.
    QCOMPARE(db.scalar("select string_agg(data::text, ' ') from produtos_saida "
                       "where produto_estoque_id = $1",
                       {lote}),
             esperado);
}

VESMA_TEST_MAIN(TestFrmMarcarCirurgiaCompletoGui)

} // namespace tst_frmmarcarcirurgiacompleto

#include "tst_frmmarcarcirurgiacompleto.moc"
