/*
 * Drives TReport end to end. Each test writes a template into a fresh ReportFolder, binds
 * in-memory tables and a variable handler, and loads the template. It then exports a PDF and reads
 * its text back, renders a page to an image, or records previews and prints. initTestCase turns on
 * test mode for dialogs and reports once, so errors show up in ShownTexts and Preview and Print
 * leave TReportOutput records. init gives every test function an empty record and a new template
 * folder, and cleanup drops that folder. Every test that binds data does so before LoadFromFile,
 * then prints.
 */
#include "core/relogio.h"
#include "platform/fusohorario.h"
#include "platform/report/report.h"

#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/reportcomponent.h"
#include "support/pdf.h"
#include "support/programadetestes.h"
#include "support/reportfolder.h"
#include "support/showntexts.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace tst_report {

namespace {

// The printed lines of a PDF, blanks squeezed, empty lines dropped.
QStringList printedLines(const QString& pdf, int firstPage = 0, int lastPage = 0) {
    // Splits the extracted text at newlines and keeps each non-blank line with whitespace runs
    // collapsed, so comparisons don't depend on the PDF's spacing; callers that pass no pages read
    // the whole document.
    QStringList lines;
    for (const QString& line : PdfText(pdf, firstPage, lastPage).split(u'\n')) {
        const QString simple = line.simplified();
        if (!simple.isEmpty())
            lines << simple;
    }
    return lines;
}

// Builds a one-column table whose Integer field n runs from 1 to count, with one append, setValue
// and post per row; the caller owns it and must keep it alive while a report points at it.
std::unique_ptr<TMemoryTable> rows(int count) {
    auto t = std::make_unique<TMemoryTable>(
        std::initializer_list<TFieldDef>{{"n", TFieldType::Integer}});
    for (int i = 1; i <= count; ++i) {
        t->append();
        t->field("n").setValue(i);
        t->post();
    }
    return t;
}

// A page header, one row of `linhas` per line and a page footer; with 6 mm rows on A4 inside
// 10 mm margins, 42 rows fill a page.
const QByteArray paginated = R"(<report>
  <page size="A4" margins="10 10 10 10"/>
  <pageheader height="10"><text width="190" height="6">Cabeçalho</text></pageheader>
  <masterdata dataset="linhas" height="6"><text width="190" height="6">Linha [linhas.n]</text></masterdata>
  <pagefooter height="10"><text width="190" height="6" align="right">Página [#page] de [#pages]</text></pagefooter>
</report>)";

} // namespace

// Test functions share m_folder, rebuilt by init for each function, and m_out, a temporary
// directory that lives for the whole run and receives every exported PDF.
class TestReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void missingOrBrokenTemplatesShowTheirMessage_data();
    void missingOrBrokenTemplatesShowTheirMessage();
    void mastersDetailsGroupsAndTotals();
    void manyRowsBreakIntoPagesWithHeaderAndFooter();
    void stretchedTextContinuesOnTheNextPage();
    void variablesAndFormats();
    void findObjectHidesAndMovesUntilTheNextLoad();
    void marginsSetByTheProgramMoveThePage();
    void drawsPictures();
    void testModeRecordsPreviewAndPrint();
    void exportToAnUnwritablePlaceFails();
    void groupHeadersRepeatAndStayWithTheirFirstRow();
    void doubledBracketsAndPlainLetters();
    void readmeExampleRunsAsWritten();

private:
    std::unique_ptr<ReportFolder> m_folder;
    QTemporaryDir m_out;
};

// Runs once before all test functions; both switches stay on for the whole run, which the
// error-text and output-record checks below depend on.
void TestReport::initTestCase() {
    Dialogs::setTestMode(true);
    TReport::setTestMode(true);
}

void TestReport::init() {
    // Takes what earlier test functions left recorded, so counts such as outputs().size() start
    // from zero here.
    Dialogs::takeShown();
    TReport::takeOutputs();
    // A new folder per test function keeps one test's templates from being found by another.
    m_folder = std::make_unique<ReportFolder>();
}

void TestReport::cleanup() {
    m_folder.reset();
}

void TestReport::missingOrBrokenTemplatesShowTheirMessage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Names are looked up under relatorios/, and a name written with backslashes is reported with
    // forward slashes.
    QTest::newRow("missing") << "falta.lrf"
                             << "Modelo de relatório não encontrado: relatorios/falta.lrf";
    QTest::newRow("missing, by its path")
        << "relatorios\\falta.lrf"
        << "Modelo de relatório não encontrado: relatorios/falta.lrf";
    // fora.lrf does exist one level above relatorios (written below), yet a name leading out of
    // the folder is still reported as not found.
    QTest::newRow("outside the folder")
        << "..\\fora.lrf"
        << "Modelo de relatório não encontrado: relatorios/../fora.lrf";
    QTest::newRow("not XML") << "quebrado.lrf"
                             << "Modelo de relatório inválido: relatorios/quebrado.lrf (linha 3)";
    QTest::newRow("unknown field")
        << "campo.lrf"
        << "Modelo de relatório inválido: relatorios/campo.lrf (linha 4)";
    QTest::newRow("unknown dataset")
        << "tabela.lrf"
        << "Modelo de relatório inválido: relatorios/tabela.lrf (linha 2)";
    // An empty message marks the one case that loads and previews.
    QTest::newRow("found by its path") << "relatorios\\certo.lrf"
                                       << "";
}

void TestReport::missingOrBrokenTemplatesShowTheirMessage() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Written in the folder's root, beside relatorios rather than inside it.
    QFile outside(QDir(m_folder->path()).filePath("fora.lrf"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("<report/>");
    outside.close();
    m_folder->write("quebrado.lrf",
                    "<report>\n<title height=\"5\">\n<text width=\"5\">a</title>\n");
    m_folder->write("campo.lrf", "<report>\n<masterdata dataset=\"linhas\" height=\"5\">\n"
                                 "<line/>\n<text width=\"5\">[linhas.x]</text>\n</masterdata>\n"
                                 "</report>");
    m_folder->write("tabela.lrf",
                    "<report>\n<masterdata dataset=\"outra\" height=\"5\"/>\n</report>");
    m_folder->write("certo.lrf", "<report><title height=\"5\"><text width=\"50\">Certo</text>"
                                 "</title></report>");
    const auto linhas = rows(2);
    TReport report;
    report.SetDataset("linhas", linhas.get());

    // The result is kept because FindObject is only checked after a failed load.
    const bool loaded = report.LoadFromFile(name);
    // Preview succeeds exactly when no error is expected, and in test mode it adds one output
    // record.
    QCOMPARE(report.Preview(), message.isEmpty());
    QCOMPARE(ShownTexts(Dialogs::Kind::Error),
             message.isEmpty() ? QStringList() : QStringList{message});
    // Nothing is shown or printed.
    QCOMPARE(TReport::outputs().size(), message.isEmpty() ? 1 : 0);
    // After a failed load, no object can be found by name.
    if (!loaded)
        QCOMPARE(report.FindObject("x"), nullptr);
}

// Three surgeries in two rooms, two materials each: the materials are filtered on the current
// surgery the way a window filters its details, and a variable reads that surgery too.
void TestReport::mastersDetailsGroupsAndTotals() {
    // Per room the bands print the group header, each surgery, that surgery's materials as detail
    // rows, then a footer summing over both datasets; the summary totals every row.
    m_folder->write("mapa.lrf", R"(<report>
  <page size="A4" margins="10 10 10 10"/>
  <title height="10"><text width="190" height="8" bold="true">Mapa de [dia]</text></title>
  <pageheader height="8"><text width="190" height="6">Cabeçalho</text></pageheader>
  <groupheader field="sala" height="7"><text width="190" height="6">Sala [c.sala]</text></groupheader>
  <masterdata dataset="c" height="6"><text width="190" height="6">Cirurgia [c.paciente] atual [atual]</text></masterdata>
  <detail dataset="p" height="6"><text left="10" width="180" height="6">Material [p.produto] [p.valor]</text></detail>
  <groupfooter height="7"><text width="190" height="6">Sala [c.sala]: [sum(p.valor)] em [count(p)] itens de [count(c)] cirurgias</text></groupfooter>
  <summary height="7"><text width="190" height="6">Geral: [sum(p.valor)] em [count(p)] itens de [count(c)] cirurgias</text></summary>
  <pagefooter height="8"><text width="190" height="6" align="right">Página [#page] de [#pages]</text></pagefooter>
</report>)");
    TMemoryTable c(
        {{"id", TFieldType::Integer}, {"paciente", TFieldType::Text}, {"sala", TFieldType::Text}});
    c.appendJson(QByteArray(R"([{"id": 1, "paciente": "Ana", "sala": "1"},
                                {"id": 2, "paciente": "Bruno", "sala": "1"},
                                {"id": 3, "paciente": "Carla", "sala": "2"}])"));
    TMemoryTable p({{"cirurgia_id", TFieldType::Integer},
                    {"produto", TFieldType::Text},
                    {"valor", TFieldType::Money}});
    p.appendJson(QByteArray(R"([{"cirurgia_id": 1, "produto": "Lente", "valor": 1000.5},
                                {"cirurgia_id": 1, "produto": "Fio", "valor": 2.5},
                                {"cirurgia_id": 2, "produto": "Gaze", "valor": 1},
                                {"cirurgia_id": 2, "produto": "Soro", "valor": 4},
                                {"cirurgia_id": 3, "produto": "Lente", "valor": 900},
                                {"cirurgia_id": 3, "produto": "Luva", "valor": 0.25}])"));
    // Whenever the report moves c to another row, p is filtered down to that surgery's materials,
    // so the detail band sees only them.
    connect(&c, &TMemoryTable::currentChanged, this, [&c, &p] {
        const qint64 id = c.field("id").asInteger();
        p.setFilter([id](const TRecordView& r) { return r.asInteger("cirurgia_id") == id; });
    });
    // Record numbers count from zero here: row 1 is Bruno, as the checks after printing confirm.
    c.setRecNo(1);

    TReport report;
    report.SetDataset("c", &c);
    report.SetDataset("p", &p);
    // The handler reads c's current row, so [atual] shows the surgery being printed, not the one
    // current before printing.
    report.SetVariableHandler([&c](const QString& name) -> QVariant {
        if (name == u"atual")
            return c.field("paciente").asString();
        return name == u"dia" ? QVariant(QDate(2024, 5, 6)) : QVariant();
    });
    QVERIFY(report.LoadFromFile("mapa.lrf"));
    const QString pdf = m_out.filePath("mapa.pdf");
    QVERIFY(report.ExportPdf(pdf));

    // Worked sums: room 1 is 1000,50 + 2,50 + 1 + 4 = 1.008,00 over 4 items, room 2 is 900 + 0,25
    // = 900,25 over 2, and together 1.908,25 over 6. Money prints with dot thousands and comma
    // decimals, the date as dd/MM/yyyy.
    QCOMPARE(printedLines(pdf),
             QStringList({"Mapa de 06/05/2024", "Cabeçalho", "Sala 1", "Cirurgia Ana atual Ana",
                          "Material Lente 1.000,50", "Material Fio 2,50",
                          "Cirurgia Bruno atual Bruno", "Material Gaze 1,00", "Material Soro 4,00",
                          "Sala 1: 1.008,00 em 4 itens de 2 cirurgias", "Sala 2",
                          "Cirurgia Carla atual Carla", "Material Lente 900,00",
                          "Material Luva 0,25", "Sala 2: 900,25 em 2 itens de 1 cirurgias",
                          "Geral: 1.908,25 em 6 itens de 3 cirurgias", "Página 1 de 1"}));
    // The surgery current before printing is current again, its materials filtered again.
    QCOMPARE(c.recNo(), 1);
    QCOMPARE(c.field("paciente").asString(), "Bruno");
    QCOMPARE(p.recordCount(), 2);
    QCOMPARE(p.field("produto").asString(), "Gaze");
}

void TestReport::manyRowsBreakIntoPagesWithHeaderAndFooter() {
    // An A4 body is 297 − 20 of margins − 10 of header − 10 of footer = 257 mm, room for 42 rows
    // of 6 mm. So 120 rows print as 42, 42 and 36 over three pages.
    m_folder->write("linhas.lrf", paginated);
    const auto linhas = rows(120);
    TReport report;
    report.SetDataset("linhas", linhas.get());
    QVERIFY(report.LoadFromFile("linhas.lrf"));
    const QString pdf = m_out.filePath("linhas.pdf");
    QVERIFY(report.ExportPdf(pdf));

    QCOMPARE(PdfPageCount(pdf), 3);
    QStringList printed;
    // Each page starts with the header and ends with a footer counting three pages; what lies
    // between is that page's rows.
    for (int page = 1; page <= 3; ++page) {
        QStringList lines = printedLines(pdf, page, page);
        QCOMPARE(lines.takeFirst(), "Cabeçalho");
        QCOMPARE(lines.takeLast(), QString("Página %1 de 3").arg(page));
        QCOMPARE(lines.size(), page < 3 ? 42 : 36);
        printed << lines;
    }
    QStringList expected;
    for (int i = 1; i <= 120; ++i)
        expected << QString("Linha %1").arg(i);
    // Joined across the pages, the rows come out once each, in table order.
    QCOMPARE(printed, expected);
}

// A certificate's text longer than an A5 page goes on at the top of the next page, and what
// stands below the text (the date) moves down with it.
void TestReport::stretchedTextContinuesOnTheNextPage() {
    // The text band's height of 5 is only where it starts: stretch lets it grow with its content,
    // and the date object at top 8 is pushed below it.
    m_folder->write("atestado.lrf", R"(<report>
  <page size="A5" margins="10 10 10 10"/>
  <title height="10"><text width="128" height="8" bold="true">Atestado</text></title>
  <summary height="15">
    <text width="128" height="5" stretch="true" frame="all">[texto]</text>
    <text top="8" width="128" height="5">Data: [data | dd 'de' MMMM 'de' yyyy]</text>
  </summary>
  <pagefooter height="8"><text width="128" height="6" align="right">Página [#page] de [#pages]</text></pagefooter>
</report>)");
    QStringList paragraph;
    for (int i = 1; i <= 60; ++i)
        paragraph << QString("Linha %1").arg(i, 2, 10, QChar(u'0'));
    // Sixty short lines followed by 150 words run well past one A5 page.
    const QString texto = paragraph.join(u'\n') + u'\n' + QString("palavra ").repeated(150);
    TReport report;
    report.SetVariableHandler([&texto](const QString& name) -> QVariant {
        if (name == u"texto")
            return texto;
        return name == u"data"
                   ? QVariant(QDateTime(QDate(2024, 7, 1), QTime(10, 0), fusohorario::Zona()))
                   : QVariant();
    });
    QVERIFY(report.LoadFromFile("atestado.lrf"));
    const QString pdf = m_out.filePath("atestado.pdf");
    QVERIFY(report.ExportPdf(pdf));

    // The title prints only on page 1; the page footer prints on both, numbered out of two.
    QCOMPARE(PdfPageCount(pdf), 2);
    const QStringList first = printedLines(pdf, 1, 1);
    const QStringList second = printedLines(pdf, 2, 2);
    QCOMPARE(first.first(), "Atestado");
    QCOMPARE(first.at(1), "Linha 01");
    QCOMPARE(first.last(), "Página 1 de 2");
    QVERIFY(!second.contains("Atestado"));
    // On the last page the date stands just above the footer, after the end of the stretched text.
    QCOMPARE(second.at(second.size() - 2), "Data: 01 de julho de 2024");
    QCOMPARE(second.last(), "Página 2 de 2");
    // Every line once, in order, over the two pages.
    const QString all = PdfText(pdf);
    QStringList found;
    for (const QRegularExpressionMatch& m : QRegularExpression("Linha \\d\\d").globalMatch(all))
        found << m.captured();
    QCOMPARE(found, paragraph);
    QCOMPARE(all.count("palavra"), 150);
    // Page 2 opens with the rest of the text, not with a repeated title.
    QVERIFY(second.first().startsWith("Linha") || second.first().startsWith("palavra"));
}

void TestReport::variablesAndFormats() {
    // After the bar, a date pattern or money formats the value; #today is the current date.
    m_folder->write("variaveis.lrf", R"(<report>
  <title height="30">
    <text width="190" height="6">Nome: [nome]; vazio: ([vazio]); id: [id]</text>
    <text top="6" width="190" height="6">Data: [data | dd/MM/yyyy] ou [data | dd 'de' MMMM 'de' yyyy]</text>
    <text top="12" width="190" height="6">Hoje: [#today | dd/MM/yyyy]; valor: [valor | money]</text>
  </title>
</report>)");
    TReport report;
    QStringList asked;
    // Records each name asked, so the test can see that a name with no value is still looked up.
    report.SetVariableHandler([&asked](const QString& name) -> QVariant {
        asked << name;
        if (name == u"nome")
            return "Ana";
        if (name == u"id")
            return 123456;
        if (name == u"data")
            return QDateTime(QDate(2024, 3, 5), QTime(23, 59), fusohorario::Zona());
        return name == u"valor" ? QVariant(1234.5) : QVariant();
    });
    QVERIFY(report.LoadFromFile("variaveis.lrf"));
    const QString pdf = m_out.filePath("variaveis.pdf");
    QVERIFY(report.ExportPdf(pdf));
    // The Integer 123456 prints without separators, money 1234.5 prints as 1.234,50, and the null
    // vazio prints nothing between its parentheses. Today's date comes from relogio::Agora, so the
    // expected text follows the program's clock.
    QCOMPARE(
        printedLines(pdf),
        QStringList(
            {"Nome: Ana; vazio: (); id: 123456", "Data: 05/03/2024 ou 05 de março de 2024",
             "Hoje: " + relogio::Agora().date().toString("dd/MM/yyyy") + "; valor: 1.234,50"}));
    QVERIFY(asked.contains("vazio"));
}

// A statement printing one section: the other section's bands and sum hidden, its own sum
// moved up to where the hidden one stood. The next load brings the template back whole.
void TestReport::findObjectHidesAndMovesUntilTheNextLoad() {
    // Summary objects stand at top 0 (the payments' sum), 10 (Fim) and 20 (the fees' sum); the
    // names let the program reach the band and the objects.
    m_folder->write("repasse.lrf", R"(<report>
  <masterdata name="detailPagamentos" dataset="linhas" height="6"><text width="100" height="6">Pagamento [linhas.n]</text></masterdata>
  <summary height="30">
    <text name="somaPagamentos" width="100" height="6">Soma dos pagamentos [sum(linhas.n)]</text>
    <text top="10" width="100" height="6">Fim</text>
    <text name="somaTaxas" top="20" width="100" height="6">Soma das taxas</text>
  </summary>
</report>)");
    const auto linhas = rows(2);
    TReport report;
    report.SetDataset("linhas", linhas.get());
    QVERIFY(report.LoadFromFile("repasse.lrf"));
    // Changes made through FindObject apply to the loaded template and last only until the next
    // LoadFromFile.
    report.FindObject("detailPagamentos")->visible = false;
    report.FindObject("somaPagamentos")->visible = false;
    // Moving somaTaxas to the hidden sum's top of 0 puts it above Fim at 10, so it prints first.
    report.FindObject("somaTaxas")->rect.moveTop(report.FindObject("somaPagamentos")->rect.top());
    // An unknown name gives a null pointer.
    QCOMPARE(report.FindObject("semNome"), nullptr);
    const QString pdf = m_out.filePath("repasse.pdf");
    QVERIFY(report.ExportPdf(pdf));
    QCOMPARE(printedLines(pdf), QStringList({"Soma das taxas", "Fim"}));

    // Reloading restores both bands and every position, so all five lines print in template order,
    // with the sum 1 + 2 = 3.
    QVERIFY(report.LoadFromFile("repasse.lrf"));
    QVERIFY(report.ExportPdf(pdf));
    QCOMPARE(printedLines(pdf), QStringList({"Pagamento 1", "Pagamento 2", "Soma dos pagamentos 3",
                                             "Fim", "Soma das taxas"}));
}

// The top-left corner of a square at the page's top-left corner, at 72 dots per inch (a dot is
// a point).
void TestReport::marginsSetByTheProgramMoveThePage() {
    m_folder->write("margens.lrf", R"(<report>
  <page size="A5" margins="40 40 40 40"/>
  <title height="20"><rect width="10" height="10" thickness="0.5"/></title>
</report>)");
    // Scans row by row from the top and returns the first pixel darker than mid-grey, the top-left
    // of the square's outline, or (-1, -1) if there is none.
    auto corner = [](const QImage& page) {
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    return QPoint(x, y);
        return QPoint(-1, -1);
    };
    TReport report;
    QVERIFY(report.LoadFromFile("margens.lrf"));
    // Margins in points replace the template's 40 mm: left 20 and top 50, which at 72 dots per
    // inch are 20 and 50 dots.
    report.SetMargins(QMarginsF(20, 50, 20, 50), QPageLayout::Point);
    QVERIFY(report.PrepareReport());
    const QPoint moved = corner(report.RenderPage(1, 72));
    // Two dots of tolerance cover the outline's width and smoothing.
    QVERIFY2(qAbs(moved.x() - 20) <= 2 && qAbs(moved.y() - 50) <= 2,
             qPrintable(QString("%1,%2").arg(moved.x()).arg(moved.y())));

    // A fresh load undoes SetMargins: 40 mm is 40 / 25.4 × 72 ≈ 113 points.
    QVERIFY(report.LoadFromFile("margens.lrf"));
    QVERIFY(report.PrepareReport());
    const QPoint stored = corner(report.RenderPage(1, 72));
    QVERIFY(qAbs(stored.x() - 113) <= 2 && qAbs(stored.y() - 113) <= 2);
    // A5 is 148 by 210 mm, about 420 by 595 dots at 72 per inch.
    QCOMPARE(report.RenderPage(1, 72).size(), QSize(420, 595));
    // The report has one page, so asking for page 2 gives a null image.
    QVERIFY(report.RenderPage(2, 72).isNull());
}

void TestReport::drawsPictures() {
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Image sources resolve against the relatorios folder inside the test folder.
    QVERIFY(red.save(QDir(m_folder->path()).filePath("relatorios/logo.png")));
    m_folder->write("logo.lrf", R"(<report>
  <page size="A5" margins="10 10 10 10"/>
  <title height="20"><image left="10" width="20" height="20" src="logo.png"/></title>
</report>)");
    TReport report;
    QVERIFY(report.LoadFromFile("logo.lrf"));
    QVERIFY(report.PrepareReport());
    const QImage page = report.RenderPage(1, 25.4); // a dot per millimetre
    // The picture spans 20 to 40 mm across (10 mm margin plus left 10) and 10 to 30 mm down. So
    // (30, 20) lies inside it and (5, 20) lies in the blank margin.
    QCOMPARE(page.pixelColor(30, 20), QColor(Qt::red));
    QCOMPARE(page.pixelColor(5, 20), QColor(Qt::white));
}

void TestReport::testModeRecordsPreviewAndPrint() {
    m_folder->write("linhas.lrf", paginated);
    // 50 rows make two pages: 42 on the first, 8 on the second.
    const auto linhas = rows(50);
    TReport report;
    report.SetDataset("linhas", linhas.get());
    // The backslashed name is recorded with forward slashes, as checked below.
    QVERIFY(report.LoadFromFile("relatorios\\linhas.lrf"));
    // Arguments are first page, last page and copies; the range 2 to 9 is recorded as ending at
    // page 2, the last page.
    QVERIFY(report.Print(1, 1, 2));
    QVERIFY(report.Preview());
    QVERIFY(report.Print());
    QVERIFY(report.Print(2, 9));

    const QList<TReportOutput> outputs = TReport::takeOutputs();
    QCOMPARE(outputs.size(), 4);
    struct Expected {
        TReportOutput::Kind kind;
        int first, last, copies;
    };
    const Expected expected[] = {{TReportOutput::Kind::Print, 1, 1, 2},
                                 {TReportOutput::Kind::Preview, 1, 2, 1},
                                 {TReportOutput::Kind::Print, 1, 2, 1},
                                 {TReportOutput::Kind::Print, 2, 2, 1}};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(outputs[i].templateName, "relatorios/linhas.lrf");
        QCOMPARE(outputs[i].kind, expected[i].kind);
        QCOMPARE(outputs[i].firstPage, expected[i].first);
        QCOMPARE(outputs[i].lastPage, expected[i].last);
        QCOMPARE(outputs[i].copies, expected[i].copies);
        // Each recorded PDF holds only the requested pages.
        QCOMPARE(PdfPageCount(outputs[i].pdfPath), expected[i].last - expected[i].first + 1);
    }
    // Page numbers still count the whole report, so a print of page 1 alone reads Página 1 de 2.
    QCOMPARE(printedLines(outputs[0].pdfPath).last(), "Página 1 de 2");
    QCOMPARE(printedLines(outputs[3].pdfPath).last(), "Página 2 de 2");
    // No dialog is shown for any of the previews or prints.
    QVERIFY(Dialogs::shown().isEmpty());
}

void TestReport::exportToAnUnwritablePlaceFails() {
    m_folder->write("linhas.lrf", paginated);
    const auto linhas = rows(1);
    TReport report;
    report.SetDataset("linhas", linhas.get());
    QVERIFY(report.LoadFromFile("linhas.lrf"));
    // falta/pasta does not exist inside m_out, so ExportPdf returns false.
    QVERIFY(!report.ExportPdf(m_out.filePath("falta/pasta/linhas.pdf")));
}

// Two groups of 6 mm rows on A4 (257 mm of body between the page header and footer): the second
// group's heading would end page 1 with no room for a row under it, so it opens page 2; that
// group goes on to page 3, where its repeating heading stands again under the page header.
void TestReport::groupHeadersRepeatAndStayWithTheirFirstRow() {
    // repeat=true prints the group header again at the top of each page the group continues on.
    m_folder->write("grupos.lrf", R"(<report>
  <page size="A4" margins="10 10 10 10"/>
  <pageheader height="10"><text width="190" height="6">Cabeçalho</text></pageheader>
  <groupheader field="grupo" height="6" repeat="true"><text width="190" height="6">Grupo [g.grupo]</text></groupheader>
  <masterdata dataset="g" height="6"><text width="190" height="6">Linha [g.n]</text></masterdata>
  <pagefooter height="10"><text width="190" height="6">Rodapé</text></pagefooter>
</report>)");
    TMemoryTable g({{"grupo", TFieldType::Text}, {"n", TFieldType::Integer}});
    // Group A gets rows 1 to 40 and group B rows 1 to 50, posted in that order.
    for (const auto& [grupo, linhas] : {std::pair{"A", 40}, std::pair{"B", 50}})
        for (int n = 1; n <= linhas; ++n) {
            g.append();
            g.field("grupo").setValue(grupo);
            g.field("n").setValue(n);
            g.post();
        }
    TReport report;
    report.SetDataset("g", &g);
    QVERIFY(report.LoadFromFile("grupos.lrf"));
    const QString pdf = m_out.filePath("grupos.pdf");
    QVERIFY(report.ExportPdf(pdf));
    QCOMPARE(PdfPageCount(pdf), 3);
    const auto linhas = [](int de, int ate) {
        QStringList l;
        for (int n = de; n <= ate; ++n)
            l << QString("Linha %1").arg(n);
        return l;
    };
    // Page 1: header 6 + 40 rows × 6 = 246 mm of 257, leaving 11 mm. B's header would leave 5 mm,
    // less than one 6 mm row, so it moves on.
    QCOMPARE(printedLines(pdf, 1, 1),
             (QStringList{"Cabeçalho", "Grupo A"} + linhas(1, 40) + QStringList{"Rodapé"}));
    // Page 2: 6 + 41 × 6 = 252 mm; a 42nd row would need 258.
    QCOMPARE(printedLines(pdf, 2, 2),
             (QStringList{"Cabeçalho", "Grupo B"} + linhas(1, 41) + QStringList{"Rodapé"}));
    // Page 3 repeats B's header above rows 42 to 50.
    QCOMPARE(printedLines(pdf, 3, 3),
             (QStringList{"Cabeçalho", "Grupo B"} + linhas(42, 50) + QStringList{"Rodapé"}));
}

// "[[" and "]]" print a bracket; words keep their own letters in the PDF, so a search for
// "filtro" finds it.
void TestReport::doubledBracketsAndPlainLetters() {
    // The text ends in a lone ]] outside any expression, which also prints as one bracket.
    m_folder->write("colchetes.lrf", R"(<report>
  <title height="8"><text width="190" height="6">[[nota]] [nome] usa filtro fino]]</text></title>
</report>)");
    TReport report;
    report.SetVariableHandler(
        [](const QString& name) { return name == u"nome" ? QVariant("Ana") : QVariant(); });
    QVERIFY(report.LoadFromFile("colchetes.lrf"));
    const QString pdf = m_out.filePath("colchetes.pdf");
    QVERIFY(report.ExportPdf(pdf));
    // Only nome has a value; [[nota]] is literal text, not a variable.
    QCOMPARE(printedLines(pdf), QStringList({"[nota] Ana usa filtro fino]"}));
}

void TestReport::readmeExampleRunsAsWritten() {
    // The example in the templates folder's README is loaded exactly as printed there.
    QFile readme(QStringLiteral(VESMA_SOURCE_DIR "/relatorios/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(readme.readAll());
    // Finds the first xml code block after the Example heading; 7 is the length of the opening
    // fence with its newline.
    const qsizetype inicio = texto.indexOf("```xml\n", texto.indexOf("## Example"));
    QVERIFY(inicio >= 0);
    // The block ends at the next fence; everything between goes into exemplo.lrf.
    const qsizetype fim = texto.indexOf("```", inicio + 7);
    m_folder->write("exemplo.lrf", texto.mid(inicio + 7, fim - inicio - 7).toUtf8());
    TMemoryTable cirurgias({{"horario", TFieldType::Time},
                            {"paciente_nome", TFieldType::Text},
                            {"cirurgia", TFieldType::Text},
                            {"sala", TFieldType::Text},
                            {"valor", TFieldType::Money}});
    cirurgias.appendJson(QByteArray(
        R"([{"horario": "07:30:00", "paciente_nome": "Ana", "cirurgia": "Catarata", "sala": "1", "valor": 1500},
            {"horario": "09:00:00", "paciente_nome": "Bruno", "cirurgia": "Pterígio", "sala": "1", "valor": 800.5}])"));
    TReport report;
    report.SetDataset("cirurgias", &cirurgias);
    report.SetVariableHandler(
        [](const QString& name) { return name == u"sala" ? QVariant("Sala 1") : QVariant(); });
    QVERIFY(report.LoadFromFile("exemplo.lrf"));
    const QString pdf = m_out.filePath("exemplo.pdf");
    QVERIFY(report.ExportPdf(pdf));
    const QString impresso = printedLines(pdf).join('\n');
    // Checks only a few pieces: a time, a name with an accent, and 2.300,50, which equals 1500 +
    // 800,50.
    for (const QString& deve : {QString("07:30"), QString("Pterígio"), QString("2.300,50")})
        QVERIFY2(impresso.contains(deve), qPrintable(deve + " not in:\n" + impresso));
}

VESMA_TEST_MAIN(TestReport)

} // namespace tst_report

#include "tst_report.moc"
