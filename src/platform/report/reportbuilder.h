#pragma once

#include "platform/report/preparedreport.h"
#include "platform/report/reportexpression.h"
#include "platform/report/reporttemplate.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>

class TMemoryTable;

// Lays a checked template out in pages over its datasets: walks the master rows (each the
// current row of its table while it prints, so a program may filter its details on it),
// opens and closes groups, keeps the totals, stretches texts and breaks pages.
class TReportBuilder {
public:
    using VariableHandler = std::function<QVariant(const QString& name)>;

    TReportBuilder(const TReportTemplate& report, const QHash<QString, TMemoryTable*>& datasets,
                   VariableHandler variables);
    // Every table's current row is as it was when this returns.
    TPreparedReport Build();

private:
    // A band worked out, before it is placed: items from the band's top.
    struct BandRender {
        qreal height = 0;
        QList<TPreparedItem> items;
        QList<bool> splittable; // per item: a stretched text, which may be cut between lines
    };
    // Sums and counts of the rows printed within one group, or within the whole report.
    struct Totals {
        QHash<QString, TReportValue> sums; // by "dataset.field"
        QHash<QString, qint64> counts;     // by dataset
    };

    void Pass();
    void PrintSection(const TReportTemplate::Section& section);
    void PrintRows(const TReportBand* band);
    void KeepHeadersWithRow(const TReportTemplate::Section& section, qsizetype opensFrom);
    static qreal FindFirstLine(const BandRender& render);
    void Count(const QString& dataset);

    void StartPage();
    void FinishPage();
    void NewPage();
    qreal Limit() const;
    qreal PageRoom();
    bool BreaksAcrossPages(const BandRender& render);
    void Place(BandRender render);
    void PlaceClosing(BandRender render);
    void Put(const BandRender& render);
    static qreal FindCut(const BandRender& render, qreal available);
    static std::pair<BandRender, BandRender> Split(const BandRender& render, qreal cut);

    BandRender Render(const TReportBand* band, int level);
    TReportValue Resolve(const TReportExpression::Term& term, int level) const;

    const TReportTemplate& m_template;
    const QHash<QString, TMemoryTable*>& m_datasets;
    VariableHandler m_variables;
    QRectF m_area;                           // the page inside its margins
    QHash<QString, QStringList> m_sumFields; // by dataset: the fields some "sum" adds up
    QSet<QString> m_printed;                 // datasets whose rows bands print

    TPreparedReport m_out;
    int m_pagesKnown = 0; // the page count of the first pass, when "[#pages]" needs one
    qreal m_y = 0;
    bool m_pageHasBody = false;
    QList<Totals> m_levels; // [0] the report, then each open group
    // The headers of the open groups, outermost first, once placed; a header that repeats
    // prints again under the page header of every page its group goes on to.
    QList<std::pair<const TReportBand*, int>> m_openHeaders;
    // Where the last master row began on its page (with the headers it opened), when rows
    // stand above it there: a group footer or summary that does not fit under it takes it to
    // the next page, so that no page holds headings and a total alone.
    struct RowStart {
        qsizetype page = -1;
        qsizetype item = 0;
        qreal y = 0;
    };
    RowStart m_lastRow;
};
