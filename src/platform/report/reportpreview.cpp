#include "platform/report/reportpreview.h"

#include "platform/dialogs.h"
#include "platform/report/report.h"
#include "platform/tamanhonatela.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

void TReportPreview::Show(TReport& report) {
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                       : QApplication::activeWindow();
    TReportPreview preview(report, owner);
    preview.exec();
}

TReportPreview::TReportPreview(TReport& report, QWidget* parent)
    : QDialog(parent), m_report(report), m_printer(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("frmVisualizarRelatorio"));
    setWindowTitle(QStringLiteral("Visualizar impressão"));
    TamanhoNaTela(this, 1000, 800);
    m_printer.setPageLayout(report.PageLayout());
    m_printer.setFullPage(true);
    m_printer.setDocName(report.templateName());

    m_view = new QPrintPreviewWidget(&m_printer, this);
    m_view->setObjectName(QStringLiteral("previewRelatorio"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        m_report.PaintPages(*printer, 1, m_report.PageCount(), 1);
    });

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tbRelatorio"));
    auto add = [this, tools](const char* name, const QString& caption, auto slot) {
        QAction* action = tools->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("actAmpliar", QStringLiteral("Ampliar"), [this] { m_view->zoomIn(); });
    add("actReduzir", QStringLiteral("Reduzir"), [this] { m_view->zoomOut(); });
    add("actLarguraDaPagina", QStringLiteral("Largura da página"),
        [this] { m_view->fitToWidth(); });
    add("actPaginaInteira", QStringLiteral("Página inteira"), [this] { m_view->fitInView(); });
    tools->addSeparator();
    add("actImprimir", QStringLiteral("Imprimir"), [this] { PrintReport(); });
    add("actConfigurarPagina", QStringLiteral("Configurar página"), [this] { PageSetup(); });
    add("actSalvarPdf", QStringLiteral("Salvar PDF"), [this] { SavePdf(); });
    tools->addSeparator();
    add("actFechar", QStringLiteral("Fechar"), [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_view);
    m_view->fitToWidth();
}

void TReportPreview::PrintReport() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report.templateName());
    printer.setPageLayout(m_printer.pageLayout());
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_report.PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    m_report.PaintPages(printer, range ? printer.fromPage() : 1,
                        range ? printer.toPage() : m_report.PageCount(), copies);
}

// The page chosen here is the report's page from now on: the report is laid out again on it.
void TReportPreview::PageSetup() {
    m_printer.setFullPage(false);
    QPageSetupDialog dialog(&m_printer, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_printer.setFullPage(true);
    if (!accepted)
        return;
    m_report.SetPageLayout(m_printer.pageLayout());
    if (m_report.PrepareReport())
        m_view->updatePreview();
}

void TReportPreview::SavePdf() {
    QString path =
        Dialogs::SaveFileName(QStringLiteral("Salvar PDF"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().compare(u"pdf", Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    if (!m_report.WritePdf(path))
        Dialogs::Error(QStringLiteral("Não foi possível gravar o arquivo ") + path + u'.');
}
