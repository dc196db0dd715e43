#include "platform/report/reporttemplate.h"

#include "platform/memtable/memorytable.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QXmlStreamReader>

namespace {

// Thrown while reading: the line of the fault.
struct Fault {
    int line;
};

using Kind = TReportBand::Kind;

const QHash<QString, Kind>& bandKinds() {
    static const QHash<QString, Kind> kinds{
        {QStringLiteral("title"), Kind::Title},
        {QStringLiteral("pageheader"), Kind::PageHeader},
        {QStringLiteral("masterdata"), Kind::MasterData},
        {QStringLiteral("detail"), Kind::Detail},
        {QStringLiteral("groupheader"), Kind::GroupHeader},
        {QStringLiteral("groupfooter"), Kind::GroupFooter},
        {QStringLiteral("summary"), Kind::Summary},
        {QStringLiteral("pagefooter"), Kind::PageFooter},
    };
    return kinds;
}

// The attributes of the element the reader stands on; an attribute the element does not take
// is a fault, so a misspelt one never passes unnoticed.
class Attributes {
public:
    Attributes(const QXmlStreamReader& xml, const QStringList& allowed)
        : m_attributes(xml.attributes()), m_line(int(xml.lineNumber())) {
        for (const QXmlStreamAttribute& a : m_attributes) {
            if (!allowed.contains(a.name().toString()))
                throw Fault{m_line};
        }
    }

    int line() const { return m_line; }
    bool has(const QString& name) const { return m_attributes.hasAttribute(name); }
    QString text(const QString& name, const QString& fallback = {}) const {
        return has(name) ? m_attributes.value(name).toString() : fallback;
    }
    QString required(const QString& name) const {
        const QString value = text(name).trimmed();
        if (value.isEmpty())
            throw Fault{m_line};
        return value;
    }
    // Millimetres with a decimal point; `minimum` guards sizes.
    qreal number(const QString& name, qreal fallback, qreal minimum = -1e9) const {
        if (!has(name))
            return fallback;
        return toNumber(text(name), minimum);
    }
    qreal toNumber(const QString& text, qreal minimum) const {
        bool ok = false;
        const qreal value = text.trimmed().toDouble(&ok);
        if (!ok || value < minimum)
            throw Fault{m_line};
        return value;
    }
    bool flag(const QString& name) const {
        const QString value = text(name, QStringLiteral("false"));
        if (value != u"true" && value != u"false")
            throw Fault{m_line};
        return value == u"true";
    }
    // One of `choices`, the first when the attribute is absent.
    QString choice(const QString& name, const QStringList& choices) const {
        const QString value = text(name, choices.first());
        if (!choices.contains(value))
            throw Fault{m_line};
        return value;
    }

private:
    QXmlStreamAttributes m_attributes;
    int m_line;
};

QPageLayout readPage(QXmlStreamReader& xml) {
    const Attributes a(xml, {"size", "width", "height", "orientation", "margins"});
    QPageSize size;
    if (a.has("size")) {
        if (a.has("width") || a.has("height"))
            throw Fault{a.line()};
        const QString name = a.choice("size", {"A4", "A5"});
        size = QPageSize(name == u"A4" ? QPageSize::A4 : QPageSize::A5);
    } else {
        const QSizeF mm(a.number("width", 0, 1), a.number("height", 0, 1));
        if (mm.isEmpty())
            throw Fault{a.line()};
        size = QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    const auto orientation = a.choice("orientation", {"portrait", "landscape"}) == u"portrait"
                                 ? QPageLayout::Portrait
                                 : QPageLayout::Landscape;
    QMarginsF margins(10, 10, 10, 10);
    if (a.has("margins")) {
        // Top, right, bottom, left, as the margins of a printed page are usually told.
        const QStringList parts = a.text("margins").simplified().split(u' ');
        if (parts.size() != 4)
            throw Fault{a.line()};
        margins = QMarginsF(a.toNumber(parts[3], 0), a.toNumber(parts[0], 0),
                            a.toNumber(parts[1], 0), a.toNumber(parts[2], 0));
    }
    QPageLayout page(size, orientation, QMarginsF(), QPageLayout::Millimeter);
    const QRectF full = page.fullRect(QPageLayout::Millimeter);
    if (margins.left() + margins.right() >= full.width() ||
        margins.top() + margins.bottom() >= full.height() || !page.setMargins(margins))
        throw Fault{a.line()};
    if (xml.readNextStartElement())
        throw Fault{int(xml.lineNumber())};
    return page;
}

Qt::Edges readFrame(const Attributes& a) {
    const QString value = a.text("frame", QStringLiteral("none")).simplified();
    if (value == u"none")
        return {};
    if (value == u"all")
        return Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    static const QHash<QString, Qt::Edge> sides{{QStringLiteral("left"), Qt::LeftEdge},
                                                {QStringLiteral("top"), Qt::TopEdge},
                                                {QStringLiteral("right"), Qt::RightEdge},
                                                {QStringLiteral("bottom"), Qt::BottomEdge}};
    Qt::Edges edges;
    for (const QString& side : value.split(u' ')) {
        if (!sides.contains(side))
            throw Fault{a.line()};
        edges |= sides.value(side);
    }
    return edges;
}

// A picture from the templates' folder: a plain relative path that stays inside it, in PNG or
// JPEG.
QImage readImage(const Attributes& a, const QString& folder) {
    const QString src = a.required("src");
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString path = QFileInfo(QDir(folder).filePath(src)).canonicalFilePath();
    if (QDir::isAbsolutePath(src) || base.isEmpty() || path.isEmpty() ||
        !path.startsWith(base + u'/'))
        throw Fault{a.line()};
    QImageReader reader(path);
    const QByteArray format = reader.format();
    QImage image;
    if ((format != "png" && format != "jpeg") || !reader.read(&image))
        throw Fault{a.line()};
    return image;
}

std::unique_ptr<TReportObject> readObject(QXmlStreamReader& xml, const QString& folder) {
    auto object = std::make_unique<TReportObject>();
    const QString element = xml.name().toString();
    QStringList allowed{"name", "left", "top", "width", "height"};
    if (element == u"text") {
        object->kind = TReportObject::Kind::Text;
        allowed << "font"
                << "size"
                << "bold"
                << "italic"
                << "align"
                << "frame"
                << "stretch";
    } else if (element == u"line" || element == u"rect") {
        object->kind =
            element == u"line" ? TReportObject::Kind::Line : TReportObject::Kind::Rectangle;
        allowed << "thickness";
    } else if (element == u"image") {
        object->kind = TReportObject::Kind::Image;
        allowed << "src";
    } else {
        throw Fault{int(xml.lineNumber())};
    }
    const Attributes a(xml, allowed);
    object->line = a.line();
    object->name = a.text("name");
    object->rect = QRectF(a.number("left", 0), a.number("top", 0), a.number("width", 0, 0),
                          a.number("height", 0, 0));
    switch (object->kind) {
    case TReportObject::Kind::Text: {
        if (object->rect.width() <= 0)
            throw Fault{a.line()};
        if (a.has("font"))
            object->font.setFamily(a.required("font"));
        object->font.setPointSizeF(a.number("size", 10, 1));
        object->font.setBold(a.flag("bold"));
        object->font.setItalic(a.flag("italic"));
        object->font.setHintingPreference(QFont::PreferNoHinting);
        // Latin text needs no shaping: without it no ligature glyph ("ﬁ") stands in a PDF for
        // the letters a search looks for.
        object->font.setStyleStrategy(QFont::PreferNoShaping);
        const QString align = a.choice("align", {"left", "center", "right"});
        object->alignment = align == u"left"     ? Qt::AlignLeft
                            : align == u"center" ? Qt::AlignHCenter
                                                 : Qt::AlignRight;
        object->frame = readFrame(a);
        object->stretch = a.flag("stretch");
        const QString content = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (xml.hasError() || !object->SetText(content))
            throw Fault{a.line()};
        return object;
    }
    case TReportObject::Kind::Line:
    case TReportObject::Kind::Rectangle:
        object->thickness = a.number("thickness", 0.2, 0);
        break;
    case TReportObject::Kind::Image:
        if (object->rect.isEmpty())
            throw Fault{a.line()};
        object->image = readImage(a, folder);
        break;
    }
    if (object->kind == TReportObject::Kind::Rectangle && object->rect.isEmpty())
        throw Fault{a.line()};
    if (xml.readNextStartElement())
        throw Fault{int(xml.lineNumber())};
    return object;
}

std::unique_ptr<TReportBand> readBand(QXmlStreamReader& xml, const QString& folder) {
    auto band = std::make_unique<TReportBand>();
    band->kind = bandKinds().value(xml.name().toString());
    QStringList allowed{"name", "height"};
    if (band->kind == Kind::MasterData || band->kind == Kind::Detail)
        allowed << "dataset";
    if (band->kind == Kind::GroupHeader)
        allowed << "field"
                << "repeat";
    const Attributes a(xml, allowed);
    band->line = a.line();
    band->name = a.text("name");
    band->rect = QRectF(0, 0, 0, a.toNumber(a.required("height"), 0));
    if (allowed.contains("dataset"))
        band->dataset = a.required("dataset");
    if (allowed.contains("field")) {
        band->groupField = a.required("field");
        band->repeat = a.flag("repeat");
    }
    while (xml.readNextStartElement())
        band->objects.push_back(readObject(xml, folder));
    return band;
}

// Where the next band may go while the sections are read.
struct SectionState {
    QList<TReportBand*> pendingHeaders; // group headers waiting for their master
    int open = -1;                      // the section that takes details and footers, -1 when none
    int footers = 0;                    // footers the open section has so far
};

} // namespace

std::unique_ptr<TReportTemplate> TReportTemplate::Parse(const QByteArray& xml,
                                                        const QString& folder, int* errorLine) {
    QXmlStreamReader reader(xml);
    auto report = std::unique_ptr<TReportTemplate>(new TReportTemplate);
    report->m_page = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    try {
        if (!reader.readNextStartElement() || reader.name() != u"report")
            throw Fault{int(reader.lineNumber())};
        const Attributes root(reader, {}); // the root takes none
        bool pageRead = false;
        SectionState state;
        QSet<QString> names;
        while (reader.readNextStartElement()) {
            const int line = int(reader.lineNumber());
            if (reader.name() == u"page") {
                if (pageRead)
                    throw Fault{line};
                report->m_page = readPage(reader);
                pageRead = true;
                continue;
            }
            if (!bandKinds().contains(reader.name().toString()))
                throw Fault{line};
            report->m_bands.push_back(readBand(reader, folder));
            TReportBand* band = report->m_bands.back().get();
            // Names reach bands and objects alike, so each may be given once.
            auto claim = [&names](const TReportComponent& c) {
                if (c.name.isEmpty())
                    return;
                if (names.contains(c.name))
                    throw Fault{c.line};
                names.insert(c.name);
            };
            claim(*band);
            for (const auto& object : band->objects)
                claim(*object);
            auto single = [&](TReportBand** slot) {
                if (*slot)
                    throw Fault{line};
                *slot = band;
            };
            switch (band->kind) {
            case Kind::Title:
                single(&report->m_title);
                break;
            case Kind::PageHeader:
                single(&report->m_pageHeader);
                break;
            case Kind::Summary:
                single(&report->m_summary);
                break;
            case Kind::PageFooter:
                single(&report->m_pageFooter);
                break;
            case Kind::GroupHeader:
                state.open = -1;
                state.pendingHeaders.append(band);
                break;
            case Kind::MasterData: {
                Section section;
                section.master = band;
                section.groupHeaders = std::exchange(state.pendingHeaders, {});
                section.groupFooters.resize(section.groupHeaders.size(), nullptr);
                report->m_sections.push_back(section);
                state.open = int(report->m_sections.size()) - 1;
                state.footers = 0;
                break;
            }
            case Kind::Detail:
                if (state.open < 0 || state.footers > 0)
                    throw Fault{line};
                report->m_sections[state.open].details.append(band);
                break;
            case Kind::GroupFooter: {
                if (state.open < 0)
                    throw Fault{line};
                Section& section = report->m_sections[state.open];
                const int n = int(section.groupHeaders.size());
                if (state.footers >= n)
                    throw Fault{line};
                section.groupFooters[n - 1 - state.footers++] = band;
                break;
            }
            }
        }
        while (!reader.atEnd() && !reader.hasError())
            reader.readNext();
        if (reader.hasError())
            throw Fault{int(reader.lineNumber())};
        if (!state.pendingHeaders.isEmpty())
            throw Fault{state.pendingHeaders.first()->line};
    } catch (const Fault& fault) {
        *errorLine = std::max(fault.line, 1);
        return nullptr;
    }
    return report;
}

namespace {

bool isNumber(TFieldType type) {
    return type == TFieldType::Integer || type == TFieldType::Float || type == TFieldType::Money;
}

// True when every name the expression uses is bound.
bool known(const TReportExpression& expression, const QHash<QString, TMemoryTable*>& datasets) {
    using TermKind = TReportExpression::Term::Kind;
    for (const TReportExpression::Term& term : expression.terms()) {
        if (term.kind != TermKind::Field && term.kind != TermKind::Sum &&
            term.kind != TermKind::Count)
            continue;
        const TMemoryTable* table = datasets.value(term.dataset);
        if (!table)
            return false;
        if (term.kind == TermKind::Count)
            continue;
        const int field = table->fieldIndex(term.name);
        if (field < 0 || (term.kind == TermKind::Sum && !isNumber(table->field(field).type())))
            return false;
    }
    return true;
}

} // namespace

int TReportTemplate::Check(const QHash<QString, TMemoryTable*>& datasets) const {
    for (const Section& section : m_sections) {
        const TMemoryTable* master = datasets.value(section.master->dataset);
        if (!master)
            return section.master->line;
        for (const TReportBand* header : section.groupHeaders) {
            if (master->fieldIndex(header->groupField) < 0)
                return header->line;
        }
        for (const TReportBand* detail : section.details) {
            if (!datasets.value(detail->dataset))
                return detail->line;
        }
    }
    for (const auto& band : m_bands) {
        for (const auto& object : band->objects) {
            for (const TReportExpression& expression : object->expressions) {
                if (!known(expression, datasets))
                    return object->line;
            }
        }
    }
    return 0;
}

TReportComponent* TReportTemplate::FindObject(const QString& name) const {
    if (name.isEmpty())
        return nullptr;
    for (const auto& band : m_bands) {
        if (band->name == name)
            return band.get();
        for (const auto& object : band->objects) {
            if (object->name == name)
                return object.get();
        }
    }
    return nullptr;
}
