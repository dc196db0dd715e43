#include "platform/report/reportbuilder.h"

#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

namespace {

constexpr qreal epsilon = 1e-6;

using Term = TReportExpression::Term;

QVariant zero(TFieldType type) {
    return type == TFieldType::Float ? QVariant(0.0) : QVariant(qint64(0));
}

} // namespace

TReportBuilder::TReportBuilder(const TReportTemplate& report,
                               const QHash<QString, TMemoryTable*>& datasets,
                               VariableHandler variables)
    : m_template(report), m_datasets(datasets), m_variables(std::move(variables)) {}

TPreparedReport TReportBuilder::Build() {
    m_out = TPreparedReport{};
    m_out.page = m_template.pageLayout();
    m_area = m_out.page.fullRect(QPageLayout::Millimeter)
                 .marginsRemoved(m_out.page.margins(QPageLayout::Millimeter));

    // Which totals to keep, which datasets the bands walk, whether "[#pages]" needs a first
    // pass, and which tables to put back afterwards (masters first: putting a master back
    // may filter its details again).
    bool needsPageCount = false;
    QList<TMemoryTable*> tables;
    for (const TReportTemplate::Section& section : m_template.sections()) {
        if (section.master->visible) {
            m_printed.insert(section.master->dataset);
            tables.append(m_datasets.value(section.master->dataset));
        }
    }
    for (const TReportTemplate::Section& section : m_template.sections()) {
        for (const TReportBand* detail : section.details) {
            if (section.master->visible && detail->visible) {
                m_printed.insert(detail->dataset);
                tables.append(m_datasets.value(detail->dataset));
            }
        }
    }
    auto bands = {m_template.title(), m_template.pageHeader(), m_template.summary(),
                  m_template.pageFooter()};
    QList<const TReportBand*> all(bands.begin(), bands.end());
    for (const TReportTemplate::Section& section : m_template.sections()) {
        all << section.master;
        all << QList<const TReportBand*>(section.groupHeaders.begin(), section.groupHeaders.end());
        all << QList<const TReportBand*>(section.groupFooters.begin(), section.groupFooters.end());
        all << QList<const TReportBand*>(section.details.begin(), section.details.end());
    }
    for (const TReportBand* band : all) {
        if (!band)
            continue;
        for (const auto& object : band->objects) {
            for (const TReportExpression& expression : object->expressions) {
                for (const Term& term : expression.terms()) {
                    if (term.kind == Term::Kind::Pages)
                        needsPageCount = true;
                    if (term.kind == Term::Kind::Sum &&
                        !m_sumFields[term.dataset].contains(term.name))
                        m_sumFields[term.dataset].append(term.name);
                }
            }
        }
    }
    QList<TMemoryTable*> walked;
    QList<int> saved;
    for (TMemoryTable* table : tables) {
        if (table && !walked.contains(table)) {
            walked.append(table);
            saved.append(table->recNo());
        }
    }

    Pass();
    if (needsPageCount) {
        m_pagesKnown = m_out.pageCount();
        Pass();
    }

    for (qsizetype i = 0; i < walked.size(); ++i) {
        if (saved.at(i) >= 0)
            walked.at(i)->setRecNo(saved.at(i));
    }
    return std::move(m_out);
}

void TReportBuilder::Pass() {
    m_out.pages.clear();
    m_levels = {Totals{}};
    m_openHeaders.clear();
    StartPage();
    for (const TReportTemplate::Section& section : m_template.sections())
        PrintSection(section);
    if (const TReportBand* summary = m_template.summary(); summary && summary->visible)
        PlaceClosing(Render(summary, 0));
    FinishPage();
}

void TReportBuilder::PrintSection(const TReportTemplate::Section& section) {
    if (!section.master->visible)
        return;
    TMemoryTable* table = m_datasets.value(section.master->dataset);
    const qsizetype groups = section.groupHeaders.size();
    QVariantList groupValues(groups);
    auto changedLevel = [&](int recNo) {
        for (qsizetype g = 0; g < groups; ++g) {
            const QString& field = section.groupHeaders.at(g)->groupField;
            const TFieldType type = table->field(field).type();
            if (memtable::compare(table->value(recNo, field), groupValues.at(g), type) != 0)
                return g;
        }
        return groups;
    };
    for (int recNo = 0; recNo < table->recordCount(); ++recNo) {
        table->setRecNo(recNo);
        const qsizetype opensFrom = recNo == 0 ? 0 : changedLevel(recNo);
        KeepHeadersWithRow(section, opensFrom);
        m_lastRow = m_pageHasBody ? RowStart{qsizetype(m_out.pages.size()) - 1,
                                             m_out.pages.back().size(), m_y}
                                  : RowStart{};
        for (qsizetype g = opensFrom; g < groups; ++g) {
            groupValues[g] = table->value(recNo, section.groupHeaders.at(g)->groupField);
            m_levels.resize(g + 1);
            m_levels.append(Totals{});
            m_openHeaders.resize(g);
            const TReportBand* header = section.groupHeaders.at(g);
            if (header->visible)
                Place(Render(header, int(g + 1)));
            m_openHeaders.append(
                {header->visible && header->repeat ? header : nullptr, int(g + 1)});
        }
        PrintRows(section.master);
        for (const TReportBand* detail : section.details) {
            if (!detail->visible)
                continue;
            TMemoryTable* rows = m_datasets.value(detail->dataset);
            for (rows->first(); !rows->eof(); rows->next())
                PrintRows(detail);
        }
        const qsizetype closeFrom = recNo + 1 == table->recordCount() ? 0 : changedLevel(recNo + 1);
        for (qsizetype g = groups - 1; g >= closeFrom; --g) {
            const TReportBand* footer = section.groupFooters.at(g);
            if (footer && footer->visible)
                PlaceClosing(Render(footer, int(g + 1)));
            m_levels.removeLast();
            m_openHeaders.resize(g);
        }
    }
    m_openHeaders.clear();
}

// The headers of the groups a master row opens go to the next page with it when the row does
// not fit under them: a heading never ends a page.
void TReportBuilder::KeepHeadersWithRow(const TReportTemplate::Section& section,
                                        qsizetype opensFrom) {
    qreal height = 0;
    for (qsizetype g = opensFrom; g < section.groupHeaders.size(); ++g)
        if (section.groupHeaders.at(g)->visible)
            height += Render(section.groupHeaders.at(g), 0).height; // measured only
    if (height <= 0 || !m_pageHasBody)
        return;
    const qreal available = Limit() - m_y;
    if (height > available + epsilon)
        return; // Place breaks the page for the headers themselves
    const BandRender row = Render(section.master, 0);
    // A row taller than a page, which is cut, needs one line of room; any other row, all of it.
    const qreal needed =
        BreaksAcrossPages(row) ? std::min(row.height, FindFirstLine(row)) : row.height;
    if (height + needed > available + epsilon)
        NewPage();
}

// The height of a band's first line: where it may first be cut, or the whole band.
qreal TReportBuilder::FindFirstLine(const BandRender& render) {
    qreal first = render.height;
    for (qsizetype i = 0; i < render.items.size(); ++i)
        if (render.splittable.at(i) && render.items.at(i).lineTops.size() > 1)
            first =
                std::min(first, render.items.at(i).rect.top() + render.items.at(i).lineTops.at(1));
    return first;
}

void TReportBuilder::PrintRows(const TReportBand* band) {
    Count(band->dataset);
    Place(Render(band, int(m_levels.size()) - 1));
}

// The row counts in every open group and in the report. It is counted before its band is
// worked out, so a running total on the row includes it.
void TReportBuilder::Count(const QString& dataset) {
    const TMemoryTable* table = m_datasets.value(dataset);
    const QStringList& fields = m_sumFields.value(dataset);
    for (Totals& totals : m_levels) {
        ++totals.counts[dataset];
        for (const QString& field : fields) {
            const TField& f = table->field(field);
            const QString key = dataset + u'.' + field;
            totals.sums[key] = totals.sums.value(key, {f.type(), zero(f.type())}) +
                               TReportValue(f.type(), f.value());
        }
    }
}

void TReportBuilder::StartPage() {
    m_out.pages.emplace_back();
    m_y = m_area.top();
    m_pageHasBody = false;
    if (const TReportBand* title = m_template.title();
        title && title->visible && m_out.pageCount() == 1)
        Place(Render(title, 0));
    if (const TReportBand* header = m_template.pageHeader(); header && header->visible) {
        const bool hadBody = m_pageHasBody;
        Put(Render(header, 0));
        m_pageHasBody = hadBody;
    }
    for (const auto& [header, level] : std::as_const(m_openHeaders))
        if (header)
            Put(Render(header, level));
}

void TReportBuilder::FinishPage() {
    const TReportBand* footer = m_template.pageFooter();
    if (!footer || !footer->visible)
        return;
    m_y = Limit();
    Put(Render(footer, 0));
}

void TReportBuilder::NewPage() {
    FinishPage();
    StartPage();
}

// Where the page's body ends: above the page footer.
qreal TReportBuilder::Limit() const {
    const TReportBand* footer = m_template.pageFooter();
    return m_area.bottom() - (footer && footer->visible ? footer->rect.height() : 0);
}

// The height a new page gives the body: under the page header and the group headers that
// repeat on it, above the page footer.
qreal TReportBuilder::PageRoom() {
    qreal top = m_area.top();
    if (const TReportBand* header = m_template.pageHeader(); header && header->visible)
        top += Render(header, 0).height;
    for (const auto& [header, level] : std::as_const(m_openHeaders))
        if (header)
            top += Render(header, level).height;
    return Limit() - top;
}

// Whether a band is cut at a page break: only one with a stretched text that no page could
// hold whole (a long surgical description). Any other, a row above all, goes on whole, so no
// page ends with half a patient's name beside nothing.
bool TReportBuilder::BreaksAcrossPages(const BandRender& render) {
    return render.splittable.contains(true) && render.height > PageRoom() + epsilon;
}

// Places a band at the current height, going on to a new page when it does not fit. A band
// taller than a page with a stretched text is cut between two lines of that text instead, and
// the rest goes on at the top of the next page; one without prints as it is.
void TReportBuilder::Place(BandRender render) {
    for (;;) {
        const qreal available = Limit() - m_y;
        if (render.height <= available + epsilon) {
            Put(render);
            m_pageHasBody = true;
            return;
        }
        const qreal cut = BreaksAcrossPages(render) ? FindCut(render, available) : 0;
        if (cut <= epsilon) {
            if (m_pageHasBody) {
                NewPage();
                continue;
            }
            Put(render);
            m_pageHasBody = true;
            return;
        }
        auto [head, rest] = Split(render, cut);
        Put(head);
        m_pageHasBody = true;
        NewPage();
        render = std::move(rest);
    }
}

// A group footer or the summary: when it does not fit under the last row, the last row (and
// what followed it) goes with it to the next page. The row stays the one to carry until the
// next row starts: a summary that does not fit under the last group's footer takes the row and
// that footer along.
void TReportBuilder::PlaceClosing(BandRender render) {
    const RowStart row = m_lastRow;
    if (render.height > Limit() - m_y + epsilon && !BreaksAcrossPages(render) &&
        row.page == qsizetype(m_out.pages.size()) - 1) {
        QList<TPreparedItem>& page = m_out.pages.back();
        const QList<TPreparedItem> moved = page.mid(row.item);
        page.resize(row.item);
        const qreal height = m_y - row.y;
        m_y = row.y;
        NewPage();
        for (TPreparedItem item : moved) {
            item.rect.translate(0, m_y - row.y);
            m_out.pages.back().append(item);
        }
        m_y += height;
        m_pageHasBody = true;
        // Nothing stands above it on its new page: it goes nowhere again.
        m_lastRow = {};
    }
    Place(std::move(render));
}

void TReportBuilder::Put(const BandRender& render) {
    QList<TPreparedItem>& page = m_out.pages.back();
    for (TPreparedItem item : render.items) {
        item.rect.translate(0, m_y);
        page.append(item);
    }
    m_y += render.height;
}

// The lowest height within `available` at which the band can be cut: no whole object crosses
// it, and it falls between two lines of every stretched text it crosses.
qreal TReportBuilder::FindCut(const BandRender& render, qreal available) {
    qreal cut = available;
    for (bool moved = true; moved;) {
        moved = false;
        for (qsizetype i = 0; i < render.items.size(); ++i) {
            const TPreparedItem& item = render.items.at(i);
            const qreal top = item.rect.top();
            if (top >= cut - epsilon || item.rect.bottom() <= cut + epsilon)
                continue;
            qreal at = top;
            if (render.splittable.at(i)) {
                for (qsizetype k = 1; k < item.lineTops.size(); ++k) {
                    if (top + item.lineTops.at(k) <= cut + epsilon)
                        at = std::max(at, top + item.lineTops.at(k));
                }
                if (!item.lineTops.isEmpty()) {
                    const qreal end = top + item.lineTops.last() + item.lineHeights.last();
                    if (end <= cut + epsilon)
                        at = std::max(at, end);
                }
            }
            if (at < cut - epsilon) {
                cut = at;
                moved = true;
            }
        }
    }
    return cut;
}

std::pair<TReportBuilder::BandRender, TReportBuilder::BandRender>
TReportBuilder::Split(const BandRender& render, qreal cut) {
    BandRender head;
    BandRender rest;
    head.height = cut;
    rest.height = render.height - cut;
    for (qsizetype i = 0; i < render.items.size(); ++i) {
        const TPreparedItem& item = render.items.at(i);
        if (item.rect.bottom() <= cut + epsilon) {
            head.items.append(item);
            head.splittable.append(render.splittable.at(i));
            continue;
        }
        if (item.rect.top() >= cut - epsilon) {
            rest.items.append(item);
            rest.items.last().rect.translate(0, -cut);
            rest.splittable.append(render.splittable.at(i));
            continue;
        }
        // A stretched text crossing the cut: its lines above stay, the others go on.
        const qreal within = cut - item.rect.top();
        TPreparedItem upper = item;
        TPreparedItem lower = item;
        upper.rect.setBottom(cut);
        lower.rect = QRectF(item.rect.left(), 0, item.rect.width(), item.rect.bottom() - cut);
        upper.lines.clear();
        upper.lineTops.clear();
        upper.lineHeights.clear();
        lower.lines.clear();
        lower.lineTops.clear();
        lower.lineHeights.clear();
        for (qsizetype k = 0; k < item.lines.size(); ++k) {
            const bool above = item.lineTops.at(k) < within - epsilon;
            TPreparedItem& part = above ? upper : lower;
            part.lines.append(item.lines.at(k));
            part.lineTops.append(item.lineTops.at(k) - (above ? 0 : within));
            part.lineHeights.append(item.lineHeights.at(k));
        }
        head.items.append(upper);
        head.splittable.append(true);
        rest.items.append(lower);
        rest.splittable.append(true);
    }
    return {head, rest};
}

// Works a band out: each visible object's text, a stretched text's height grown to its lines,
// the objects below it moved down as much, and the band grown with them.
TReportBuilder::BandRender TReportBuilder::Render(const TReportBand* band, int level) {
    BandRender out;
    out.height = band->rect.height();
    QList<const TReportObject*> objects;
    for (const auto& object : band->objects) {
        if (object->visible)
            objects.append(object.get());
    }
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto* a, const auto* b) { return a->rect.top() < b->rect.top(); });
    struct Moved {
        qreal bottom; // as the template places it
        qreal down;   // how far whatever stands below it moves
    };
    QList<Moved> stretched;
    qreal grown = 0;
    const auto resolve = [this, level](const Term& term) { return Resolve(term, level); };
    for (const TReportObject* object : objects) {
        qreal shift = 0;
        for (const Moved& m : stretched) {
            if (m.bottom <= object->rect.top() + epsilon)
                shift = std::max(shift, m.down);
        }
        TPreparedItem item;
        switch (object->kind) {
        case TReportObject::Kind::Text:
            item.kind = TPreparedItem::Kind::Text;
            break;
        case TReportObject::Kind::Line:
            item.kind = TPreparedItem::Kind::Line;
            break;
        case TReportObject::Kind::Rectangle:
            item.kind = TPreparedItem::Kind::Rectangle;
            break;
        case TReportObject::Kind::Image:
            item.kind = TPreparedItem::Kind::Image;
            break;
        }
        item.rect = object->rect.translated(m_area.left(), shift);
        item.font = object->font;
        item.alignment = object->alignment;
        item.frame = object->frame;
        item.thickness = object->thickness;
        item.image = object->image;
        item.row =
            band->kind == TReportBand::Kind::MasterData || band->kind == TReportBand::Kind::Detail;
        qreal growth = 0;
        if (object->kind == TReportObject::Kind::Text) {
            const qreal height = item.LayOut(object->Evaluate(resolve));
            if (object->stretch) {
                growth = std::max<qreal>(0, height - object->rect.height());
                item.rect.setHeight(object->rect.height() + growth);
                stretched.append({object->rect.bottom(), shift + growth});
            } else {
                // A fixed box shows the lines that start inside it.
                while (!item.lineTops.isEmpty() &&
                       item.lineTops.last() >= object->rect.height() - epsilon) {
                    item.lines.removeLast();
                    item.lineTops.removeLast();
                    item.lineHeights.removeLast();
                    item.linesLeftOut = true;
                }
            }
        }
        grown = std::max(grown, shift + growth);
        out.items.append(item);
        out.splittable.append(object->kind == TReportObject::Kind::Text && object->stretch);
    }
    out.height += grown;
    return out;
}

TReportValue TReportBuilder::Resolve(const Term& term, int level) const {
    switch (term.kind) {
    case Term::Kind::Field: {
        const TField& field = m_datasets.value(term.dataset)->field(term.name);
        return {field.type(), field.value()};
    }
    case Term::Kind::Variable:
        return m_variables ? TReportValue::FromVariant(m_variables(term.name)) : TReportValue();
    case Term::Kind::Page:
        return {TFieldType::Integer, qint64(m_out.pageCount())};
    case Term::Kind::Pages:
        return {TFieldType::Integer, qint64(m_pagesKnown)};
    case Term::Kind::Today:
        // The clinic's day, whatever the computer's zone.
        return {TFieldType::Date, fusohorario::Agora().date()};
    case Term::Kind::Sum: {
        const TMemoryTable* table = m_datasets.value(term.dataset);
        const TFieldType type = table->field(term.name).type();
        if (m_printed.contains(term.dataset))
            return m_levels.at(level).sums.value(term.dataset + u'.' + term.name,
                                                 {type, zero(type)});
        // A dataset no band walks: all its rows.
        switch (type) {
        case TFieldType::Money:
            return {type, table->sumCents(term.name)};
        case TFieldType::Float:
            return {type, table->sumFloat(term.name)};
        default:
            return {type, table->sumInteger(term.name)};
        }
    }
    case Term::Kind::Count:
        if (m_printed.contains(term.dataset))
            return {TFieldType::Integer, m_levels.at(level).counts.value(term.dataset)};
        return {TFieldType::Integer, qint64(m_datasets.value(term.dataset)->recordCount())};
    }
    return {};
}
