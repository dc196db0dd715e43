// The stock windows against the demo clinic, as the stock keeper works them: products paged and
// added, a referenced product kept, an exit and an entry moving a batch's balance as the other
// windows read it, an address from its postal code, and invoices previewed.
#include "componentes/novagrade.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/demobackend.h"
#include "support/programadetestes.h"
#include "support/settingsfolder.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "support/testbackend.h"
#include "views/estoque/frmcadastrodeprodutos.h"
#include "views/estoque/frmfornecedores.h"
#include "views/estoque/frmimportarnotafiscalentrada.h"
#include "views/estoque/frmprodutosentrada.h"
#include "views/estoque/frmprodutosestoque.h"
#include "views/estoque/frmprodutossaida.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_janelasdeestoque {

namespace {

// Picks an entry by its visible text and fails the test, naming that text, when the list lacks it.
// Because QVERIFY2 returns only from this helper, the calling test goes on after the failure is
// logged.
void Escolher(QComboBox* lista, const QString& texto) {
    const int i = lista->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    lista->setCurrentIndex(i);
    // setCurrentIndex alone emits currentIndexChanged but never activated, which Qt sends only for
    // a user's pick. Emitting it by hand lets windows that load lots or balances on activated
    // react as if the stock keeper had chosen the item.
    Q_EMIT lista->activated(i);
}

} // namespace

// Every slot shares one demo back end and one signed-in fixture for the whole run, so data carries
// from test to test. Batch SER3-551 is moved by two tests and TMP-0404 by every data row, which is
// why the tests read a balance before acting instead of assuming a fixed one.
class TestJanelasDeEstoque : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void productsPageAddAndKeepReferenced();
    void exitAndEntryMoveTheBalance();
    void entryPricesReadWhole();
    void wholeNumbersAreRefusedAndFractionsAsked();
    void typedIntoABatchIsStored_data();
    void typedIntoABatchIsStored();
    void postalCodeFillsTheAddress();
    void invoicesArePreviewed();
    void cancelledInvoiceIsAskedAbout();

private:
    // Reads a batch's stored balance as text, so a test can set what a window shows against what
    // the back end holds. Callers pass fixed batch codes and convert the result with toInt.
    QString estoque(const QString& lote) const {
        return demo->scalar("select estoque from produtos_estoque where lote = '" + lote + "'");
    }
    // The fixture is built on *demo, so initTestCase creates demo first and cleanupTestCase drops
    // the fixture before it.
    std::unique_ptr<DemoBackend> demo;
    std::unique_ptr<StandInFixture> fixture;
};

void TestJanelasDeEstoque::initTestCase() {
    demo = std::make_unique<DemoBackend>();
    // If the demo back end is not ready, initTestCase fails and QtTest runs none of the test
    // functions.
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    fixture = std::make_unique<StandInFixture>(*demo, "admin");
    QVERIFY(fixture->entrar());
    fixture->cepsDoBackEnd();
}

void TestJanelasDeEstoque::cleanupTestCase() {
    fixture.reset();
    demo.reset();
}

// Products come in pages of 25. The demo data must hold more than one page and at most two, so
// paging can be checked with exact counts.
void TestJanelasDeEstoque::productsPageAddAndKeepReferenced() {
    TfrmCadastroDeProdutos janela;
    auto* mProdutos = Controle<TMemoryTable>(janela, "mProdutos");
    const int total = demo->scalar("select count(*) from produtos").toInt();
    // For example, with 40 products page one holds 25 rows, page two holds 15, and Next is
    // disabled on page two.
    QVERIFY(total > 25 && total <= 50);
    QCOMPARE(mProdutos->recordCount(), 25);
    Controle<QPushButton>(janela, "btnProdutosSaidaNext")->click();
    // The label shows the page's range, 26-50, whatever the number of rows that actually fill it.
    QCOMPARE(Controle<QLabel>(janela, "lblPaginacao")->text(), "26-50");
    QCOMPARE(mProdutos->recordCount(), total - 25);
    QVERIFY(!Controle<QPushButton>(janela, "btnProdutosSaidaNext")->isEnabled());

    Controle<QLineEdit>(janela, "edtDescricao")->setText("Zzz produto da janela");
    Escolher(Controle<QComboBox>(janela, "cbConteudoApresentacao"), "ml");
    Controle<QDoubleSpinBox>(janela, "edtConteudo")->setValue(2.5);
    Controle<QPushButton>(janela, "btnAdicionarProcedimentos")->click();
    // The 2.5 typed in the content box is stored with two decimals.
    QCOMPARE(
        demo->scalar("select conteudo from produtos where descricao = 'Zzz produto da janela'"),
        "2.50");
    QVERIFY(mProdutos->locate("descricao", "Zzz produto da janela"));

    // Added while the second page shows, a product named "Aaa..." goes to the first: the footer
    // says it was stored, and which, on the clinic's clock.
    relogio::Fixar(QDateTime(QDate(2026, 3, 2), QTime(6, 7), fusohorario::Zona()));
    // This name sorts first, so the product belongs to page one while page two stays loaded. The
    // only confirmation is the footer, stamped with the clock fixed just above.
    Controle<QLineEdit>(janela, "edtDescricao")->setText("Aaa Tampão ocular estéril");
    Escolher(Controle<QComboBox>(janela, "cbConteudoApresentacao"), "ml");
    Controle<QDoubleSpinBox>(janela, "edtConteudo")->setValue(1);
    QTest::mouseClick(Controle<QPushButton>(janela, "btnAdicionarProcedimentos"), Qt::LeftButton);
    // The clock is released right after the click so later tests run on the real clock. The footer
    // keeps the 06:07 it was given when the product was saved.
    relogio::Fixar({});
    QCOMPARE(Controle<QLabel>(janela, "pnlRodape")->text(),
             "Gravado às 06:07: Aaa Tampão ocular estéril");
    QVERIFY(!mProdutos->locate("descricao", "Aaa Tampão ocular estéril"));
    QVERIFY(Dialogs::shown().isEmpty());

    // A product with entries stays, as the back end refuses to delete it.
    Controle<QPushButton>(janela, "btnProdutosSaidaPrev")->click();
    // Going back to page one brings in "Campo cirúrgico oftálmico", a product with entries. locate
    // also moves the table's cursor onto it.
    QVERIFY(mProdutos->locate("descricao", "Campo cirúrgico oftálmico"));
    TMemoryTableModel* modelo = ModeloDaGrade(Controle<QTableView>(janela, "dbProdutos"));
    // This answers the delete confirmation with yes, so the request reaches the back end. Its
    // refusal must show as exactly one warning, and the row stays.
    Dialogs::setNextAnswer(true);
    // recNo is the row locate just chose, so the "apagar" action fires on that product's row.
    modelo->triggerAction(modelo->index(mProdutos->recNo(), modelo->columnOf("apagar")));
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning).size(), 1);
    QVERIFY(mProdutos->locate("descricao", "Campo cirúrgico oftálmico"));
    // Clearing the shown dialogs keeps this warning from being counted by a later test.
    Dialogs::takeShown();
}

void TestJanelasDeEstoque::exitAndEntryMoveTheBalance() {
    // The balance is read first because other tests also move SER3-551.
    const int antes = estoque("SER3-551").toInt();
    {
        // Each window is built and destroyed inside its own block. The balances window at the end
        // therefore loads after both moves are stored.
        TfrmProdutosSaida saida;
        Escolher(Controle<QComboBox>(saida, "cbProdutos"), "Seringa 3 ml");
        Escolher(Controle<QComboBox>(saida, "cbLotes"), "SER3-551");
        QCOMPARE(Controle<QLineEdit>(saida, "edtEstoque")->text(),
                 QString::number(antes) + " unidade(s)");
        Escolher(Controle<QComboBox>(saida, "cbTipoDeSaida"), "Perda");
        // Taking out 2.5 units asks one question, answered yes just below, and then takes a whole
        // 3. With 20 units before, the box shows 17.
        Controle<QDoubleSpinBox>(saida, "edtQuantidade")->setValue(2.5);
        Dialogs::setNextAnswer(true);
        Controle<QPushButton>(saida, "btnAdicionar")->click();
        QCOMPARE(ShownTexts(Dialogs::Kind::Question).size(), 1);
        QCOMPARE(Controle<QLineEdit>(saida, "edtEstoque")->text(),
                 QString::number(antes - 3) + " unidade(s)");
    }
    {
        // Typing an existing batch code makes the entry add its 10 units to SER3-551 rather than
        // create a new batch.
        TfrmProdutosEntrada entrada;
        Escolher(Controle<QComboBox>(entrada, "cbProdutos"), "Seringa 3 ml");
        Escolher(Controle<QComboBox>(entrada, "cbFabricantes"), "Óptica Cirúrgica Indústria Ltda.");
        Controle<QLineEdit>(entrada, "edtLote")->setText("SER3-551");
        Controle<QDoubleSpinBox>(entrada, "edtQuantidade")->setValue(10);
        Controle<QDoubleSpinBox>(entrada, "edtPrecoCompra")->setValue(6.5);
        Controle<QPushButton>(entrada, "btnAdicionarProcedimentos")->click();
        QCOMPARE(ShownTexts(Dialogs::Kind::Message), {"Produto inserido com sucesso!"});
        Dialogs::takeShown();
    }
    // The net move is −3 + 10 = +7. With 20 units before, both the window and the back end must
    // read 27.
    TfrmProdutosEstoque saldos;
    auto* linhas = Controle<TMemoryTable>(saldos, "mProdutosEstoque");
    QVERIFY(linhas->locate("lote", "SER3-551"));
    QCOMPARE(linhas->field("estoque").asInteger(), antes + 7);
    QCOMPARE(estoque("SER3-551").toInt(), antes + 7);
}

// On a laptop screen the entries' prices read on one line: a four-digit price broke as "1." over
// "800,00" when its column got only its title's width.
void TestJanelasDeEstoque::entryPricesReadWhole() {
    TfrmProdutosEntrada entrada;
    // The size of a common laptop screen, where the price columns get their narrowest widths.
    entrada.resize(1366, 768);
    entrada.show();
    QVERIFY(QTest::qWaitForWindowExposed(&entrada));
    auto* tabela = Controle<QTableView>(entrada, "gridProdutosEntrada");
    // sizeHintForColumn is protected in QTableView but public in QAbstractItemView. Calling it
    // through the base pointer is allowed and still runs the table's own version.
    QAbstractItemView* grade = tabela;
    // Lets the layout apply its column widths before they are measured.
    QCoreApplication::processEvents();
    TMemoryTableModel* modelo = ModeloDaGrade(tabela);
    bool milhar = false;
    for (const char* campo : {"preco_conteudo", "preco_compra"}) {
        const int coluna = modelo->columnOf(campo);
        for (int linha = 0; linha < modelo->rowCount(); ++linha)
            milhar = milhar || modelo->index(linha, coluna).data().toString().contains('.');
        // The width the grid itself asks for its widest cell on one line.
        QVERIFY2(grade->sizeHintForColumn(coluna) <= tabela->columnWidth(coluna),
                 qPrintable(QString("%1: %2 px of %3")
                                .arg(campo)
                                .arg(tabela->columnWidth(coluna))
                                .arg(grade->sizeHintForColumn(coluna))));
    }
    QVERIFY2(milhar, "the entries shown have no price of four digits");
}

// "1.5" typed into a box of whole numbers was stored as 15: each one refuses it on screen, shows
// its number again, and the click that left it sends nothing. A fraction of a package taken out
// of stock takes a whole one: asked first, and "Não" (the default) sends nothing.
void TestJanelasDeEstoque::wholeNumbersAreRefusedAndFractionsAsked() {
    // Drops dialogs left over from earlier tests, so the ShownTexts checks below see only this
    // test's dialogs.
    Dialogs::takeShown();
    const auto digitar = [](QWidget* janela, const char* caixa, const QString& texto) {
        DigitarNaCaixa(Controle<QDoubleSpinBox>(janela, caixa), texto);
    };
    const auto clicar = [](QWidget* janela, const char* botao) {
        QTest::mouseClick(Controle<QPushButton>(janela, botao), Qt::LeftButton);
    };
    // The count is kept as text and compared as text after the window closes, to show that nothing
    // was sent.
    const QString entradas = demo->scalar("select count(*) from produtos_entrada");
    {
        TfrmProdutosEntrada entrada;
        entrada.show();
        QVERIFY(QTest::qWaitForWindowActive(&entrada));
        Escolher(Controle<QComboBox>(&entrada, "cbProdutos"), "Seringa 3 ml");
        Escolher(Controle<QComboBox>(&entrada, "cbFabricantes"),
                 "Óptica Cirúrgica Indústria Ltda.");
        DigitarNaCaixa(Controle<QLineEdit>(&entrada, "edtLote"), "SER3-551");
        // A comma decimal is accepted in the price box. The quantity box, which takes only whole
        // numbers, gets "1.5".
        digitar(&entrada, "edtPrecoCompra", "6,50");
        digitar(&entrada, "edtQuantidade", "1.5");
        clicar(&entrada, "btnAdicionarProcedimentos");
        QCOMPARE(ShownTexts(Dialogs::Kind::Message), {"Valor inválido: 1.5"});
        // The refused box shows its previous number, 1, again.
        QCOMPARE(Controle<QDoubleSpinBox>(&entrada, "edtQuantidade")->text(), "1");
        Dialogs::takeShown();
    }
    QCOMPARE(demo->scalar("select count(*) from produtos_entrada"), entradas);

    {
        TfrmCadastroDeProdutos produtos;
        produtos.show();
        QVERIFY(QTest::qWaitForWindowActive(&produtos));
        DigitarNaCaixa(Controle<QLineEdit>(&produtos, "edtDescricao"), "Zzz minimo fracionado");
        Escolher(Controle<QComboBox>(&produtos, "cbConteudoApresentacao"), "ml");
        digitar(&produtos, "edtConteudo", "2");
        // The minimum quantity is also a whole-number box. It refuses "1.5" and falls back to its
        // previous 0.
        digitar(&produtos, "edtQuantidadeMinima", "1.5");
        clicar(&produtos, "btnAdicionarProcedimentos");
        QCOMPARE(ShownTexts(Dialogs::Kind::Message), {"Valor inválido: 1.5"});
        QCOMPARE(Controle<QDoubleSpinBox>(&produtos, "edtQuantidadeMinima")->text(), "0");
        Dialogs::takeShown();
        // A name of blanks is no name: the register's message, nothing sent.
        DigitarNaCaixa(Controle<QLineEdit>(&produtos, "edtDescricao"), "   ");
        clicar(&produtos, "btnAdicionarProcedimentos");
        QCOMPARE(ShownTexts(Dialogs::Kind::Message), {"Favor inserir a descrição do produto."});
    }
    // One query covers both refusals above: neither the named product nor any product with a blank
    // name exists.
    QCOMPARE(demo->scalar("select count(*) from produtos where descricao = "
                          "'Zzz minimo fracionado' or btrim(descricao) = ''"),
             "0");

    const int antes = estoque("SER3-551").toInt();
    const QString saidas = demo->scalar("select count(*) from produtos_saida");
    TfrmProdutosSaida saida;
    saida.show();
    QVERIFY(QTest::qWaitForWindowActive(&saida));
    Escolher(Controle<QComboBox>(&saida, "cbProdutos"), "Seringa 3 ml");
    Escolher(Controle<QComboBox>(&saida, "cbLotes"), "SER3-551");
    Escolher(Controle<QComboBox>(&saida, "cbTipoDeSaida"), "Perda");
    digitar(&saida, "edtQuantidade", "1,5");
    clicar(&saida, "btnAdicionar");
    const QString pergunta = "Você fracionou o(a) Seringa 3 ml. Para dar saída no estoque desse "
                             "produto, 2 unidade(s) será selecionado. Deseja prosseguir?";
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), {pergunta});
    QCOMPARE(demo->scalar("select count(*) from produtos_saida"), saidas);
    Dialogs::takeShown();
    // On the second click the same question is answered yes, and the exit takes the whole 2 units.
    // With 20 before, 18 are left.
    Dialogs::setNextAnswer(true);
    clicar(&saida, "btnAdicionar");
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), {pergunta});
    QCOMPARE(estoque("SER3-551").toInt(), antes - 2);
    // The exit leaves no unread notice behind.
    QCOMPARE(UnreadNotices(), {});
}

// What is typed into a batch's cells (keys into the cell, then "Salvar") is what is stored, or
// it is refused on screen, the stored value stays and nothing is sent.
void TestJanelasDeEstoque::typedIntoABatchIsStored_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mostrado"); // empty: the stored value stays on screen
    QTest::addColumn<QString>("guardado"); // empty: the stored value stays in the back end
    QTest::addColumn<QString>("mensagem");
    // A point before one or two digits reads as the decimal mark. The cell shows "7,50" and the
    // back end stores 7.50.
    QTest::newRow("average price, keypad point") << "preco_medio"
                                                 << "7.5"
                                                 << "7,50"
                                                 << "7.50"
                                                 << "";
    // The point groups thousands and the comma marks decimals, so 1234.56 is stored.
    QTest::newRow("average price, grouped") << "preco_medio"
                                            << "1.234,56"
                                            << "1.234,56"
                                            << "1234.56"
                                            << "";
    // The letter O in place of a zero makes the price unreadable, so the text is refused.
    QTest::newRow("average price, letter O") << "preco_medio"
                                             << "18O,00"
                                             << ""
                                             << ""
                                             << "Valor inválido: 18O,00";
    QTest::newRow("average price, negative") << "preco_medio"
                                             << "-2,00"
                                             << ""
                                             << ""
                                             << "Valor inválido: -2,00";
    // In a whole-number column, a point that sets off three digits is a thousands group, so
    // "1.250" is stored as 1250.
    QTest::newRow("stock, grouped") << "estoque"
                                    << "1.250"
                                    << "1250"
                                    << "1250"
                                    << "";
    // A point followed by one digit is no thousands group, and the column takes only whole
    // numbers, so "1.5" is refused.
    QTest::newRow("stock, a point and one digit") << "estoque"
                                                  << "1.5"
                                                  << ""
                                                  << ""
                                                  << "Valor inválido: 1.5";
    // An emptied cell is refused too, and its message ends right after the colon.
    QTest::newRow("stock, emptied") << "estoque"
                                    << ""
                                    << ""
                                    << ""
                                    << "Valor inválido: ";
    QTest::newRow("stock, negative") << "estoque"
                                     << "-5"
                                     << ""
                                     << ""
                                     << "Valor inválido: -5";
}

void TestJanelasDeEstoque::typedIntoABatchIsStored() {
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, mostrado);
    QFETCH(QString, guardado);
    QFETCH(QString, mensagem);
    Dialogs::takeShown();
    // TMP-0404 is fixed for every row. A row that stores a value changes it, so each row reads its
    // own before-value.
    const QString consulta = "select " + campo + " from produtos_estoque where lote = 'TMP-0404'";
    const QString antes = demo->scalar(consulta);
    TfrmProdutosEstoque saldos;
    saldos.show();
    QVERIFY(QTest::qWaitForWindowActive(&saldos));
    auto* linhas = Controle<TMemoryTable>(saldos, "mProdutosEstoque");
    QVERIFY(linhas->locate("lote", "TMP-0404"));
    const int linha = linhas->recNo();
    auto* grade = Controle<QTableView>(saldos, "gridProdutosEstoque");
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    const QModelIndex celula = modelo->index(linha, modelo->columnOf(campo));
    // The text on screen before typing is kept, because a refused row must show it again.
    const QString naTela = celula.data().toString();

    DigitarNaCelula(grade, linha, celula.column(), texto);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             mensagem.isEmpty() ? QList<QString>() : QList<QString>{mensagem});
    // An empty mostrado means the refusal must leave the cell exactly as it was shown.
    QCOMPARE(celula.data().toString(), mostrado.isEmpty() ? naTela : mostrado);
    // Saving after a refusal must leave the back end at its before-value. A refused text is
    // therefore never sent.
    QVERIFY(ClicarNaCelula(grade, linha, modelo->columnOf("salvar")));
    QCOMPARE(demo->scalar(consulta), guardado.isEmpty() ? antes : guardado);
    // A back-end warning would mean the save was sent and turned down, instead of being refused on
    // screen.
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), {});
    Dialogs::takeShown();
}

void TestJanelasDeEstoque::postalCodeFillsTheAddress() {
    TfrmFornecedores janela;
    janela.show();
    QVERIFY(Controle<TMemoryTable>(janela, "mFornecedores")->recordCount() >= 2);
    // The lookup runs from the postal code typed here. The full address below, from street to
    // state, must land in the single address box.
    Controle<QLineEdit>(janela, "edtCEP")->setText("01310-100");
    Controle<QPushButton>(janela, "SpeedButton1")->click();
    QCOMPARE(Controle<QLineEdit>(janela, "edtEndereco")->text(),
             "Avenida Paulista, Bela Vista, de 612 a 1510 - lado par, São Paulo - SP");
    QCOMPARE(UnreadNotices(), {});
}

void TestJanelasDeEstoque::invoicesArePreviewed() {
    const QString entradas = demo->scalar("select count(*) from produtos_entrada");
    TfrmImportarNotaFiscalEntrada janela;
    auto* linhas = Controle<TMemoryTable>(janela, "mProdutosEntrada");
    // Each import sets the file for the next file dialog, then clicks the button that opens it.
    const auto importar = [&](const QString& arquivo) {
        Dialogs::setNextFileName(arquivo);
        Controle<QPushButton>(janela, "Button1")->click();
    };
    // The clinic's CNPJ as the settings write it: the invoices addressed to it are its own.
    const SettingsFolder clinica(
        SettingsFolder::geral(TestBackend::get().standinUrl, TestBackend::get().anonKey) +
        "[Clinica]\ncnpj=CNPJ 12.345.678/0001-90\n");
    // Every sample invoice was issued in homologação, so this text ends each question below.
    const QString homologacao = "Esta NF-e foi emitida em homologação, sem valor fiscal.";
    const QString mesmoAssim = " Listar os itens mesmo assim?";
    // Each doubtful invoice asks, "Não" by default; the answer decides whether it is listed.
    Dialogs::setNextAnswer(true);
    // The two-item sample asks one question and, answered yes, lists 2 rows.
    importar(QStringLiteral(VESMA_SOURCE_DIR "/exemplos/nfe/nfe-duas-lentes.xml"));
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), {homologacao + mesmoAssim});
    Dialogs::takeShown();
    QCOMPARE(linhas->recordCount(), 2);
    Dialogs::setNextAnswer(true);
    // Listed items add up across imports: 2 + 3 gives 5. This file also lacks the authorisation
    // protocol, so the question begins with that.
    importar(QStringLiteral(VESMA_SOURCE_DIR "/exemplos/nfe/nfe-tres-itens-autxml.xml"));
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             {"Esta NF-e não traz o protocolo de autorização. " + homologacao + mesmoAssim});
    Dialogs::takeShown();
    QCOMPARE(linhas->recordCount(), 5);

    // A copy of the two-item sample with the recipient CNPJ changed. Answered no, the window lists
    // nothing more, so the count stays 5.
    QTemporaryDir pasta;
    QFile exemplo(QStringLiteral(VESMA_SOURCE_DIR "/exemplos/nfe/nfe-duas-lentes.xml"));
    QVERIFY(exemplo.open(QIODevice::ReadOnly));
    QFile outra(pasta.filePath("outra.xml"));
    QVERIFY(outra.open(QIODevice::WriteOnly));
    outra.write(
        exemplo.readAll().replace("<CNPJ>12345678000190</CNPJ>", "<CNPJ>99888777000166</CNPJ>"));
    outra.close();
    Dialogs::setNextAnswer(false);
    importar(outra.fileName());
    QCOMPARE(
        ShownTexts(Dialogs::Kind::Question),
        {"Esta NF-e foi emitida para outro CNPJ (99888777000166). " + homologacao + mesmoAssim});
    Dialogs::takeShown();
    QCOMPARE(linhas->recordCount(), 5);

    // A document that declares an entity pointing at a local file must be refused with an error
    // and list nothing.
    QFile hostil(pasta.filePath("hostil.xml"));
    QVERIFY(hostil.open(QIODevice::WriteOnly));
    hostil.write("<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><NFe>&x;</NFe>");
    hostil.close();
    importar(hostil.fileName());
    QCOMPARE(ShownTexts(Dialogs::Kind::Error),
             {"O arquivo escolhido não é uma NF-e que o programa leia."});
    QCOMPARE(linhas->recordCount(), 5);

    // Saving imported items posts no stock. The message sends the stock keeper to Entrada de
    // produtos, and the entries count stays unchanged.
    Dialogs::setNextAnswer(true);
    Controle<QPushButton>(janela, "btnSalvar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Nada foi lançado no estoque: registre os lotes em Entrada de produtos."});
    QCOMPARE(demo->scalar("select count(*) from produtos_entrada"), entradas);
    Dialogs::takeShown();
}

// A cancelled invoice reads like an authorised one but for its protocol: the stock keeper is
// asked, and "Não" lists nothing; "Sim" lists its items.
void TestJanelasDeEstoque::cancelledInvoiceIsAskedAbout() {
    QFile autorizada(QStringLiteral(VESMA_SOURCE_DIR "/exemplos/nfe/nfe-duas-lentes.xml"));
    QVERIFY(autorizada.open(QIODevice::ReadOnly));
    QTemporaryDir pasta;
    QFile cancelada(pasta.filePath("cancelada.xml"));
    QVERIFY(cancelada.open(QIODevice::WriteOnly));
    // The cancelled copy differs from the authorised sample only in its status code and the status
    // text.
    cancelada.write(autorizada.readAll()
                        .replace("<cStat>100</cStat>", "<cStat>101</cStat>")
                        .replace("Autorizado o uso da NF-e", "Cancelamento de NF-e homologado"));
    cancelada.close();
    TfrmImportarNotaFiscalEntrada janela;
    auto* linhas = Controle<TMemoryTable>(janela, "mProdutosEntrada");
    // The same window is used twice, first answering no, so 0 rows, then yes, so 2. The question
    // adds the cancelled status before the homologação notice.
    for (const bool sim : {false, true}) {
        Dialogs::setNextFileName(cancelada.fileName());
        Dialogs::setNextAnswer(sim);
        Controle<QPushButton>(janela, "Button1")->click();
        QCOMPARE(ShownTexts(Dialogs::Kind::Question),
                 {"Esta NF-e não está autorizada (cStat 101: Cancelamento de NF-e homologado). "
                  "Esta NF-e foi emitida em homologação, sem valor fiscal. Listar os itens mesmo "
                  "assim?"});
        Dialogs::takeShown();
        QCOMPARE(linhas->recordCount(), sim ? 2 : 0);
    }
}

VESMA_TEST_MAIN(TestJanelasDeEstoque)

} // namespace tst_janelasdeestoque

#include "tst_janelasdeestoque.moc"
