#pragma once

#include "platform/report/preparedreport.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class TMemoryTable;
class TReportTemplate;
struct TReportComponent;

// What test mode records of each preview or print instead of showing or printing it.
struct TReportOutput {
    enum class Kind { Preview, Print };
    QString templateName; // "relatorios/atestado_A5.lrf"
    Kind kind = Kind::Preview;
    int firstPage = 1;
    int lastPage = 1;
    int copies = 1;
    QString pdfPath; // the pages that would have been shown or printed
};

// A report of the program: a template from "relatorios/" under the working directory, bound
// to in-memory tables and to a variable handler, prepared into pages and then previewed,
// printed or written to PDF.
//
//   TReport report;
//   report.SetDataset("frDBRxMedicamentos", mRxMedicamentos);
//   report.SetVariableHandler([this](const QString& name) { return frReport1GetValue(name); });
//   if (report.LoadFromFile("receita_medicamentos_A5.lrf"))
//       report.Preview();
//
// A template that is missing or invalid shows the error box and nothing is shown or printed.
class TReport {
public:
    // The value of a variable, or an invalid QVariant when it has none (it prints nothing).
    using VariableHandler = std::function<QVariant(const QString& name)>;

    TReport();
    ~TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    // Reads the template again from disk: "atestado_A5.lrf", or the whole relative path
    // "relatorios\mapa_cirurgico.lrf" ("\" and "/" both separate). A missing or invalid file
    // shows its message and leaves no template loaded.
    bool LoadFromFile(const QString& fileName);

    // Datasets are bound by the names the templates give them; bindings outlive loads.
    void SetDataset(const QString& name, TMemoryTable* table);
    void SetVariableHandler(VariableHandler handler);

    // A band or object of the loaded template, to hide or move before printing; null when the
    // template has none of that name. Valid until the next load.
    TReportComponent* FindObject(const QString& name) const;
    // The loaded template's margins, until the next load.
    void SetMargins(const QMarginsF& margins, QPageLayout::Unit unit = QPageLayout::Millimeter);
    QPageLayout PageLayout() const;
    void SetPageLayout(const QPageLayout& page);

    // Lays the report out in pages. False (after the error box) when no template is loaded or
    // the template names a dataset or field that is not bound.
    bool PrepareReport();
    int PageCount() const;
    // A page of the last prepared report (1 for the first), white, at `dpi`.
    QImage RenderPage(int page, qreal dpi = 96) const;

    // Prepares and shows the preview, modally.
    bool Preview();
    // Prepares and prints pages first..last (0: up to the last page) on the default printer,
    // with no dialog; without a printer, shows the preview.
    bool Print(int firstPage = 1, int lastPage = 0, int copies = 1);
    // Prepares and writes every page to a PDF file; false when it cannot be written.
    bool ExportPdf(const QString& path);

    // The pages of the last prepared report, for the preview: WritePdf to a file, PaintPages
    // on a printer or PDF writer set to the report's paper and painting from its corner.
    bool WritePdf(const QString& path, int firstPage = 1, int lastPage = 0) const;
    bool PaintPages(QPagedPaintDevice& device, int firstPage, int lastPage, int copies) const;
    const QString& templateName() const { return m_templateName; }
    // The last prepared report, null before the first; for checks of a template's layout.
    const TPreparedReport* Prepared() const { return m_prepared ? &*m_prepared : nullptr; }

    // Test hooks: in test mode Preview and Print write the pages to a PDF in a temporary
    // folder and record what they did, and nothing is shown or printed.
    static void setTestMode(bool on);
    static QList<TReportOutput> outputs();
    static QList<TReportOutput> takeOutputs();

private:
    void Record(TReportOutput::Kind kind, int firstPage, int lastPage, int copies) const;

    std::unique_ptr<TReportTemplate> m_template;
    QString m_templateName;
    QHash<QString, TMemoryTable*> m_datasets;
    VariableHandler m_variables;
    std::optional<TPreparedReport> m_prepared;
};
