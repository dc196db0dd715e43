#pragma once

#include "platform/report/reportband.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <memory>
#include <vector>

class TMemoryTable;

// A report template read from its XML file (relatorios/README.md describes the format): the
// page, and the bands with their objects. Master data bands come in sections: the group
// headers above the master, the master, its details, then the group footers.
class TReportTemplate {
public:
    struct Section {
        TReportBand* master = nullptr;
        QList<TReportBand*> groupHeaders; // the outermost group first
        QList<TReportBand*> groupFooters; // groupFooters[i] closes groupHeaders[i]; may be null
        QList<TReportBand*> details;
    };

    // The template, or null with the line of the first fault in `errorLine`. Pictures are read
    // from `folder`, and only from inside it.
    static std::unique_ptr<TReportTemplate> Parse(const QByteArray& xml, const QString& folder,
                                                  int* errorLine);

    // The line of the first name the bound datasets do not hold (a dataset, a field, a total
    // over a field that is no number); 0 when every name is known.
    int Check(const QHash<QString, TMemoryTable*>& datasets) const;

    // The band or object of that name, or null.
    TReportComponent* FindObject(const QString& name) const;

    // Size, orientation and margins, in millimetres.
    const QPageLayout& pageLayout() const { return m_page; }
    void setPageLayout(const QPageLayout& page) { m_page = page; }

    TReportBand* title() const { return m_title; }
    TReportBand* pageHeader() const { return m_pageHeader; }
    TReportBand* summary() const { return m_summary; }
    TReportBand* pageFooter() const { return m_pageFooter; }
    const std::vector<Section>& sections() const { return m_sections; }

private:
    QPageLayout m_page;
    std::vector<std::unique_ptr<TReportBand>> m_bands; // in file order
    TReportBand* m_title = nullptr;
    TReportBand* m_pageHeader = nullptr;
    TReportBand* m_summary = nullptr;
    TReportBand* m_pageFooter = nullptr;
    std::vector<Section> m_sections;
};
