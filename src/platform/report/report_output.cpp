#include "platform/report/report.h"

#include "platform/report/prepareditem.h"
#include "platform/report/reportpreview.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <memory>

namespace {

struct TestState {
    bool on = false;
    std::unique_ptr<QTemporaryDir> folder;
    int written = 0;
    QList<TReportOutput> outputs;
};

TestState& testState() {
    static TestState s;
    return s;
}

// The paper alone: the report's margins are already in its pages.
QPageLayout paper(const QPageLayout& page) {
    return QPageLayout(page.pageSize(), page.orientation(), QMarginsF(), QPageLayout::Millimeter);
}

} // namespace

QImage TReport::RenderPage(int page, qreal dpi) const {
    if (!m_prepared || page < 1 || page > m_prepared->pageCount())
        return {};
    const QSizeF mm = m_prepared->page.fullRect(QPageLayout::Millimeter).size();
    QImage image((mm * dpi / mmPerInch).toSize(), QImage::Format_RGB32);
    const int dotsPerMetre = qRound(dpi / mmPerInch * 1000);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    m_prepared->PaintPage(painter, page - 1);
    return image;
}

bool TReport::PaintPages(QPagedPaintDevice& device, int firstPage, int lastPage, int copies) const {
    if (!m_prepared)
        return false;
    if (firstPage > lastPage)
        return true;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int page = firstPage; page <= lastPage; ++page) {
            if (!first)
                device.newPage();
            first = false;
            m_prepared->PaintPage(painter, page - 1);
        }
    }
    return painter.end();
}

bool TReport::WritePdf(const QString& path, int firstPage, int lastPage) const {
    if (!m_prepared)
        return false;
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Vesmarundalo"));
    writer.setTitle(m_templateName);
    writer.setPageLayout(paper(m_prepared->page));
    const int last = lastPage <= 0 ? m_prepared->pageCount() : lastPage;
    return PaintPages(writer, std::max(firstPage, 1), std::min(last, m_prepared->pageCount()), 1);
}

bool TReport::ExportPdf(const QString& path) {
    return PrepareReport() && WritePdf(path);
}

bool TReport::Preview() {
    if (!PrepareReport())
        return false;
    if (testState().on)
        Record(TReportOutput::Kind::Preview, 1, PageCount(), 1);
    else
        TReportPreview::Show(*this);
    return true;
}

bool TReport::Print(int firstPage, int lastPage, int copies) {
    if (!PrepareReport())
        return false;
    const int first = std::max(firstPage, 1);
    const int last = lastPage <= 0 ? PageCount() : std::min(lastPage, PageCount());
    copies = std::max(copies, 1);
    if (testState().on) {
        Record(TReportOutput::Kind::Print, first, last, copies);
        return true;
    }
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (printerInfo.isNull()) {
        TReportPreview::Show(*this);
        return true;
    }
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setDocName(m_templateName);
    printer.setFullPage(true);
    printer.setPageLayout(paper(m_prepared->page));
    printer.setCopyCount(copies);
    // Where the printing system cannot make the copies, each is sent.
    return PaintPages(printer, first, last, printer.supportsMultipleCopies() ? 1 : copies);
}

void TReport::Record(TReportOutput::Kind kind, int firstPage, int lastPage, int copies) const {
    TestState& state = testState();
    if (!state.folder)
        state.folder = std::make_unique<QTemporaryDir>();
    TReportOutput output;
    output.templateName = m_templateName;
    output.kind = kind;
    output.firstPage = firstPage;
    output.lastPage = lastPage;
    output.copies = copies;
    output.pdfPath = state.folder->filePath(QStringLiteral("saida%1.pdf").arg(++state.written));
    WritePdf(output.pdfPath, firstPage, lastPage);
    state.outputs.append(output);
}

void TReport::setTestMode(bool on) {
    testState() = TestState{};
    testState().on = on;
}

QList<TReportOutput> TReport::outputs() {
    return testState().outputs;
}

QList<TReportOutput> TReport::takeOutputs() {
    return std::exchange(testState().outputs, {});
}
