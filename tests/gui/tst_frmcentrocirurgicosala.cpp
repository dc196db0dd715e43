// The surgical-room sheet against the stand-in: a material added with its exit, the exit
// cancelled and made again from the batch chooser, the batch recorded without exit, an exit
// already stored meeting a second one; a material and the operative description changed or
// deleted at another desk meanwhile; and the operative description printed.
#include "componentes/novagrade.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/report/report.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/onnextmodal.h"
#include "support/pdf.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/segundaestacao.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/cirurgia/cirurgiasdodia.h"
#include "views/cirurgia/frmcentrocirurgicosala.h"
#include "views/cirurgia/paginacentrocirurgico.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextCursor>

namespace tst_frmcentrocirurgicosala {

class TestFrmCentroCirurgicoSalaGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void abertaPelaCelulaAbrir();
    void materialComSaida();
    void saidaJaGuardada();
    void materialEDescricaoDeOutraEstacao();
    void descricaoImpressa();

private:
    std::unique_ptr<TfrmCentroCirurgicoSala> abrir(const QString& cirurgia, const QString& paciente,
                                                   const QString& telefone = {});
    QString contar(const QString& sql, const QString& id) { return db.scalar(sql, {id}); }

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<TSegundaEstacao> outra;
    QString produto;
    QString lote;
};

// Builds the surgery fixture, puts the printing in test mode and copies the operative-description
// template into the fixture's "relatorios" folder, where the printout in descricaoImpressa reads
// it. It then makes one product with one batch of stock 10. The materialComSaida checks start from
// that 10: an exit of 2 leaves 8, and cancelling it brings back 10.
void TestFrmCentroCirurgicoSalaGui::initTestCase() {
    fixture = std::make_unique<StandInFixture>("sala", "Sala", QStringList{"Centro cirúrgico"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    TReport::setTestMode(true);
    QVERIFY(QDir(fixture->pasta()).mkpath("relatorios"));
    QVERIFY(QFile::copy(VESMA_SOURCE_DIR "/relatorios/cirurgia_descricao_cirurgica.lrf",
                        fixture->pasta() + "/relatorios/cirurgia_descricao_cirurgica.lrf"));
    // The product's description carries the fixture's tag, so a search by the tag in
    // materialComSaida finds this product in the first row of the product list.
    produto = Rows::Produto(db)
                  .descricao("Colírio " + fixture->tag)
                  .formaFarmaceutica("Frasco")
                  .conteudo("2")
                  .conteudoApresentacao("ml")
                  .insert();
    lote = Rows::ProdutoEstoque(db, produto)
               .lote("L-" + fixture->tag)
               .estoque(10)
               .precoMedio("10")
               .dataValidade("2030-01-31")
               .insert();
    QVERIFY(fixture->entrar());
    outra = std::make_unique<TSegundaEstacao>();
    fixture->criarDM();
}

// Sets frmcentrocirurgicosala::Cirurgia before the window is built, because the sheet takes its
// surgery from there. The id comes from the inserted row's text, the date is now, and the
// professional is the fixture's user.
std::unique_ptr<TfrmCentroCirurgicoSala>
TestFrmCentroCirurgicoSalaGui::abrir(const QString& cirurgia, const QString& paciente,
                                     const QString& telefone) {
    TCirurgia c;
    c.id = cirurgia.toInt();
    c.data = relogio::Agora();
    c.paciente = paciente;
    c.telefone = telefone;
    c.cirurgia = "Facoemulsificação";
    c.profissional = fixture->username;
    // Filled before the constructor runs: a sheet built with nothing handed over shows no
    // materials, as abertaPelaCelulaAbrir's last check proves.
    frmcentrocirurgicosala::Cirurgia = c;
    auto janela = std::make_unique<TfrmCentroCirurgicoSala>();
    janela->show();
    return janela;
}

// The day's list hands the row's surgery over, its patient's phone included, and the sheet
// forgets it once closed: a sheet made afterwards with nothing handed over shows none of its
// materials.
void TestFrmCentroCirurgicoSalaGui::abertaPelaCelulaAbrir() {
    // The patient's name carries the fixture's tag, so the loop below finds exactly this surgery
    // among the day's rows by column 2.
    const QString paciente = "Aberta " + fixture->tag;
    const QString cirurgia =
        Rows::Cirurgia(db).pacienteNome(paciente).telefoneCelular("(11) 91234-5678").insert();
    Rows::CirurgiaProduto(db, cirurgia, produto)
        .descricao("Colírio " + fixture->tag)
        .quantidade("1")
        .insert();
    TCirurgiasDoDia cirurgias;
    TPaginaCentroCirurgico pagina(&cirurgias);
    pagina.show();
    pagina.GetCirurgias(relogio::Agora().date());
    auto* grade = Controle<QTableView>(pagina, "RxDBGrid1");
    // Stays -1 unless a row of the day's list names this patient, which the QVERIFY below
    // requires.
    int linha = -1;
    for (int i = 0; i < grade->model()->rowCount(); ++i)
        if (grade->model()->index(i, 2).data().toString() == paciente)
            linha = i;
    QVERIFY(linha >= 0);
    bool aberta = false;
    // The check is registered before the click because the sheet opens modal and only returns once
    // closed. The flag proves the handler ran at all, since a QCOMPARE inside it cannot fail the
    // test by itself.
    OnNextModal<TfrmCentroCirurgicoSala>([&](TfrmCentroCirurgicoSala* sala) {
        aberta = true;
        QCOMPARE(Controle<QLabel>(sala, "lblPaciente")->text(), paciente);
        QCOMPARE(Controle<QLabel>(sala, "lblTelefone")->text(), "(11) 91234-5678");
        QCOMPARE(Controle<QLabel>(sala, "lblData")->text(),
                 relogio::Agora().date().toString("dd.MM.yyyy"));
        QCOMPARE(Controle<QTableView>(sala, "gridCirurgiaProdutos")->model()->rowCount(), 1);
        sala->close();
    });
    // Column 9 is the day's list's open cell; the click returns only after the handler above has
    // closed the sheet.
    QVERIFY(ClicarNaCelula(grade, linha, 9));
    QVERIFY(aberta);
    // Built after the modal sheet closed and with nothing new handed over, so an empty materials
    // grid shows that the earlier surgery was not kept.
    const TfrmCentroCirurgicoSala depois;
    QCOMPARE(Controle<QTableView>(depois, "gridCirurgiaProdutos")->model()->rowCount(), 0);
}

// Adds a material through the product search and gives its exit. It then cancels the exit and
// records a batch without exit, checking the stored rows and the batch stock at each step.
void TestFrmCentroCirurgicoSalaGui::materialComSaida() {
    const QString cirurgia = Rows::Cirurgia(db).pacienteNome("Sala " + fixture->tag).insert();
    auto janela = abrir(cirurgia, "Sala " + fixture->tag);
    Controle<QLineEdit>(janela, "edtPesquisarProtudos")->setText(fixture->tag);
    Controle<QPushButton>(janela, "btnPesquisar")->click();
    // Column 4 of the first found product is the cell that picks it for the new material.
    QVERIFY(ClicarNaCelula(Controle<QTableView>(janela, "gridListaProdutos"), 0, 4));
    Controle<QDoubleSpinBox>(janela, "edtPanelInserirCirurgiaProdutosQuantidadeInteiro")
        ->setValue(2);
    // One Yes answer is queued for the question that the confirm raises.
    Dialogs::setNextAnswer(true);
    auto* confirmar = Controle<QPushButton>(janela, "btnConfirmar");
    // The confirm is clicked twice. The checks below still find one material row and exits summing
    // 2, so a second click adds neither.
    QTest::mouseClick(confirmar, Qt::LeftButton);
    QTest::mouseClick(confirmar, Qt::LeftButton);

    const QString materiais = "select count(*) from cirurgia_produtos where cirurgia_id = $1";
    const QString saidas =
        "select coalesce(sum(quantidade), 0)::int from produtos_saida where cirurgia_id = $1";
    QCOMPARE(contar(materiais, cirurgia), "1");
    QCOMPARE(contar(saidas, cirurgia), "2");
    const QString saldo = "select estoque from produtos_estoque where id = $1";
    // 10 in stock minus the 2 given out leaves 8.
    QCOMPARE(contar(saldo, lote), "8");
    auto* grade = Controle<QTableView>(janela, "gridCirurgiaProdutos");
    auto* tabela = Controle<TMemoryTable>(janela, "mCirurgiaProdutos");
    // The action cell's text names what a click will do next; with the exit given it offers to
    // cancel it.
    QCOMPARE(tabela->field("produto_saida_finalizada").asString(), "Cancelar baixa");
    // While the exit stands, the quantity column (4) cannot be edited.
    QVERIFY(!(grade->model()->flags(grade->model()->index(0, 4)) & Qt::ItemIsEditable));

    // The exit cancelled: the quantity opens again.
    Dialogs::setNextAnswer(true);
    // Column 10 is the exit toggle; the Yes queued above confirms the cancel.
    QVERIFY(ClicarNaCelula(grade, 0, 10));
    QCOMPARE(contar(saidas, cirurgia), "0");
    QCOMPARE(contar(saldo, lote), "10");
    QCOMPARE(tabela->field("produto_saida_finalizada").asString(), "Dar baixa");
    QVERIFY(grade->model()->flags(grade->model()->index(0, 4)) & Qt::ItemIsEditable);

    // The batch chooser answered No: the batch is recorded, no exit made.
    QVERIFY(ClicarNaCelula(grade, 0, 10));
    Dialogs::setNextAnswer(false);
    // Column 9 of the chooser picks the batch; the No queued just before declines the exit, so
    // only the batch reaches the material row.
    QVERIFY(ClicarNaCelula(Controle<QTableView>(janela, "gridEscolherLote"), 0, 9));
    QCOMPARE(db.scalar("select lote from cirurgia_produtos where cirurgia_id = $1", {cirurgia}),
             "L-" + fixture->tag);
    QCOMPARE(contar(saidas, cirurgia), "0");
    QCOMPARE(contar(saldo, lote), "10");
    // Drops the shown dialogs so they are not left for the next test.
    Dialogs::takeShown();
}

// The sheet reads the material with no exit; another desk then stores one behind its back. The
// exit asked for here must meet that stored exit and not add a second one.
void TestFrmCentroCirurgicoSalaGui::saidaJaGuardada() {
    const QString cirurgia = Rows::Cirurgia(db).pacienteNome("Dupla " + fixture->tag).insert();
    const QString material = Rows::CirurgiaProduto(db, cirurgia, produto)
                                 .descricao("Colírio " + fixture->tag)
                                 .quantidade("2")
                                 .insert();
    auto janela = abrir(cirurgia, "Dupla " + fixture->tag);
    auto* tabela = Controle<TMemoryTable>(janela, "mCirurgiaProdutos");
    QCOMPARE(tabela->field("produto_saida_finalizada").asString(), "Dar baixa");
    // Another station gives the exit meanwhile.
    Rows::ProdutoSaida(db, produto)
        .cirurgiaId(cirurgia)
        .cirurgiaProdutoId(material)
        .produtoEstoqueId(lote)
        .tipoDeSaida("Uso em cirurgia")
        .insert();

    QVERIFY(ClicarNaCelula(Controle<QTableView>(janela, "gridCirurgiaProdutos"), 0, 10));
    Dialogs::setNextAnswer(true);
    QVERIFY(ClicarNaCelula(Controle<QTableView>(janela, "gridEscolherLote"), 0, 9));
    // Exactly one warning reports the clash, and the count below stays 1, so no second exit was
    // stored for the material.
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning).size(), 1);
    QCOMPARE(
        db.scalar("select count(*) from produtos_saida where cirurgia_produto_id = $1", {material}),
        "1");
    // After the warning the sheet shows the exit as given, matching what is stored.
    QCOMPARE(tabela->field("produto_saida_finalizada").asString(), "Cancelar baixa");
    Dialogs::takeShown();
}

// The other desk changes the material's quantity and the operative description after this sheet
// read them. A serial number typed here is said to meet a changed material and stays on screen;
// the description typed here is said to meet another text, which stays stored until this desk
// saves again. A material the other desk deleted is said and leaves the list.
void TestFrmCentroCirurgicoSalaGui::materialEDescricaoDeOutraEstacao() {
    const QString paciente = "Duas " + fixture->tag;
    const QString cirurgia = Rows::Cirurgia(db).pacienteNome(paciente).insert();
    const QString material = Rows::CirurgiaProduto(db, cirurgia, produto)
                                 .descricao("Colírio " + fixture->tag)
                                 .quantidade("2")
                                 .insert();
    // A description row written directly, so the sheet loads "Primeiro texto" and the other desk
    // can change that row by its id.
    const QString dados = db.scalar("insert into cirurgia_dados (cirurgia_id, descricao_cirurgica) "
                                    "values ($1, 'Primeiro texto') returning id",
                                    {cirurgia});
    auto janela = abrir(cirurgia, paciente);
    // Tab 1 holds the materials grid; tab 2, used further down, holds the operative description.
    Controle<QTabWidget>(janela, "pageControl")->setCurrentIndex(1);
    auto* grade = Controle<QTableView>(janela, "gridCirurgiaProdutos");
    auto* tabela = Controle<TMemoryTable>(janela, "mCirurgiaProdutos");
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    QCOMPARE(tabela->recordCount(), 1);
    // concat_ws skips nulls, so with no serial number stored the query yields only the quantity,
    // for example "3.00", and "NS-1|3.00" once both are stored.
    const QString doMaterial =
        "select concat_ws('|', numero_serie, quantidade) from cirurgia_produtos where id = $1";

    // The other desk raises the quantity from 2 to 3 after this sheet read the row.
    outra->Altera("cirurgia_produtos", material.toLongLong(), R"({"quantidade":3})");
    DigitarNaCelula(grade, 0, modelo->columnOf("numero_serie"), "NS-1");
    ClicarComOMouse(grade, 0, modelo->columnOf("salvar"));
    QCOMPARE(
        ShownTexts(Dialogs::Kind::Message),
        QList<QString>{"Este material foi alterado em outra estação. Gravado agora: "
                       "Quantidade: 3,00. O que você digitou continua na tela; confira e salve "
                       "de novo."});
    Dialogs::takeShown();
    // The save stored nothing of this desk: the serial is still empty and the other desk's 3
    // stands.
    QCOMPARE(contar(doMaterial, material), "3.00");
    // Waited on, as the screen's quantity is refreshed to 3 after the message, while the typed
    // serial stays.
    QTRY_COMPARE(tabela->field("quantidade").asFloat(), 3.0);
    QCOMPARE(tabela->field("numero_serie").asString(), "NS-1");
    // The second save, made after the refresh, stores the serial together with the other desk's
    // quantity.
    ClicarComOMouse(grade, 0, modelo->columnOf("salvar"));
    QCOMPARE(contar(doMaterial, material), "NS-1|3.00");

    Controle<QTabWidget>(janela, "pageControl")->setCurrentIndex(2);
    auto* texto = Controle<QPlainTextEdit>(janela, "mmDescricaoCirurgica");
    QCOMPARE(texto->toPlainText(), "Primeiro texto");
    outra->Altera("cirurgia_dados", dados.toLongLong(),
                  R"({"descricao_cirurgica":"Texto da outra mesa"})");
    texto->setFocus();
    texto->moveCursor(QTextCursor::End);
    // Typed through the focused widget, so the text grows from "Primeiro texto" to "Primeiro texto
    // e o meu" as the user would enter it.
    QTest::keyClicks(QApplication::focusWidget(), " e o meu");
    auto* salvar = Controle<QPushButton>(janela, "btnOperatorioSalvar");
    QTest::mouseClick(salvar, Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Esta descrição cirúrgica foi alterada em outra estação. Gravado "
                            "agora: Descrição cirúrgica: Texto da outra mesa. O que você digitou "
                            "continua na tela; confira e salve de novo."});
    Dialogs::takeShown();
    const QString descricao = "select descricao_cirurgica from cirurgia_dados where id = $1";
    QCOMPARE(contar(descricao, dados), "Texto da outra mesa");
    QCOMPARE(texto->toPlainText(), "Primeiro texto e o meu");
    // The second save is no longer refused and overwrites the other desk's text with this desk's.
    QTest::mouseClick(salvar, Qt::LeftButton);
    QCOMPARE(contar(descricao, dados), "Primeiro texto e o meu");

    Controle<QTabWidget>(janela, "pageControl")->setCurrentIndex(1);
    // Deleted by the other desk while this grid still lists the row.
    outra->Apaga("cirurgia_produtos", material.toLongLong());
    Dialogs::setNextAnswer(true);
    ClicarComOMouse(grade, 0, modelo->columnOf("apagar"));
    // The confirmation is still asked before the sheet learns the row is gone.
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), {"Deseja apagar o produto selecionado?"});
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este material foi apagado em outra estação; nada foi gravado."});
    // The row leaves the local table even though nothing was deleted from here.
    QCOMPARE(tabela->recordCount(), 0);
}

// The patient's name and the description carry quotes, a "<", a comma and a line break. Each must
// come out in the PDF as typed, and the description must be saved once before printing.
void TestFrmCentroCirurgicoSalaGui::descricaoImpressa() {
    const QString paciente = "Irene \"Gomes\" " + fixture->tag;
    const QString cirurgia = Rows::Cirurgia(db).pacienteNome(paciente).insert();
    auto janela = abrir(cirurgia, paciente, "(11) 98765-4321");
    Controle<QTabWidget>(janela, "pageControl")->setCurrentIndex(2);
    Controle<QPlainTextEdit>(janela, "mmDescricaoCirurgica")
        ->setPlainText("Incisão \"clara\" de 2,8 mm; PIO < 21 mmHg\nSem intercorrências.");
    Controle<QPushButton>(janela, "btnOperatorioSalvar")->click();
    // Button1 prints; in test mode the report's output is kept and taken below, not sent to a
    // printer.
    Controle<QPushButton>(janela, "Button1")->click();
    const QList<TReportOutput> impressos = TReport::takeOutputs();
    QCOMPARE(impressos.size(), 1);
    const QString texto = PdfText(impressos[0].pdfPath);
    for (const QString& parte :
         {paciente, QString("(11) 98765-4321"),
          QString("Incisão \"clara\" de 2,8 mm; PIO < 21 mmHg"), QString("Sem intercorrências.")})
        QVERIFY2(texto.contains(parte), qPrintable(texto));
    // Saving then printing leaves a single description row for the surgery.
    QCOMPARE(db.scalar("select count(*) from cirurgia_dados where cirurgia_id = $1", {cirurgia}),
             "1");
    // No notice was raised and left unread during the save or the print.
    QCOMPARE(UnreadNotices(), QStringList());
}

VESMA_TEST_MAIN(TestFrmCentroCirurgicoSalaGui)

} // namespace tst_frmcentrocirurgicosala

#include "tst_frmcentrocirurgicosala.moc"
