/*
 * Tests TReportTemplate::Parse, which reads a template's XML against a folder of pictures. It
 * either returns the template or leaves the line of the first fault in its out-parameter. Check
 * matches the parsed names against bound tables and returns the line of the first unknown name, or
 * 0. A parsed template exposes its page layout, its page bands, and sections built from each
 * masterdata with its group headers, footers and details. FindObject finds named bands and
 * objects.
 */
#include "platform/memtable/memorytable.h"
#include "platform/report/reporttemplate.h"
#include "support/programadetestes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace tst_reporttemplate {

namespace {

// Bands of a small report around `body`, so that each case's fault sits on a known line:
// line 1 is <report>, line 2 the page, `body` starts on line 3.
QByteArray report(const QByteArray& body) {
    // The page line sets A5 with 10 mm margins, which readsPageBandsAndSections checks.
    return "<report>\n<page size=\"A5\" margins=\"10 10 10 10\"/>\n" + body + "\n</report>\n";
}

} // namespace

class TestReportTemplate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void faultsGiveTheirLine_data();
    void faultsGiveTheirLine();
    void readsPageBandsAndSections();
    void checkNamesTheLineOfAnUnknownName_data();
    void checkNamesTheLineOfAnUnknownName();
    void exampleOfTheFolderReadmeIsValid();

private:
    QTemporaryDir m_dir;
    QString m_folder; // the templates' folder, with a picture in it and one beside it
};

void TestReportTemplate::initTestCase() {
    // Pictures resolve against m_folder. fora.png is saved one level up for a source leaving the
    // folder, and logo.bmp for a refused format.
    m_folder = QDir(m_dir.path()).filePath("relatorios");
    QDir().mkpath(m_folder);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(QDir(m_folder).filePath("logo.png")));
    QVERIFY(picture.save(QDir(m_dir.path()).filePath("fora.png")));
    QVERIFY(picture.save(QDir(m_folder).filePath("logo.bmp"), "BMP"));
}

void TestReportTemplate::faultsGiveTheirLine_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("line");
    const QByteArray text = "<text width=\"50\" height=\"5\">";
    QTest::newRow("not xml") << report("<title height=\"5\">\n<text width=\"5\">a</title>") << 4;
    QTest::newRow("another root") << QByteArray("<relatorio/>") << 1;
    QTest::newRow("unknown band") << report("<title height=\"5\"/>\n<rodape height=\"5\"/>") << 4;
    QTest::newRow("unknown object") << report("<title height=\"5\">\n<circle/>\n</title>") << 4;
    QTest::newRow("unknown attribute") << report("<summary height=\"5\" cor=\"azul\"/>") << 3;
    QTest::newRow("band without height") << report("<summary/>") << 3;
    // 5,5 is not read as a number.
    QTest::newRow("height no number") << report("<summary height=\"5,5\"/>") << 3;
    QTest::newRow("negative width")
        << report("<title height=\"5\">\n<rect width=\"-1\" height=\"2\"/>"
                  "\n</title>")
        << 4;
    QTest::newRow("text without width")
        << report("<title height=\"5\">\n<text>a</text>\n</title>") << 4;
    QTest::newRow("flag neither true nor false")
        << report("<title height=\"5\">\n<text width=\"5\" bold=\"sim\">a</text>\n</title>") << 4;
    QTest::newRow("unknown alignment")
        << report("<title height=\"5\">\n<text width=\"5\" align=\"justify\">a</text>\n</title>")
        << 4;
    QTest::newRow("unknown frame side")
        << report("<title height=\"5\">\n<text width=\"5\" frame=\"top middle\">a</text>\n</title>")
        << 4;
    QTest::newRow("[ without ]") << report("<title height=\"5\">\n\n" + text +
                                           "Nome: [nome</text>"
                                           "\n</title>")
                                 << 5;
    QTest::newRow("broken expression")
        << report("<title height=\"5\">\n" + text + "[sum(m)]</text>\n</title>") << 4;
    QTest::newRow("element inside a text")
        << report("<title height=\"5\">\n" + text + "a<b>negrito</b></text>\n</title>") << 4;
    // A second title band is a fault on its own line, 4.
    QTest::newRow("second title") << report("<title height=\"5\"/>\n<title height=\"5\"/>") << 4;
    QTest::newRow("detail without master") << report("<detail dataset=\"d\" height=\"5\"/>") << 3;
    QTest::newRow("detail after a group footer")
        << report(
               "<groupheader field=\"g\" height=\"5\"/>\n<masterdata dataset=\"m\" height=\"5\"/>"
               "\n<groupfooter height=\"5\"/>\n<detail dataset=\"d\" height=\"5\"/>")
        << 6;
    QTest::newRow("footer without header")
        << report("<masterdata dataset=\"m\" height=\"5\"/>\n<groupfooter height=\"5\"/>") << 4;
    QTest::newRow("header without master")
        << report(
               "<masterdata dataset=\"m\" height=\"5\"/>\n<groupheader field=\"g\" height=\"5\"/>"
               "\n<summary height=\"5\"/>")
        << 4;
    QTest::newRow("group without field") << report("<groupheader height=\"5\"/>") << 3;
    QTest::newRow("master without dataset") << report("<masterdata height=\"5\"/>") << 3;
    QTest::newRow("name given twice")
        << report("<title name=\"a\" height=\"5\">\n<line/>\n<line name=\"a\"/>\n</title>") << 5;
    QTest::newRow("unknown page size")
        << QByteArray("<report>\n<page size=\"A3\"/>\n</report>") << 2;
    // Two 80 mm margins together exceed the 148 mm width of A5.
    QTest::newRow("margins wider than the page")
        << QByteArray("<report>\n<page size=\"A5\" margins=\"10 80 10 80\"/>\n</report>") << 2;
    QTest::newRow("three margins")
        << QByteArray("<report>\n<page size=\"A5\" margins=\"10 10 10\"/>\n</report>") << 2;
    // Image sources must stay inside the templates folder, whether they leave it through .. or
    // through an absolute path.
    QTest::newRow("picture outside the folder")
        << report("<title height=\"5\">\n<image width=\"5\" height=\"5\" src=\"../fora.png\"/>"
                  "\n</title>")
        << 4;
    QTest::newRow("picture by absolute path")
        << report("<title height=\"5\">\n<image width=\"5\" height=\"5\" src=\"" +
                  QDir(m_dir.path()).filePath("fora.png").toUtf8() + "\"/>\n</title>")
        << 4;
    QTest::newRow("missing picture")
        << report("<title height=\"5\">\n<image width=\"5\" height=\"5\" src=\"nada.png\"/>"
                  "\n</title>")
        << 4;
    // logo.bmp exists, but BMP is refused.
    QTest::newRow("picture neither PNG nor JPEG")
        << report("<title height=\"5\">\n<image width=\"5\" height=\"5\" src=\"logo.bmp\"/>"
                  "\n</title>")
        << 4;
}

void TestReportTemplate::faultsGiveTheirLine() {
    QFETCH(QByteArray, xml);
    QFETCH(int, line);
    int errorLine = 0;
    // errorLine starts at 0 and must come back set to the faulty line.
    QVERIFY(!TReportTemplate::Parse(xml, m_folder, &errorLine));
    QCOMPARE(errorLine, line);
}

void TestReportTemplate::readsPageBandsAndSections() {
    const QByteArray xml =
        report(R"(<title height="12"><image width="10" height="10" src="logo.png"/></title>
<pagefooter height="5"/>
<groupheader name="porSala" field="sala" height="6"/>
<groupheader field="medico" height="6"/>
<masterdata name="cirurgias" dataset="c" height="5"><text name="paciente" left="2" top="1" width="40" height="4">[c.paciente]</text></masterdata>
<detail dataset="d" height="4"/>
<detail dataset="e" height="4"/>
<groupfooter name="fimMedico" height="5"/>
<masterdata dataset="t" height="5"/>
<summary height="8"/>)");
    int errorLine = 0;
    const auto t = TReportTemplate::Parse(xml, m_folder, &errorLine);
    QVERIFY2(t, qPrintable(QString::number(errorLine)));

    // A5 gives 148 by 210 mm, and the margins come from the page line of report().
    const QRectF paper = t->pageLayout().fullRect(QPageLayout::Millimeter);
    QCOMPARE(paper.size(), QSizeF(148, 210));
    QCOMPARE(t->pageLayout().margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
    QVERIFY(t->title() && t->pageFooter() && t->summary());
    // A band left out of the XML reads as null.
    QVERIFY(!t->pageHeader());
    // The picture is loaded at parse time: logo.png is 4 by 4.
    QCOMPARE(t->title()->objects.front()->image.size(), QSize(4, 4));

    // Each masterdata opens a section, so two masters make two sections.
    QCOMPARE(t->sections().size(), size_t(2));
    const TReportTemplate::Section& first = t->sections().front();
    QCOMPARE(first.master, t->FindObject("cirurgias"));
    QCOMPARE(first.groupHeaders.size(), 2);
    // Group headers keep their order, outermost first.
    QCOMPARE(first.groupHeaders.first(), t->FindObject("porSala"));
    // The first footer after the master closes the innermost group.
    QCOMPARE(first.groupFooters.at(1), t->FindObject("fimMedico"));
    // groupFooters runs parallel to groupHeaders, with nullptr for a group that has no footer.
    QCOMPARE(first.groupFooters.at(0), nullptr);
    // Both details after the master belong to its section.
    QCOMPARE(first.details.size(), 2);
    // The second master, t, follows the footer and takes no groups with it.
    QCOMPARE(t->sections().back().groupHeaders.size(), 0);

    const TReportComponent* paciente = t->FindObject("paciente");
    QVERIFY(paciente);
    // The object's rectangle is its left, top, width and height as written.
    QCOMPARE(paciente->rect, QRectF(2, 1, 40, 4));
    QCOMPARE(t->FindObject("nenhum"), nullptr);
    // An empty name finds nothing, even though most bands have no name.
    QCOMPARE(t->FindObject(""), nullptr);

    // A landscape page of its own size.
    const auto custom = TReportTemplate::Parse(
        "<report><page width=\"90\" height=\"50\" orientation=\"landscape\"/></report>", m_folder,
        &errorLine);
    QVERIFY(custom);
    // Width 90 and height 50 in landscape come back from fullRect as 50 by 90.
    QCOMPARE(custom->pageLayout().fullRect(QPageLayout::Millimeter).size(), QSizeF(50, 90));
}

void TestReportTemplate::checkNamesTheLineOfAnUnknownName_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("line");
    // Check returns 0 when every name resolves; variables and # names are not looked up in tables.
    QTest::newRow("all known") << QByteArray("<masterdata dataset=\"m\" height=\"5\">\n"
                                             "<text width=\"9\">[m.nome] [sum(m.valor)] "
                                             "[count(m)] [variavel] [#page]</text>\n"
                                             "</masterdata>")
                               << 0;
    QTest::newRow("unknown master dataset")
        << QByteArray("<masterdata dataset=\"x\" height=\"5\"/>") << 3;
    QTest::newRow("unknown detail dataset")
        << QByteArray("<masterdata dataset=\"m\" height=\"5\"/>\n"
                      "<detail dataset=\"x\" height=\"5\"/>")
        << 4;
    // A group's field is looked up in the dataset of the master after it, m here, which has no x.
    QTest::newRow("unknown group field") << QByteArray("<groupheader field=\"x\" height=\"5\"/>\n"
                                                       "<masterdata dataset=\"m\" height=\"5\"/>")
                                         << 3;
    QTest::newRow("unknown field") << QByteArray("<summary height=\"5\">\n<line/>\n"
                                                 "<text width=\"9\">[m.nomes]</text>\n</summary>")
                                   << 5;
    QTest::newRow("unknown dataset in a text")
        << QByteArray("<title height=\"5\">\n<text width=\"9\">[x.nome]</text>\n</title>") << 4;
    QTest::newRow("count of an unknown dataset")
        << QByteArray("<title height=\"5\">\n<text width=\"9\">[count(x)]</text>\n</title>") << 4;
    // sum needs a numeric field, and nome is Text.
    QTest::newRow("sum of a text field")
        << QByteArray("<title height=\"5\">\n<text width=\"9\">[sum(m.nome)]</text>\n</title>")
        << 4;
}

void TestReportTemplate::checkNamesTheLineOfAnUnknownName() {
    QFETCH(QByteArray, body);
    QFETCH(int, line);
    int errorLine = 0;
    const auto t = TReportTemplate::Parse(report(body), m_folder, &errorLine);
    QVERIFY(t);
    // One table m, with a Text and a Money field, is bound for every case.
    TMemoryTable m({{"nome", TFieldType::Text}, {"valor", TFieldType::Money}});
    QCOMPARE(t->Check({{"m", &m}}), line);
}

void TestReportTemplate::exampleOfTheFolderReadmeIsValid() {
    QFile readme(VESMA_SOURCE_DIR "/relatorios/README.md");
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QByteArray text = readme.readAll();
    // Skips the seven characters of the opening fence and its newline; the block ends before the
    // newline of the closing fence.
    const qsizetype start = text.indexOf("```xml\n", text.indexOf("## Example")) + 7;
    const QByteArray xml = text.mid(start, text.indexOf("\n```", start) - start);
    int errorLine = 0;
    const auto t = TReportTemplate::Parse(xml, m_folder, &errorLine);
    QVERIFY2(t, qPrintable(QString::number(errorLine)));
    // Check returns 0 only if every name in the example matches these fields.
    TMemoryTable cirurgias({{"horario", TFieldType::DateTime},
                            {"paciente_nome", TFieldType::Text},
                            {"cirurgia", TFieldType::Text},
                            {"sala", TFieldType::Text},
                            {"valor", TFieldType::Money}});
    QCOMPARE(t->Check({{"cirurgias", &cirurgias}}), 0);
}

VESMA_TEST_MAIN(TestReportTemplate)

} // namespace tst_reporttemplate

#include "tst_reporttemplate.moc"
