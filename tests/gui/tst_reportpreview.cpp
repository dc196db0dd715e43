// The preview of a report: its tools, the page count it shows, and "Salvar PDF" through the
// dialog seam.
#include "platform/report/reportpreview.h"

#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
#include "support/pdf.h"
#include "support/programadetestes.h"
#include "support/reportfolder.h"
#include "support/showntexts.h"

#include <QAction>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QTest>

namespace tst_reportpreview {

// The report is loaded and prepared once. init opens a fresh preview of it for each test and first
// discards earlier dialogs.
class TestReportPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void showsEveryPageWithItsTools();
    void savesAsPdf();
    void cancelledSaveWritesNothing();
    void unwritablePlaceIsReported();

private:
    void trigger(const char* action);

    std::unique_ptr<ReportFolder> m_folder;
    std::unique_ptr<TMemoryTable> m_linhas;
    std::unique_ptr<TReport> m_report;
    std::unique_ptr<TReportPreview> m_preview;
    // Temporary folder for the saved PDFs, removed along with the test object.
    QTemporaryDir m_out;
};

void TestReportPreview::initTestCase() {
    Dialogs::setTestMode(true);
    m_folder = std::make_unique<ReportFolder>();
    // Ten 40-unit data rows on A5 pages, which showsEveryPageWithItsTools expects to make three
    // pages, with "Linha 10" on the last one.
    m_folder->write("linhas.lrf", R"(<report>
  <page size="A5"/>
  <masterdata dataset="linhas" height="40"><text width="100" height="6">Linha [linhas.n]</text></masterdata>
</report>)");
    m_linhas = std::make_unique<TMemoryTable>(
        std::initializer_list<TFieldDef>{{"n", TFieldType::Integer}});
    for (int i = 1; i <= 10; ++i) {
        m_linhas->append();
        m_linhas->field("n").setValue(i);
        m_linhas->post();
    }
    m_report = std::make_unique<TReport>();
    m_report->SetDataset("linhas", m_linhas.get());
    QVERIFY(m_report->LoadFromFile("linhas.lrf"));
    QVERIFY(m_report->PrepareReport());
}

void TestReportPreview::init() {
    // Discards dialogs from earlier tests, so each test's ShownTexts sees only its own.
    Dialogs::takeShown();
    m_preview = std::make_unique<TReportPreview>(*m_report);
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
}

// A missing action fails the test, but QVERIFY2 returns only from this helper, so the calling test
// goes on.
void TestReportPreview::trigger(const char* action) {
    auto* a = m_preview->findChild<QAction*>(action);
    QVERIFY2(a, action);
    a->trigger();
}

void TestReportPreview::showsEveryPageWithItsTools() {
    QCOMPARE(m_report->PageCount(), 3);
    auto* view = m_preview->findChild<QPrintPreviewWidget*>("previewRelatorio");
    QVERIFY(view);
    QCOMPARE(view->pageCount(), 3);

    const QList<QPair<const char*, QString>> tools{{"actAmpliar", "Ampliar"},
                                                   {"actReduzir", "Reduzir"},
                                                   {"actLarguraDaPagina", "Largura da página"},
                                                   {"actPaginaInteira", "Página inteira"},
                                                   {"actImprimir", "Imprimir"},
                                                   {"actConfigurarPagina", "Configurar página"},
                                                   {"actSalvarPdf", "Salvar PDF"},
                                                   {"actFechar", "Fechar"}};
    for (const auto& [name, caption] : tools) {
        auto* action = m_preview->findChild<QAction*>(name);
        QVERIFY2(action, name);
        QCOMPARE(action->text(), caption);
    }
    const qreal zoom = view->zoomFactor();
    // One zoom-in then two zoom-outs must land below the starting zoom.
    trigger("actAmpliar");
    QVERIFY(view->zoomFactor() > zoom);
    trigger("actReduzir");
    trigger("actReduzir");
    QVERIFY(view->zoomFactor() < zoom);
    trigger("actFechar");
    QVERIFY(!m_preview->isVisible());
    // Closing through "Fechar" accepts the dialog.
    QCOMPARE(m_preview->result(), int(QDialog::Accepted));
}

void TestReportPreview::savesAsPdf() {
    const QString chosen = m_out.filePath("mapa");
    // The queued name has no extension, and the saved file gets ".pdf" appended.
    Dialogs::setNextFileName(chosen);
    trigger("actSalvarPdf");
    QCOMPARE(ShownTexts(Dialogs::Kind::SaveFileName), QStringList{"Salvar PDF"});
    QVERIFY(ShownTexts(Dialogs::Kind::Error).isEmpty());
    const QString pdf = chosen + ".pdf";
    QCOMPARE(PdfPageCount(pdf), 3);
    // Reads page 3 alone, which must hold the last row.
    QVERIFY(PdfText(pdf, 3, 3).contains("Linha 10"));
}

void TestReportPreview::cancelledSaveWritesNothing() {
    // With no file name queued, the save dialog counts as cancelled, no error is shown, and the
    // preview stays open.
    trigger("actSalvarPdf");
    QCOMPARE(ShownTexts(Dialogs::Kind::SaveFileName), QStringList{"Salvar PDF"});
    QVERIFY(ShownTexts(Dialogs::Kind::Error).isEmpty());
    QVERIFY(m_preview->isVisible());
}

void TestReportPreview::unwritablePlaceIsReported() {
    // The "falta" folder does not exist, so writing fails. The name already ends in ".pdf", so the
    // error message quotes it unchanged.
    const QString chosen = m_out.filePath("falta/mapa.pdf");
    Dialogs::setNextFileName(chosen);
    trigger("actSalvarPdf");
    QCOMPARE(ShownTexts(Dialogs::Kind::Error),
             QStringList{"Não foi possível gravar o arquivo " + chosen + "."});
    QVERIFY(!QFileInfo::exists(chosen));
}

VESMA_TEST_MAIN(TestReportPreview)

} // namespace tst_reportpreview

#include "tst_reportpreview.moc"
