// The finance registers and a surgery type's materials against the demo clinic, as the finance
// staff works them: every row listed (the inactive one too), a row added, edited and deleted,
// and a type that keeps its materials.
#include "componentes/novagrade.h"
#include "core/getresterror.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/demobackend.h"
#include "support/descritordocadastro.h"
#include "support/onnextmodal.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "support/tablecolumn.h"
#include "views/financeiro/cadastros.h"
#include "views/financeiro/frmcadastrotiposdepagamentos.h"
#include "views/financeiro/frmcirurgiasrealizadas.h"
#include "views/financeiro/frmcontasrecebimento.h"
#include "views/financeiro/frmtipocirurgiaprodutos.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_cadastrofinanceiro {

namespace {

// Looks through every column of the given grid row for a cell whose displayed text is exactly the
// action label and triggers that cell's action through the model, so a click on "Apagar" or
// "Salvar" goes the same way a user's click does. The first matching column wins. If no cell in
// that row shows the label, a failure is recorded.
void Clicar(QTableView* grade, int row, const QString& acao) {
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->index(row, c).data().toString() == acao) {
            modelo->triggerAction(modelo->index(row, c));
            return;
        }
    QFAIL("no such action cell");
}

} // namespace

// Each private slot is a QtTest test function, and each slot ending in _data supplies the rows for
// the slot of the same name. All of them share the one demo back end and the logged-in fixture
// built in initTestCase, so rows one test adds or changes are seen by the next.
class TestCadastroFinanceiroGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void registers_data();
    void registers();
    void surgeryTypeKeepsItsMaterials();
    void typedFeesAreStored_data();
    void typedFeesAreStored();
    void repeatedNamesAndRowsInUseAreKept();
    void aBlankNameIsNoName();
    void aValueBeyondItsColumnIsRefusedOnScreen_data();
    void aValueBeyondItsColumnIsRefusedOnScreen();
    void anAccountKeepsItsKind();

private:
    // The demo back end every test queries directly with scalar and exec to check what the screens
    // stored.
    std::unique_ptr<DemoBackend> demo;
    // Built on *demo, so it must be destroyed before demo is.
    std::unique_ptr<StandInFixture> fixture;
};

// If the demo back end is not ready, QVERIFY2 stops the whole test case and reports the back end's
// own error text. Otherwise the fixture enters as "admin" before any window is opened.
void TestCadastroFinanceiroGui::initTestCase() {
    demo = std::make_unique<DemoBackend>();
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    fixture = std::make_unique<StandInFixture>(*demo, "admin");
    QVERIFY(fixture->entrar());
}

// The fixture is reset first because it was built on *demo and must go while demo still exists.
void TestCadastroFinanceiroGui::cleanupTestCase() {
    fixture.reset();
    demo.reset();
}

// Every register the menu offers, with the demo's inactive row of its table.
void TestCadastroFinanceiroGui::registers_data() {
    // Keyed by the table named in each register's descriptor. A register whose table is missing
    // here gets an empty string from value(), and registers() fails that row with its message
    // instead of guessing a row.
    const QMap<QString, QString> inativos{{"tipo_pagamento", "Cheque"},
                                          {"contas_recebimento", "Caixa - conta antiga"},
                                          {"extrato_local_da_despesa", "Consultório antigo"},
                                          {"extrato_plano_de_contas", "Telefonia fixa"},
                                          {"tipo_cirurgia_taxas", "Vitrectomia"}};
    QTest::addColumn<int>("registro");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("inativo");
    // One data row per register the menu offers, named by the register's name, carrying its index
    // into Cadastros() and its table.
    for (int i = 0; i < Cadastros().size(); ++i) {
        const QString tabela = Cadastros()[i].descritor().declaracao.tabela;
        QTest::newRow(Cadastros()[i].nome.toUtf8()) << i << tabela << inativos.value(tabela);
    }
}

// Opens the register's window and walks it through listing, adding, editing in the grid and
// deleting. After each step it compares the in-memory table with a count read straight from the
// demo database.
void TestCadastroFinanceiroGui::registers() {
    QFETCH(int, registro);
    QFETCH(QString, tabela);
    QFETCH(QString, inativo);
    QVERIFY2(!inativo.isEmpty(), "a register whose table's demo rows the test does not know");
    auto janela = NovoCadastroFinanceiro(Cadastros()[registro]);
    janela->show();
    TMemoryTable* linhas =
        Controle<TMemoryTable>(janela.get(), DescritorDoCadastro(janela.get()).tabelaMem);
    // Comparing the database's full count with the in-memory record count shows the register lists
    // inactive rows too, not only active ones.
    const int total = demo->scalar("select count(*) from " + tabela).toInt();
    QCOMPARE(linhas->recordCount(), total);
    // locate moves the current record, so the field read on the next line is the inactive row's.
    QVERIFY(linhas->locate("descricao", inativo));
    QVERIFY(!linhas->field("ativo").asBoolean());

    // Added: a name no demo row has, with what the register asks for besides.
    const QString nome = "Novo " + tabela;
    Controle<QLineEdit>(janela.get(), "edtDescricao")->setText(nome);
    // Bank, agency and number boxes exist only on some registers, such as the accounts one.
    // findChild gives null elsewhere, so those registers are left untouched.
    for (const char* caixa : {"edtBanco", "edtAgencia", "edtNumero"})
        if (auto* box = janela->findChild<QLineEdit*>(caixa))
            box->setText("9");
    Controle<QPushButton>(janela.get(), DescritorDoCadastro(janela.get()).botaoAdicionar)->click();
    // No message dialog means the add was accepted rather than refused for a missing field.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {});
    QCOMPARE(linhas->recordCount(), total + 1);

    // Edited in the grid and saved by moving to another row.
    auto* grade = Controle<QTableView>(janela.get(), DescritorDoCadastro(janela.get()).grade);
    QVERIFY(linhas->locate("descricao", nome));
    // recNo is used as the grid row, so this relies on the grid showing the records in table
    // order.
    const int linha = linhas->recNo();
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    QVERIFY(modelo->setData(modelo->index(linha, modelo->columnOf("descricao")), nome + " 2"));
    // Moving the current index to another row is what commits the edit. Row 0 moves to row 1 and
    // any other row moves to row 0. For example, with linha 5 the index goes to row 0, and with
    // linha 0 it goes to row 1.
    grade->setCurrentIndex(modelo->index(linha == 0 ? 1 : 0, 0));
    // scalar returns text, so exactly one saved row compares equal to "1".
    QCOMPARE(demo->scalar("select count(*) from " + tabela + " where descricao = '" + nome + " 2'"),
             "1");

    // Deleted after the question.
    QVERIFY(linhas->locate("descricao", nome + " 2"));
    // Answers yes in advance to the confirmation question the delete action asks.
    Dialogs::setNextAnswer(true);
    Clicar(grade, linhas->recNo(), "Apagar");
    QCOMPARE(linhas->recordCount(), total);
    // The database count back at total shows the delete reached the back end, not only the
    // in-memory table.
    QCOMPARE(demo->scalar("select count(*) from " + tabela), QString::number(total));
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), {});
    Dialogs::takeShown();
}

// Opens the surgery types, picks "Pterígio" and opens its materials dialog through the grid
// action. The dialog is modal, so the work inside it runs in the OnNextModal callback, and its
// findings are carried out in aberta and materiais for checking after Clicar returns.
void TestCadastroFinanceiroGui::surgeryTypeKeepsItsMaterials() {
    TfrmCirurgiasRealizadas tipos;
    tipos.show();
    auto* linhasDosTipos = Controle<TMemoryTable>(&tipos, "mCirurgiasTaxas");
    QVERIFY(linhasDosTipos->locate("descricao", "Pterígio"));
    TfrmTipoCirurgiaProdutos* aberta = nullptr;
    QStringList materiais;
    // The callback runs when the next TfrmTipoCirurgiaProdutos is shown. A QCOMPARE failing inside
    // it returns only from the lambda, which is why aberta and materiais are checked again
    // outside.
    OnNextModal<TfrmTipoCirurgiaProdutos>([&](TfrmTipoCirurgiaProdutos* janela) {
        aberta = janela;
        // Read before the add, so it holds only the two materials the demo gives this type.
        materiais =
            Column(Controle<TMemoryTable>(janela, "mTipoCirurgiaProduto"), "produto_descricao");
        QCOMPARE(Controle<QLineEdit>(janela, "edtCirurgia")->text(), "Pterígio");

        // A product added with its quantity.
        auto* produtos = Controle<QComboBox>(janela, "cbProdutos");
        produtos->setCurrentText("Midazolam 5 mg/ml");
        // Choosing a product fills its specification box from the product, before any quantity is
        // given.
        QCOMPARE(Controle<QLineEdit>(janela, "edtEspecificacoesProduto")->text(),
                 "ampola(s), 3 ml");
        Controle<QDoubleSpinBox>(janela, "edtConteudo")->setValue(2.5);
        Controle<QPushButton>(janela, "btnAdicionarProcedimentos")->click();
        // The two demo materials plus the one just added makes 3.
        QCOMPARE(Controle<TMemoryTable>(janela, "mTipoCirurgiaProduto")->recordCount(), 3);
        // The product box is emptied after the add, ready for the next product.
        QVERIFY(produtos->currentText().isEmpty());

        // Its quantity changed and saved with "Fechar".
        TMemoryTable* linhas = Controle<TMemoryTable>(janela, "mTipoCirurgiaProduto");
        QVERIFY(linhas->locate("produto_descricao", "Midazolam 5 mg/ml"));
        auto* grade = Controle<QTableView>(janela, "dbProdutos");
        TMemoryTableModel* modelo = ModeloDaGrade(grade);
        QVERIFY(
            modelo->setData(modelo->index(linhas->recNo(), modelo->columnOf("quantidade")), "1,5"));
        Controle<QPushButton>(janela, "btnFechar")->click();
    });
    Clicar(Controle<QTableView>(&tipos, "dbCirurgiasTaxas"), linhasDosTipos->recNo(),
           "Adicionar materiais");
    // Non-null only if the materials dialog actually opened and ran the callback.
    QVERIFY(aberta);
    QCOMPARE(materiais,
             QStringList({"Colírio anestésico proximetacaína 0,5%", "Fio de nylon 10-0"}));
    QCOMPARE(demo->scalar("select quantidade from tipo_cirurgia_produtos m join produtos p on "
                          "p.id = m.produto_id where p.descricao = 'Midazolam 5 mg/ml'"),
             "1.50");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {});
}

// A payment type's fee typed into its cell (keys, then "Salvar") is stored as typed, or refused
// on screen with the stored value kept and nothing sent.
void TestCadastroFinanceiroGui::typedFeesAreStored_data() {
    // The text typed into the Pix row's first percentage-fee cell.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("guardado"); // empty: what was stored stays
    // The message expected right after typing. An empty value means none is expected.
    QTest::addColumn<QString>("mensagem");
    // The stored value comes back with two decimals: "2.5" gives "2.50" and "1,75" gives "1.75".
    QTest::newRow("keypad point") << "2.5"
                                  << "2.50"
                                  << "";
    QTest::newRow("comma") << "1,75"
                           << "1.75"
                           << "";
    QTest::newRow("letters") << "abc"
                             << ""
                             << "Valor inválido: abc";
    QTest::newRow("two commas") << "1,2,3"
                                << ""
                                << "Valor inválido: 1,2,3";
    QTest::newRow("emptied") << ""
                             << ""
                             << "Valor inválido: ";
}

void TestCadastroFinanceiroGui::typedFeesAreStored() {
    QFETCH(QString, texto);
    QFETCH(QString, guardado);
    QFETCH(QString, mensagem);
    // Read before the window opens, so the rows that are refused can compare against the stored
    // value.
    const QString consulta = "select taxa01_percentual from tipo_pagamento where descricao = 'Pix'";
    const QString antes = demo->scalar(consulta);
    TfrmCadastroTiposDePagamentos janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    TMemoryTable* linhas = Controle<TMemoryTable>(&janela, DescritorDoCadastro(&janela).tabelaMem);
    QVERIFY(linhas->locate("descricao", "Pix"));
    const int linha = linhas->recNo();
    auto* grade = Controle<QTableView>(&janela, DescritorDoCadastro(&janela).grade);
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    // A refused text is reported as it is typed, before "Salvar" is clicked, which is why the
    // messages are checked here.
    DigitarNaCelula(grade, linha, modelo->columnOf("taxa01_percentual"), texto);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             mensagem.isEmpty() ? QList<QString>() : QList<QString>{mensagem});
    Clicar(grade, linha, "Salvar");
    // For "letters", guardado is empty, so the value must still equal antes after "Salvar".
    QCOMPARE(demo->scalar(consulta), guardado.isEmpty() ? antes : guardado);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), {});
    Dialogs::takeShown();
}

// A second "Pix" could never be chosen by name, and a type the payments name cannot go: both
// are refused with the register's messages, and the rows stay as they were.
void TestCadastroFinanceiroGui::repeatedNamesAndRowsInUseAreKept() {
    TfrmCadastroTiposDePagamentos janela;
    janela.show();
    TMemoryTable* linhas = Controle<TMemoryTable>(&janela, DescritorDoCadastro(&janela).tabelaMem);
    const int total = linhas->recordCount();
    // "pix" in lowercase against the existing "Pix" is still refused as already existing. The
    // count below uses lower() so a stored second spelling would show as 2.
    QTest::keyClicks(Controle<QLineEdit>(&janela, "edtDescricao"), "pix");
    Controle<QPushButton>(&janela, DescritorDoCadastro(&janela).botaoAdicionar)->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             {"Erro ao adicionar tipo de pagamento.\nNão é possível inserir o dado porque ele já "
              "existe no sistema."});
    QCOMPARE(demo->scalar("select count(*) from tipo_pagamento where lower(descricao) = 'pix'"),
             "1");
    Dialogs::takeShown();

    // "Convênio" is named by payments, so the delete is refused even though the question is
    // answered yes.
    QVERIFY(linhas->locate("descricao", "Convênio"));
    Dialogs::setNextAnswer(true);
    Clicar(Controle<QTableView>(&janela, DescritorDoCadastro(&janela).grade), linhas->recNo(),
           "Apagar");
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             {"Não foi possível apagar.\nNão é possível apagar o registro porque há dados "
              "associados a ele. Veja se existe a opção para inativá-lo."});
    QCOMPARE(linhas->recordCount(), total);
    QVERIFY(linhas->locate("descricao", "Convênio"));
    QCOMPARE(demo->scalar("select count(*) from tipo_pagamento where descricao = 'Convênio'"), "1");
    Dialogs::takeShown();
}

// Blanks typed as a payment type's name, in the entry box or over a row's name, are no name: the
// register's message, and nothing is stored.
void TestCadastroFinanceiroGui::aBlankNameIsNoName() {
    // Clears dialogs left from earlier tests so only this test's messages are compared.
    Dialogs::takeShown();
    // btrim makes names made only of blanks count as empty, whichever way they were stored.
    const QString brancos = "select count(*) from tipo_pagamento where btrim(descricao) = ''";
    TfrmCadastroTiposDePagamentos janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    DigitarNaCaixa(Controle<QLineEdit>(&janela, "edtDescricao"), "   ");
    QTest::mouseClick(Controle<QPushButton>(&janela, DescritorDoCadastro(&janela).botaoAdicionar),
                      Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {"Favor inserir o tipo de pagamento."});
    Dialogs::takeShown();

    TMemoryTable* linhas = Controle<TMemoryTable>(&janela, DescritorDoCadastro(&janela).tabelaMem);
    QVERIFY(linhas->locate("descricao", "Pix"));
    const int linha = linhas->recNo();
    auto* grade = Controle<QTableView>(&janela, DescritorDoCadastro(&janela).grade);
    DigitarNaCelula(grade, linha, ModeloDaGrade(grade)->columnOf("descricao"), "  ");
    Clicar(grade, linha, "Salvar");
    // Said when the row is left and again at "Salvar", the row waiting for a name.
    const QList<QString> ditas = ShownTexts(Dialogs::Kind::Message);
    QVERIFY(!ditas.isEmpty());
    for (const QString& dita : ditas)
        QCOMPARE(dita, "Favor inserir o tipo de pagamento.");
    QCOMPARE(demo->scalar(brancos), "0");
    // Pix's name was not overwritten by the blanks.
    QCOMPARE(demo->scalar("select count(*) from tipo_pagamento where descricao = 'Pix'"), "1");
    QCOMPARE(UnreadNotices(), {});
}

// A fee beyond what its column holds, or of a sign it takes none of, is refused by the box as it
// is left by the click on "Adicionar": said on screen, the click does nothing, nothing is sent
// (no login either, which the back end's refusal of such a value once opened) and nothing stored.
void TestCadastroFinanceiroGui::aValueBeyondItsColumnIsRefusedOnScreen_data() {
    // The objectName of the spin box the value is typed into.
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("a fee too large") << "edtTaxa02Valor"
                                     << "99999999999"
                                     << "Valor fora do limite: 99999999999";
    QTest::newRow("a tax of 150%") << "edtImpostosPercentual"
                                   << "150"
                                   << "Valor fora do limite: 150";
    QTest::newRow("a negative fee") << "edtTaxa03Valor"
                                    << "-5"
                                    << "Valor inválido: -5";
}

void TestCadastroFinanceiroGui::aValueBeyondItsColumnIsRefusedOnScreen() {
    QFETCH(QString, caixa);
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    Dialogs::takeShown();
    // Counts calls to the relogin handler. It stays 0 when nothing was sent to the back end.
    int logins = 0;
    SetReloginHandler([&logins] { ++logins; });
    TfrmCadastroTiposDePagamentos janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    DigitarNaCaixa(Controle<QLineEdit>(&janela, "edtDescricao"), "Taxa fora do limite");
    auto* numero = Controle<QDoubleSpinBox>(&janela, caixa.toUtf8().constData());
    DigitarNaCaixa(numero, texto);
    auto* adicionar = Controle<QPushButton>(&janela, DescritorDoCadastro(&janela).botaoAdicionar);
    QTest::mouseClick(adicionar, Qt::LeftButton);

    QCOMPARE(logins, 0);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {mensagem});
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), {});
    // The refused box falls back to 0 rather than keeping a clipped value.
    QCOMPARE(numero->value(), 0.0);
    QCOMPARE(
        demo->scalar("select count(*) from tipo_pagamento where descricao = 'Taxa fora do limite'"),
        "0");
    // The handler captures the local logins by reference, so it is cleared before that variable
    // goes out of scope.
    SetReloginHandler({});
    Dialogs::takeShown();
}

// An account's kind, picked from its list as a clerk does, is stored and shown when the register
// opens again, and changed in its cell; an account registered before accounts had a kind keeps
// none when its name is saved.
void TestCadastroFinanceiroGui::anAccountKeepsItsKind() {
    Dialogs::takeShown();
    const QString nome =
        "Banco Cooperativo Sicredi - poupanca da clinica de olhos e centro cirurgico";
    // coalesce turns a null kind into "-", so the last check can tell "no kind" apart from an
    // empty text.
    const auto tipoDe = [this](const QString& descricao) {
        return demo->scalar(
            "select coalesce(tipo, '-') from contas_recebimento where descricao = '" + descricao +
            "'");
    };
    {
        TfrmContasRecebimento janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        auto* tipo = Controle<QComboBox>(&janela, "cbTipo");
        // A new account starts with the first kind in the list.
        QCOMPARE(tipo->currentText(), "Conta corrente");
        DigitarNaCaixa(Controle<QLineEdit>(&janela, "edtDescricao"), nome);
        DigitarNaCaixa(Controle<QLineEdit>(&janela, "edtBanco"), "748");
        DigitarNaCaixa(Controle<QLineEdit>(&janela, "edtAgencia"), "0101");
        DigitarNaCaixa(Controle<QLineEdit>(&janela, "edtNumero"), "99887-1");
        tipo->setFocus();
        // Down moves the box from "Conta corrente" to the next kind, "Poupança".
        QTest::keyClick(tipo, Qt::Key_Down);
        QCOMPARE(tipo->currentText(), "Poupança");
        QTest::mouseClick(Controle<QPushButton>(&janela, "btnAdicionar1"), Qt::LeftButton);
        QCOMPARE(ShownTexts(Dialogs::Kind::Message), {});
        QCOMPARE(tipoDe(nome), "Poupança");
        // The next account starts as a checking account again.
        QCOMPARE(tipo->currentText(), "Conta corrente");
    }

    {
        TfrmContasRecebimento janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        auto* grade = Controle<QTableView>(&janela, "dbContasRecebimento");
        // A negative result means the new account is not listed.
        const int linha = LinhaDaGrade(grade, "descricao", nome);
        QVERIFY(linha >= 0);
        const int coluna = ColunaDaGrade(grade, "tipo");
        QCOMPARE(grade->model()->index(linha, coluna).data().toString(), "Poupança");
        // Typing "Inv" into the kind cell selects "Investimentos", as the stored value checked
        // after saving shows.
        DigitarNaCelula(grade, linha, coluna, "Inv");
        // Clicking the row's salvar column is what sends the edited kind to the back end.
        ClicarComOMouse(grade, linha, ColunaDaGrade(grade, "salvar"));
        QCOMPARE(tipoDe(nome), "Investimentos");
    }

    // Setting the kind to null stands for an account saved before accounts had a kind.
    QVERIFY(
        demo->exec("update contas_recebimento set tipo = null where descricao = '" + nome + "'"));
    TfrmContasRecebimento janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    auto* grade = Controle<QTableView>(&janela, "dbContasRecebimento");
    const int linha = LinhaDaGrade(grade, "descricao", nome);
    DigitarNaCelula(grade, linha, ColunaDaGrade(grade, "descricao"), nome + " 2");
    ClicarComOMouse(grade, linha, ColunaDaGrade(grade, "salvar"));
    // Saving only the name leaves the kind null, read back as "-", instead of filling in the
    // default kind.
    QCOMPARE(tipoDe(nome + " 2"), "-");
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), {});
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {});
    // Removes the row this test added, leaving contas_recebimento with the rows it had before the
    // test.
    QVERIFY(demo->exec("delete from contas_recebimento where descricao = '" + nome + " 2'"));
}

VESMA_TEST_MAIN(TestCadastroFinanceiroGui)

} // namespace tst_cadastrofinanceiro

#include "tst_cadastrofinanceiro.moc"
