#pragma once

#include <QDialog>
#include <QPrinter>

class QPrintPreviewWidget;
class TReport;

// The preview of a prepared report: zoom, print (with the printer dialog), page setup, save as
// PDF, close.
class TReportPreview : public QDialog {
    Q_OBJECT
public:
    // Shows the preview of `report`, already prepared, modally over the active window.
    static void Show(TReport& report);

    explicit TReportPreview(TReport& report, QWidget* parent = nullptr);

private:
    void PrintReport();
    void PageSetup();
    void SavePdf();

    TReport& m_report;
    QPrinter m_printer; // what the preview draws on: the report's paper
    QPrintPreviewWidget* m_view;
};
