// The bank statement against the demo clinic, as the finance staff works it: today's lines with
// their totals, the filters, a line classified and deleted, the demo OFX file imported twice
// (its lines stored once, their classification and version kept), one account's two exports, a
// re-import under a line another desk has listed, one line in two accounts of a bank, a
// bank code written with a leading zero, a file of several statements, a damaged file that
// stores nothing, and the printout in the order of the screen.
#include "componentes/combocheckbox.h"
#include "componentes/novagrade.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/report/report.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/demobackend.h"
#include "support/pdf.h"
#include "support/programadetestes.h"
#include "support/reportfolder.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/financeiro/frmextrato.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <tuple>

namespace tst_frmextrato {

namespace {

using Janela = std::unique_ptr<TfrmExtrato>;

// The demo statement file, whose 12 November lines all belong to account 12345-6 of bank 341.
const QString Demo = QStringLiteral(VESMA_SOURCE_DIR "/backend/seed/extrato-demo.ofx");
const QString Ofx = QStringLiteral(VESMA_SOURCE_DIR "/tests/unit/ofx/");

// A statement of one tariff of bank 341, of the account given.
QByteArray TarifaDaConta(const QByteArray& conta) {
    // The one line has a fixed FITID, date and amount, so the same identifier comes in whatever
    // account is passed. mesmaLinhaEmDuasContasDoBanco relies on that, and poupancaNaoCadastrada
    // adds a savings type to it.
    return "OFXHEADER:100\nCHARSET:1252\n\n<OFX>\n<STMTRS>\n<BANKID>341\n<ACCTID>" + conta +
           "\n<DTSTART>20261001\n<DTEND>20261031\n<STMTTRN>\n<TRNTYPE>DEBIT\n"
           "<DTPOSTED>20261005\n<TRNAMT>-68.00\n<FITID>2026100516800\n<MEMO>TARIFA PACOTE\n"
           "</STMTTRN>\n</STMTRS>\n</OFX>\n";
}

TMemoryTable* Tabela(const Janela& janela) {
    return Controle<TMemoryTable>(janela, "mExtrato");
}

// Reads the field from every record of the screen's memory table, in the table's current order.
QStringList Coluna(const Janela& janela, const QString& campo) {
    QStringList valores;
    for (int r = 0; r < Tabela(janela)->recordCount(); ++r)
        valores << Tabela(janela)->record(r).asString(campo);
    return valores;
}

// setCurrentIndex alone does not emit activated, which Qt sends only on user choice; the signal is
// emitted by hand so the screen reacts as to a pick. A text not in the list fails the test instead
// of selecting index -1.
void Escolher(QComboBox* lista, const QString& texto) {
    const int index = lista->findText(texto);
    QVERIFY2(index >= 0, qPrintable(texto));
    lista->setCurrentIndex(index);
    Q_EMIT lista->activated(index);
}

// Queues the file the chooser will return and a Yes for the first question, then presses import.
// Further questions take the answers queued after these, or none.
void Importar(const Janela& janela, const QString& arquivo) {
    Dialogs::setNextFileName(arquivo);
    Dialogs::setNextAnswer(true);
    Controle<QPushButton>(janela, "btnImportarExtrato")->click();
}

// Each text the waiting panel is drawn with, once for a run of paints of one text.
class TextosDoAguarde : public QObject {
public:
    // The filter stays installed for the label's whole life, so the object must not outlive the
    // panel it watches.
    explicit TextosDoAguarde(QLabel* painel) { painel->installEventFilter(this); }
    QStringList textos;

protected:
    // Records the label's text at each paint and skips a text equal to the last one recorded. It
    // returns false, so the paint itself still happens.
    bool eventFilter(QObject* objeto, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QString texto = static_cast<QLabel*>(objeto)->text();
            if (textos.isEmpty() || textos.last() != texto)
                textos << texto;
        }
        return false;
    }
};

} // namespace

class TestFrmExtratoGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void hojeComRodapes();
    void vinteLinhasDeUmaConta();
    void filtros();
    void classificarEApagar();
    void importarArquivoDeDemonstracaoDuasVezes();
    void duasExportacoesDaMesmaConta();
    void duasFormasDeExportacaoDoMes();
    void poupancaNaoCadastrada();
    void correnteEPoupancaDeUmNumero();
    void reimportacaoNaoTocaALinhaDeOutraMesa();
    void mesmaLinhaEmDuasContasDoBanco();
    void bancoComZeroAEsquerda();
    void variosExtratosNumArquivo();
    void arquivoTruncadoNaoGravaNada();
    void impressaoNaOrdemDaTela();

private:
    QString gravar(const QString& nome, const QByteArray& conteudo);
    // Counts every statement line of the demo back end, across all accounts.
    QString quantasLinhas() const { return demo->scalar("select count(*) from extrato"); }
    std::unique_ptr<DemoBackend> demo;
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<ReportFolder> modelos;
    // Files written by gravar live here and are removed with the test object.
    QTemporaryDir pasta;
};

void TestFrmExtratoGui::initTestCase() {
    demo = std::make_unique<DemoBackend>();
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    fixture = std::make_unique<StandInFixture>(*demo, "admin");
    QVERIFY(fixture->entrar());
    TReport::setTestMode(true);
    modelos = std::make_unique<ReportFolder>();
    QFile modelo(QStringLiteral(VESMA_SOURCE_DIR "/relatorios/extrato.lrf"));
    QVERIFY(modelo.open(QIODevice::ReadOnly));
    modelos->write("extrato.lrf", modelo.readAll());
}

void TestFrmExtratoGui::cleanupTestCase() {
    modelos.reset();
    fixture.reset();
    demo.reset();
}

// Reads the unread notices before clearing the shown dialogs, so a notice left by any test fails
// that test. The clearing also keeps one test's dialogs from reaching the next.
void TestFrmExtratoGui::cleanup() {
    const QList<QString> naoLidos = UnreadNotices();
    Dialogs::takeShown();
    QCOMPARE(naoLidos, QList<QString>());
}

void TestFrmExtratoGui::hojeComRodapes() {
    Janela janela = std::make_unique<TfrmExtrato>();
    // The demo clinic's five lines of today, whose amounts total -4.149,85 in the screen's format.
    QCOMPARE(Tabela(janela)->recordCount(), 5);
    QCOMPARE(Controle<QLabel>(janela, "lblRodapeBanco")->text(), "5");
    QCOMPARE(Controle<QLabel>(janela, "lblRodapeValor")->text(), "-4.149,85");
}

// The tests' back end answers a read at most 7 rows, as a hosted project answers its "max rows":
// an account's 20 lines of the day are all shown, and so is their total; the waiting panel
// follows the pages meanwhile.
void TestFrmExtratoGui::vinteLinhasDeUmaConta() {
    // A fresh account holds the 20 lines, so the filter below lists only them, with amounts 1 to
    // 20.
    QVERIFY(demo->exec("insert into contas_recebimento (descricao, banco, agencia, numero) "
                       "values ('Caixa - vinte', '104', '0001', '20202-0')"));
    QVERIFY(
        demo->exec("insert into extrato (conta_id, banco, agencia, numero, data, descricao, valor, "
                   "fitid) select (select id from contas_recebimento where descricao = "
                   "'Caixa - vinte'), '104', '0001', '20202-0', current_date, 'LINHA ' || n, n, "
                   "'VINTE-' || n from generate_series(1, 20) n"));
    {
        Janela janela = std::make_unique<TfrmExtrato>();
        janela->show();
        auto* aguarde = Controle<QLabel>(janela, "PanelAguarde");
        // Installed before the account is chosen, so every text drawn while its pages load is
        // recorded.
        const TextosDoAguarde desenhados(aguarde);
        Escolher(Controle<QComboBox>(janela, "cbContasBancarias"), "Caixa - vinte-20202-0");
        // A list of many pages says how far it has come, from the reading to the loading.
        QVERIFY2(desenhados.textos.size() >= 3, qPrintable(desenhados.textos.join('|')));
        int antes = -1;
        for (const QString& texto : desenhados.textos) {
            QVERIFY2(texto.startsWith("Carregando o extrato..."), qPrintable(texto));
            // The prefix "Carregando o extrato..." has 23 characters; mid(23) keeps the number and
            // "%", and chopped(1) drops the "%". For example "Carregando o extrato...42%" gives
            // 42, which must exceed the previous text's number.
            const int feito = texto.mid(23).chopped(1).toInt();
            QVERIFY2(feito > antes, qPrintable(desenhados.textos.join('|')));
            antes = feito;
        }
        QCOMPARE(desenhados.textos.last(), "Carregando o extrato...100%");
        QVERIFY(!aguarde->isVisible());
        QStringList linhas = Coluna(janela, "descricao");
        linhas.sort();
        QStringList esperadas;
        for (int n = 1; n <= 20; ++n)
            esperadas << QString("LINHA %1").arg(n);
        esperadas.sort();
        QCOMPARE(linhas, esperadas);
        QCOMPARE(Controle<QLabel>(janela, "lblRodapeBanco")->text(), "20");
        // The amounts 1 to 20 sum to 210, shown as "210,00", though no single read returned more
        // than 7 rows.
        QCOMPARE(Controle<QLabel>(janela, "lblRodapeValor")->text(), "210,00");
    }
    // The account and its lines are removed so the other tests' counts of today and of the whole
    // table are not changed.
    QVERIFY(demo->exec("delete from extrato where fitid like 'VINTE-%'"));
    QVERIFY(demo->exec("delete from contas_recebimento where numero = '20202-0'"));
}

void TestFrmExtratoGui::filtros() {
    Janela janela = std::make_unique<TfrmExtrato>();
    // The demo account's three lines of today; the following filters cut them down in turn.
    Escolher(Controle<QComboBox>(janela, "cbContasBancarias"), "Itaú - conta clínica-12345-6");
    QCOMPARE(Tabela(janela)->recordCount(), 3);
    Escolher(Controle<QComboBox>(janela, "cbCreditoDebito"), "Débito");
    QCOMPARE(Tabela(janela)->recordCount(), 2);
    auto* tipos = Controle<TComboCheckBox>(janela, "ckFiltroTipoDeDespesa");
    // Ticked and unticked by a click of the mouse, as the staff filter.
    TicarComOMouse(tipos, tipos->findText("Aluguel"));
    QCOMPARE(Coluna(janela, "descricao"), QStringList{"CHEQUE COMPENSADO"});
    // Unticking the same entry clears the expense-type filter before the condominium filter is
    // tried alone.
    TicarComOMouse(tipos, tipos->findText("Aluguel"));
    tipos->hidePopup();
    Escolher(Controle<QComboBox>(janela, "cbCondominio"), "Não");
    QCOMPARE(Coluna(janela, "descricao"), QStringList{"TARIFA PACOTE SERVIÇOS"});
}

// Classifies one demo line through the grid model, reloads the list and finds the values stored.
// It then deletes the line after the confirmation, leaving 4 of today's 5.
void TestFrmExtratoGui::classificarEApagar() {
    Janela janela = std::make_unique<TfrmExtrato>();
    TMemoryTable* tabela = Tabela(janela);
    QVERIFY(tabela->locate("descricao", "TED RECEBIDA UNIMED"));
    TMemoryTableModel* modelo = ModeloDaGrade(Controle<QTableView>(janela, "gridExtrato"));
    const int linha = tabela->recNo();
    QVERIFY(modelo->setData(modelo->index(linha, modelo->columnOf("obs")), "Repasse de outubro"));
    QVERIFY(modelo->setData(modelo->index(linha, modelo->columnOf("tipo_de_despesa")), "Salários"));
    // Leaves the edited record, the first one or else the last, before the reload, so the values
    // found afterwards come from what was stored.
    tabela->first();
    if (tabela->recNo() == linha)
        tabela->last();
    Controle<QPushButton>(janela, "btnProcurar")->click();
    QVERIFY(tabela->locate("descricao", "TED RECEBIDA UNIMED"));
    QCOMPARE(tabela->field("obs").asString(), "Repasse de outubro");
    QCOMPARE(tabela->field("tipo_de_despesa").asString(), "Salários");

    Dialogs::setNextAnswer(true);
    // Fires the delete action of the located line's "apagar" cell; the queued Yes answers the
    // confirmation shown next.
    QVERIFY(modelo->triggerAction(modelo->index(tabela->recNo(), modelo->columnOf("apagar"))));
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), {"Deseja apagar o lançamento do extrato?"});
    Controle<QPushButton>(janela, "btnProcurar")->click();
    QVERIFY(!Coluna(janela, "descricao").contains("TED RECEBIDA UNIMED"));
    QCOMPARE(tabela->recordCount(), 4);
}

void TestFrmExtratoGui::importarArquivoDeDemonstracaoDuasVezes() {
    Janela janela = std::make_unique<TfrmExtrato>();
    // Kept as text and compared as numbers, since other tests may have stored lines before this
    // one.
    const QString antes = quantasLinhas();
    Importar(janela, Demo);
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             {"Deseja importar o extrato bancário da conta 12345-6, do banco 341?"});
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Extrato importado com sucesso!\nConta 12345-6 (banco 341): 12 lançamentos novos; 0 "
              "já estavam no extrato."});
    QCOMPARE(Controle<QDateEdit>(janela, "dtInicio")->date(), QDate(2026, 11, 1));
    QCOMPARE(Controle<QDateEdit>(janela, "dtFinal")->date(), QDate(2026, 12, 3));
    // The import adds exactly the file's 12 lines to the table.
    QCOMPARE(quantasLinhas().toInt(), antes.toInt() + 12);
    const QString novembro = "select count(*) from extrato where fitid like '202611%'";
    QCOMPARE(demo->scalar(novembro), "12");
    TMemoryTable* tabela = Tabela(janela);
    QVERIFY(tabela->locate("descricao", "PAGTO ELETRÔNICO ENERGIA ELÉTRICA"));
    // A line whose file gives no check number has an empty document; the cheque line's keeps
    // "000871", and its -4800,00 is held as -480000 cents.
    QCOMPARE(tabela->field("documento").asString(), "");
    QVERIFY(tabela->locate("descricao", "CHEQUE COMPENSADO ALUGUEL"));
    QCOMPARE(tabela->field("documento").asString(), "000871");
    QCOMPARE(tabela->field("valor").asCents(), -480000);

    // Classified in between, imported again: nothing added or changed, the classification and
    // every line's version as they were.
    TMemoryTableModel* modelo = ModeloDaGrade(Controle<QTableView>(janela, "gridExtrato"));
    QVERIFY(modelo->setData(modelo->index(tabela->recNo(), modelo->columnOf("tipo_de_despesa")),
                            "Aluguel"));
    // Posted and the dialogs cleared, so the second import's message is the only one read below.
    QVERIFY(tabela->post());
    Dialogs::takeShown();
    // Each November line's id and version joined in id order. An equal string after the second
    // import means no line was rewritten, not even its version raised.
    const QString versoes = "select string_agg(id || ':' || versao, ',' order by id) from extrato "
                            "where fitid like '202611%'";
    const QString antesDaSegunda = demo->scalar(versoes);
    Importar(janela, Demo);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Extrato importado com sucesso!\nConta 12345-6 (banco 341): 0 lançamentos novos; 12 "
              "já estavam no extrato."});
    QCOMPARE(demo->scalar(novembro), "12");
    QCOMPARE(demo->scalar(versoes), antesDaSegunda);
    QVERIFY(tabela->locate("descricao", "CHEQUE COMPENSADO ALUGUEL"));
    QCOMPARE(tabela->field("tipo_de_despesa").asString(), "Aluguel");
}

// Banco do Brasil exports one account in two forms: bank "1" without a branch, in
// Windows-1252, and bank "001" with the branch's check digit, in UTF-8 and its own spacing.
// Imported in turn, the days both hold are stored once and the month sums as the bank's.
void TestFrmExtratoGui::duasExportacoesDaMesmaConta() {
    // Each line has the same layout in both files; only the date format, the FITID and the memo
    // differ.
    const auto linha = [](const QByteArray& data, const QByteArray& valor, const QByteArray& fitid,
                          const QByteArray& memo) {
        return "<STMTTRN>\n<TRNTYPE>OTHER\n<DTPOSTED>" + data + "\n<TRNAMT>" + valor + "\n<FITID>" +
               fitid + "\n<MEMO>" + memo + "\n</STMTTRN>\n";
    };
    const QByteArray primeira =
        "OFXHEADER:100\nENCODING:USASCII\nCHARSET:1252\n\n<OFX>\n<STMTRS>\n<BANKID>1\n"
        "<ACCTID>56789-0\n<DTSTART>20250901\n<DTEND>20250910\n" +
        linha("20250903", "-54.90", "A1", "TARIFA PACOTE SERVI\xC7OS") +
        linha("20250905", "350.00", "A2", "PIX RECEBIDO JO\xC3O") +
        linha("20250908", "-1000.00", "A3", "TED ENVIADA") +
        linha("20250910", "-10.00", "A4", "TARIFA TED") + "</STMTRS>\n</OFX>\n";
    const QByteArray segunda =
        "OFXHEADER:100\nENCODING:UTF-8\n\n<OFX>\n<STMTRS>\n<BANKID>001\n<BRANCHID>1234-5\n"
        "<ACCTID>56789-0\n<DTSTART>20250905120000[-3:BRT]\n<DTEND>20250915120000[-3:BRT]\n" +
        linha("20250905100000[-3:BRT]", "350.00", "A2", "Pix recebido  João") +
        linha("20250908100000[-3:BRT]", "-1000.00", "A3", "TED ENVIADA") +
        linha("20250910100000[-3:BRT]", "-10.00", "A4", "<![CDATA[TARIFA  TED ]]>") +
        linha("20250912100000[-3:BRT]", "-250.00", "A5", "BOLETO ÓTICA") +
        linha("20250915100000[-3:BRT]", "200.00", "A6", "PIX RECEBIDO MARIA") +
        "</STMTRS>\n</OFX>\n";
    Janela janela = std::make_unique<TfrmExtrato>();
    Importar(janela, gravar("bb-sem-agencia.ofx", primeira));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Extrato importado com sucesso!\nConta 56789-0 (banco 001): 4 lançamentos novos; 0 "
              "já estavam no extrato."});
    Dialogs::takeShown();
    // A2, A3 and A4 are in both files and are found again; A5 and A6 are new, giving 2 new and 3
    // already stored.
    Importar(janela, gravar("bb-com-agencia.ofx", segunda));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Extrato importado com sucesso!\nConta 56789-0 (banco 001): 2 lançamentos novos; 3 "
              "já estavam no extrato."});
    const QString setembro = "from extrato where numero = '56789-0' and data between "
                             "'2025-09-01' and '2025-09-30'";
    // Every line, A1 included though its file had bank "1" and no branch, reads bank 001 and
    // branch 1234.
    QCOMPARE(demo->scalar("select string_agg(fitid || ' ' || banco || ' ' || agencia, ',' "
                          "order by fitid) " +
                          setembro),
             "A1 001 1234,A2 001 1234,A3 001 1234,A4 001 1234,A5 001 1234,A6 001 1234");
    // -54,90 + 350,00 - 1000,00 - 10,00 - 250,00 + 200,00 = -764,90, with no line counted twice.
    QCOMPARE(demo->scalar("select sum(valor) " + setembro), "-764.90");
    // The texts as first stored.
    QCOMPARE(
        demo->scalar("select string_agg(descricao, '|' order by fitid) " + setembro).split('|'),
        QStringList({"TARIFA PACOTE SERVIÇOS", "PIX RECEBIDO JOÃO", "TED ENVIADA", "TARIFA TED",
                     "BOLETO ÓTICA", "PIX RECEBIDO MARIA"}));
    // The second statement's days on screen.
    QCOMPARE(Controle<QDateEdit>(janela, "dtInicio")->date(), QDate(2025, 9, 5));
    // The second statement runs from the 5th to the 15th; the end shown is three days later, the
    // 18th.
    QCOMPARE(Controle<QDateEdit>(janela, "dtFinal")->date(), QDate(2025, 9, 18));
}

// A bank's two export forms of a month: the full memo with FITIDs, then the 32-character NAME
// with the check number and the same FITIDs, and a line without FITID written with "-" for
// "—". Imported in turn, the second asks once whether to store its look-alikes; "Não" keeps the
// month's sum the bank's.
void TestFrmExtratoGui::duasFormasDeExportacaoDoMes() {
    // Every line is dated March 2024; the day and the tags after the amount vary.
    const auto linha = [](const QByteArray& dia, const QByteArray& valor, const QByteArray& resto) {
        return "<STMTTRN>\n<TRNTYPE>OTHER\n<DTPOSTED>202403" + dia + "\n<TRNAMT>" + valor + "\n" +
               resto + "\n</STMTTRN>\n";
    };
    const QByteArray cabecalho = "OFXHEADER:100\nCHARSET:1252\n\n<OFX>\n<STMTRS>\n<BANKID>341\n"
                                 "<ACCTID>12345-6\n<DTSTART>20240301\n<DTEND>20240331\n";
    const QByteArray completa =
        cabecalho +
        linha("04", "-1520.35", "<FITID>M1\n<MEMO>PAGAMENTO DE BOLETO MATERIAIS CIRURGICOS LTDA") +
        linha("11", "-54.90", "<FITID>M2\n<MEMO>TARIFA PACOTE SERVICOS") +
        linha("18", "350.00", "<MEMO>PIX RECEBIDO \x97 CONSULTA") + "</STMTRS>\n</OFX>\n";
    const QByteArray curta =
        cabecalho +
        linha("04", "-1520.35",
              "<FITID>M1\n<CHECKNUM>4471\n<NAME>PAGAMENTO DE BOLETO MATERIAIS C") +
        linha("11", "-54.90", "<FITID>M2\n<MEMO>TARIFA PACOTE SERVICOS") +
        linha("18", "350.00", "<MEMO>PIX RECEBIDO - CONSULTA") +
        linha("25", "-80.00", "<FITID>M4\n<MEMO>TED ENVIADA") + "</STMTRS>\n</OFX>\n";
    const QString marco = "from extrato where banco = '341' and numero = '12345-6' and data "
                          "between '2024-03-01' and '2024-03-31'";
    Janela janela = std::make_unique<TfrmExtrato>();
    // The full export stores M1, M2 and the line without FITID: three lines.
    Importar(janela, gravar("completa.ofx", completa));
    Dialogs::takeShown();
    Dialogs::setNextFileName(gravar("curta.ofx", curta));
    // The two answers meet the two questions in turn: Yes to importing the account, No to storing
    // the look-alikes.
    Dialogs::setNextAnswer(true);
    Dialogs::setNextAnswer(false);
    Controle<QPushButton>(janela, "btnImportarExtrato")->click();
    const QList<QString> perguntas = ShownTexts(Dialogs::Kind::Question);
    QCOMPARE(perguntas.size(), 2);
    QVERIFY2(perguntas[1].startsWith("2 lançamentos parecem já estar no extrato com outro texto, "
                                     "documento ou identificador. Gravar também?\n\nNo arquivo: "
                                     "04/03/2024, PAGAMENTO DE BOLETO MATERIAIS C"),
             qPrintable(perguntas[1]));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Conta 12345-6 (banco 341): 1 lançamento novo; 1 já estava no extrato; 2 parecidos "
              "com lançamentos gravados, não gravados."});
    QCOMPARE(demo->scalar("select count(*) " + marco), "4");
    // M1, M2, the PIX line and M4: -1520,35 - 54,90 + 350,00 - 80,00 = -1305,25, the bank's sum
    // for the month.
    QCOMPARE(demo->scalar("select sum(valor) " + marco), "-1305.25");
}

// A savings statement of a number only a checking account has: nothing is stored under the
// checking account.
void TestFrmExtratoGui::poupancaNaoCadastrada() {
    const QString antes = quantasLinhas();
    Janela janela = std::make_unique<TfrmExtrato>();
    Importar(janela, gravar("poupanca.ofx",
                            QByteArray(TarifaDaConta("12345-6"))
                                .replace("<ACCTID>12345-6", "<ACCTID>12345-6\n<ACCTTYPE>SAVINGS")));
    // The warning names the savings kind, and the table count stays as before, so nothing was
    // filed under the checking account.
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             {"Poupança 12345-6 (banco 341): não cadastrada; nada gravado."});
    QCOMPARE(quantasLinhas(), antes);
}

// A checking and a savings account of one bank and number, both in one file, a line alike in all
// else in each: each is asked for in its kind, and each account's filter lists its own lines
// and sum.
void TestFrmExtratoGui::correnteEPoupancaDeUmNumero() {
    // Two accounts with one bank, branch and number, told apart only by their type.
    QVERIFY(demo->exec("insert into contas_recebimento (descricao, banco, agencia, numero, tipo) "
                       "values ('Bradesco - corrente', '237', '0500', '55555-5', 'Conta corrente'),"
                       " ('Bradesco - poupança', '237', '0500', '55555-5', 'Poupança')"));
    const auto extrato = [](const QByteArray& tipo, const QByteArray& linhas) {
        return "<STMTRS>\n<BANKACCTFROM>\n<BANKID>237\n<ACCTID>55555-5\n<ACCTTYPE>" + tipo +
               "\n</BANKACCTFROM>\n<BANKTRANLIST>\n<DTSTART>20240401\n<DTEND>20240430\n" + linhas +
               "</BANKTRANLIST>\n</STMTRS>\n";
    };
    const auto linha = [](const QByteArray& dia, const QByteArray& valor, const QByteArray& fitid,
                          const QByteArray& memo) {
        return "<STMTTRN>\n<TRNTYPE>OTHER\n<DTPOSTED>202404" + dia + "\n<TRNAMT>" + valor +
               "\n<FITID>" + fitid + "\n<MEMO>" + memo + "\n</STMTTRN>\n";
    };
    // Both statements carry a B1 line of the same day, amount and memo, and each must be stored
    // under its own account.
    const QByteArray arquivo =
        "OFXHEADER:100\n\n<OFX>\n" +
        extrato("CHECKING", linha("02", "-120.00", "B1", "TARIFA") +
                                linha("09", "1500.00", "B2", "TED RECEBIDA")) +
        extrato("SAVINGS",
                linha("02", "-120.00", "B1", "TARIFA") + linha("30", "3.21", "B3", "RENDIMENTO")) +
        "</OFX>\n";
    Janela janela = std::make_unique<TfrmExtrato>();
    Dialogs::setNextAnswer(true);
    Importar(janela, gravar("corrente-e-poupanca.ofx", arquivo));
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>({"Deseja importar o extrato bancário da conta 55555-5, do banco 237?",
                             "Deseja importar o extrato da poupança 55555-5, do banco 237?"}));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Extrato importado com sucesso!\nConta 55555-5 (banco 237): 2 lançamentos novos; 0 "
              "já estavam no extrato.\nPoupança 55555-5 (banco 237): 2 lançamentos novos; 0 já "
              "estavam no extrato."});
    // Corrente: -120,00 + 1500,00 = 1.380,00; poupança: -120,00 + 3,21 = -116,79. Each sum is of
    // its own account's lines only.
    for (const auto& [conta, descricoes, soma] :
         {std::tuple{"Bradesco - corrente-55555-5", QStringList{"TARIFA", "TED RECEBIDA"},
                     "1.380,00"},
          {"Bradesco - poupança-55555-5", QStringList{"RENDIMENTO", "TARIFA"}, "-116,79"}}) {
        Escolher(Controle<QComboBox>(janela, "cbContasBancarias"), conta);
        QStringList linhas = Coluna(janela, "descricao");
        linhas.sort();
        QCOMPARE(linhas, descricoes);
        QCOMPARE(Controle<QLabel>(janela, "lblRodapeValor")->text(), QString(soma));
    }
    // Removed so later tests do not meet these accounts or lines.
    QVERIFY(demo->exec("delete from extrato where numero = '55555-5'"));
    QVERIFY(demo->exec("delete from contas_recebimento where numero = '55555-5'"));
}

// Desk B has listed a line when desk A imports the file again: the import leaves the line as it
// was, so B's classification is stored without a word of another station.
void TestFrmExtratoGui::reimportacaoNaoTocaALinhaDeOutraMesa() {
    // A day of the first quarter, which the statement's "1 Trim" lists.
    const QByteArray dia =
        QDate(relogio::Agora().date().year(), 1, 15).toString("yyyyMMdd").toLatin1();
    const QString arquivo =
        gravar("mesa.ofx", "<OFX>\n<BANKID>341\n<ACCTID>12345-6\n<STMTTRN>\n<DTPOSTED>" + dia +
                               "\n<TRNAMT>-77.70\n<FITID>MESA-1\n<MEMO>MANUTENCAO AR CONDICIONADO\n"
                               "</STMTTRN>\n</OFX>\n");
    Janela mesaA = std::make_unique<TfrmExtrato>();
    Importar(mesaA, arquivo);
    Dialogs::takeShown();
    const QString linha = "select versao || '|' || coalesce(obs, '') from extrato "
                          "where fitid = 'MESA-1'";
    // A line just imported has version 0 and no note.
    QCOMPARE(demo->scalar(linha), "0|");

    Janela mesaB = std::make_unique<TfrmExtrato>();
    mesaB->show();
    // Desk B lists the quarter and keeps the line in its grid, with the version it read.
    Controle<QPushButton>(mesaB, "btn1Trim")->click();
    auto* grade = Controle<QTableView>(mesaB, "gridExtrato");
    const int naGrade = LinhaDaGrade(grade, "descricao", "MANUTENCAO AR CONDICIONADO");
    QVERIFY(naGrade >= 0);

    Importar(mesaA, arquivo);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Extrato importado com sucesso!\nConta 12345-6 (banco 341): 0 lançamentos novos; 1 "
              "já estava no extrato."});
    Dialogs::takeShown();
    // The re-import found the line and left its version at 0, the one desk B holds.
    QCOMPARE(demo->scalar(linha), "0|");

    DigitarNaCelula(grade, naGrade, ColunaDaGrade(grade, "obs"), "Contrato anual");
    ClicarComOMouse(grade, naGrade, ColunaDaGrade(grade, "salvar"));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>());
    // B's save is accepted without a message because the stored version still matches B's, and the
    // save raises it to 1.
    QCOMPARE(demo->scalar(linha), "1|Contrato anual");
}

// Writes the bytes into the test's temporary folder and returns the full path for the file
// chooser. A short write or a failed open stops the whole run through qFatal.
QString TestFrmExtratoGui::gravar(const QString& nome, const QByteArray& conteudo) {
    QFile arquivo(pasta.filePath(nome));
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size())
        qFatal("cannot write %s", qPrintable(arquivo.fileName()));
    return arquivo.fileName();
}

// Banco do Brasil builds its identifiers from the date and the amount: the same tariff comes in
// every account. Importing the second account once moved the first one's line, note and all.
void TestFrmExtratoGui::mesmaLinhaEmDuasContasDoBanco() {
    QVERIFY(demo->exec("insert into contas_recebimento (descricao, banco, agencia, numero) "
                       "values ('Itaú - poupança', '341', '0987', '54321-0')"));
    Janela janela = std::make_unique<TfrmExtrato>();
    Importar(janela, gravar("primeira.ofx", TarifaDaConta("12345-6")));
    const QString tarifa = "select coalesce(string_agg(numero || ':' || coalesce(obs, '-'), ',' "
                           "order by numero), '') from extrato where fitid = '2026100516800'";
    // After the first import the tariff exists only under 12345-6, without a note ("-").
    QCOMPARE(demo->scalar(tarifa), "12345-6:-");
    QVERIFY(demo->exec("update extrato set obs = 'Tarifa de outubro' where fitid = "
                       "'2026100516800'"));
    Importar(janela, gravar("segunda.ofx", TarifaDaConta("54321-0")));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message).last(),
             "Extrato importado com sucesso!\nConta 54321-0 (banco 341): 1 lançamento novo; 0 já "
             "estavam no extrato.");
    // Both accounts now hold the line; the first keeps its note, so the second import added a line
    // and did not move the first.
    QCOMPARE(demo->scalar(tarifa), "12345-6:Tarifa de outubro,54321-0:-");
    // Each account's filter lists its own line.
    for (const char* conta : {"Itaú - conta clínica-12345-6", "Itaú - poupança-54321-0"}) {
        Escolher(Controle<QComboBox>(janela, "cbContasBancarias"), conta);
        QCOMPARE(Coluna(janela, "descricao").count("TARIFA PACOTE"), 1);
    }
}

// Itaú writes its code with four digits; the register has three.
void TestFrmExtratoGui::bancoComZeroAEsquerda() {
    // A fixed file whose bank code has four digits: 0341, branch 1234, account 9999 99999-9.
    const QString itau = Ofx + "itau-0341.ofx";
    const QString linhas = "select count(*) from extrato where numero = '9999 99999-9' and banco = "
                           "'341' and agencia = '1234'";
    {
        Janela janela = std::make_unique<TfrmExtrato>();
        Importar(janela, itau);
        QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
                 {"Conta não cadastrada: banco 0341, agência 1234, conta 9999 99999-9."});
        // An unregistered account is refused before any question is asked.
        QCOMPARE(ShownTexts(Dialogs::Kind::Question), QList<QString>());
        Dialogs::takeShown();
    }
    QVERIFY(demo->exec("insert into contas_recebimento (descricao, banco, agencia, numero) "
                       "values ('Itaú - aplicação', '341', '1234', '9999 99999-9')"));
    Janela janela = std::make_unique<TfrmExtrato>();
    Importar(janela, itau);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Extrato importado com sucesso!\nConta 9999 99999-9 (banco 341): 2 lançamentos "
              "novos; 0 já estavam no extrato."});
    // Registered with the three-digit code 341, the account now takes the file's two lines, stored
    // under 341.
    QCOMPARE(demo->scalar(linhas), "2");
    Dialogs::takeShown();
    Importar(janela, itau);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Extrato importado com sucesso!\nConta 9999 99999-9 (banco 341): 0 lançamentos "
              "novos; 2 já estavam no extrato."});
    // Importing again finds both lines and adds none.
    QCOMPARE(demo->scalar(linhas), "2");
}

// Three statements with lines (and one without, passed over): the two registered accounts are
// asked for and stored, the third is named.
void TestFrmExtratoGui::variosExtratosNumArquivo() {
    QVERIFY(demo->exec("insert into contas_recebimento (descricao, banco, agencia, numero) "
                       "values ('Brasil - investimentos', '1', '1234', '777-7')"));
    Janela janela = std::make_unique<TfrmExtrato>();
    Dialogs::setNextAnswer(true);
    Importar(janela, Ofx + "varias-contas.ofx");
    // Only the two registered accounts are asked about; the unregistered 5555-5 of bank 237 is
    // not.
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>({"Deseja importar o extrato bancário da conta 12345-6, do banco 341?",
                             "Deseja importar o extrato bancário da conta 777-7, do banco 1?"}));
    // With one account refused, the message has no success heading and lists each statement in its
    // own line.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Conta 12345-6 (banco 341): 2 lançamentos novos; 0 já estavam no extrato.\n"
              "Conta 5555-5 (banco 237): não cadastrada; nada gravado.\n"
              "Conta 777-7 (banco 1): 3 lançamentos novos; 0 já estavam no extrato."});
    // X2 comes twice in the file and is stored twice, told apart by ocorrencia 1 and 2.
    QCOMPARE(demo->scalar("select string_agg(banco || ' ' || numero || ' ' || fitid || ' ' || "
                          "ocorrencia, ',' order by banco, fitid, ocorrencia) from extrato "
                          "where fitid in ('T1', 'P1', 'B1', 'X1', 'X2')"),
             "1 777-7 X1 1,1 777-7 X2 1,1 777-7 X2 2,341 12345-6 P1 1,341 12345-6 T1 1");
    // The period spans the statements stored, three days past the last one's end.
    QCOMPARE(Controle<QDateEdit>(janela, "dtInicio")->date(), QDate(2026, 11, 1));
    // The last statement stored ends three days before the 6th of December shown here.
    QCOMPARE(Controle<QDateEdit>(janela, "dtFinal")->date(), QDate(2026, 12, 6));
    QVERIFY(Coluna(janela, "descricao").contains("IOF"));
}

void TestFrmExtratoGui::arquivoTruncadoNaoGravaNada() {
    QFile demoFile(Demo);
    QVERIFY(demoFile.open(QIODevice::ReadOnly));
    QByteArray conteudo = demoFile.readAll();
    // Another month, so that none of its lines is stored already; cut inside a transaction.
    conteudo.replace("202611", "202510");
    // Cuts the file just before a line's memo, so its last transaction is left open; nothing of
    // the whole file may be stored.
    conteudo.truncate(conteudo.indexOf("<MEMO>CART"));
    QFile truncado(pasta.filePath("truncado.ofx"));
    QVERIFY(truncado.open(QIODevice::WriteOnly));
    truncado.write(conteudo);
    truncado.close();

    Janela janela = std::make_unique<TfrmExtrato>();
    const QString antes = quantasLinhas();
    Importar(janela, truncado.fileName());
    const QList<QString> avisos = ShownTexts(Dialogs::Kind::Warning);
    QCOMPARE(avisos.size(), 1);
    // The warning's end is fixed; its start is left unchecked.
    QVERIFY2(avisos[0].endsWith("o arquivo termina dentro de um lançamento. Nada foi importado."),
             qPrintable(avisos[0]));
    QCOMPARE(quantasLinhas(), antes);
}

void TestFrmExtratoGui::impressaoNaOrdemDaTela() {
    Janela janela = std::make_unique<TfrmExtrato>();
    // The current month's lines, at least three of them, so their order in the printout can be
    // tested.
    Controle<QPushButton>(janela, "btnMesAtual")->click();
    TMemoryTable* tabela = Tabela(janela);
    QVERIFY(tabela->recordCount() >= 3);
    // The cursor is put on the last line; the same id after printing shows the print does not
    // leave it moved.
    tabela->last();
    const qint64 atual = tabela->field("id").asInteger();
    Controle<QPushButton>(janela, "btnImprimir")->click();
    const QList<TReportOutput> saidas = TReport::takeOutputs();
    QCOMPARE(saidas.size(), 1);
    QCOMPARE(tabela->field("id").asInteger(), atual);

    // Each line's description, in the order of the grid.
    const QString texto = PdfText(saidas[0].pdfPath);
    qsizetype depois = 0;
    // Each description must be found after the place of the previous one, so the PDF lists the
    // lines in the grid's order. Starting one character past a match lets two equal descriptions
    // be found at two places.
    for (const QString& descricao : Coluna(janela, "descricao")) {
        const qsizetype onde = texto.indexOf(descricao, depois);
        QVERIFY2(onde >= 0, qPrintable(descricao));
        depois = onde + 1;
    }
    // The printout's total line counts as many lines as the screen holds.
    QVERIFY(texto.contains(QString::number(tabela->recordCount()) + " lançamento(s)"));
}

VESMA_TEST_MAIN(TestFrmExtratoGui)

} // namespace tst_frmextrato

#include "tst_frmextrato.moc"
