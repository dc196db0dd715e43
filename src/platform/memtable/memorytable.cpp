/*
 * Keeps a table's rows as lists of canonical variants, one per field. m_view holds the stored row
 * numbers that pass the filter, in stored order, and m_cur is an index into m_view. Edits go
 * through m_pending: append or edit fill it, setCurrentValue writes into it and recalculates the
 * calculated fields, and post stores it. Navigation, sorting, filtering and loading first call
 * postPending, so a pending row is stored before the rows move under it. Sorting caches each key
 * per stored row and reorders m_rows itself; rebuildView then derives m_view and the current row
 * again, and signals tell the grid model what changed.
 */
#include "platform/memtable/memorytable.h"

#include <QJsonDocument>
#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// `parts` is a field's member path split at its dots.
QJsonValue member(const QJsonObject& object, const QStringList& parts) {
    // Starts from the whole object and descends one member per part; a non-object along the way
    // gives Undefined, which fromJson reads as null. Example: parts {"a","b"} on {"a":{"b":1}}
    // give 1, and on {"a":3} give Undefined.
    QJsonValue value = object;
    for (const QString& part : parts) {
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        value = value.toObject().value(part);
    }
    return value;
}

// One sort key's values over the stored rows, each taken out of its variant once: sorting a
// year's bank statement compares its rows millions of times, and reading two variants for each
// comparison was most of its time. The order is memtable::compare's: null first, then the
// type's own.
class SortColumn {
public:
    // Only the vector that matches the type is sized. Text uses m_texts; Integer, Money, Date and
    // Boolean use m_wholes; Float, Time and DateTime keep their variants in m_values. m_null is
    // always sized to the row count.
    SortColumn(const QList<QVariantList>& rows, int field, TFieldType type, Qt::CaseSensitivity cs)
        : m_type(type), m_cs(cs) {
        const auto n = size_t(rows.size());
        m_null.resize(n);
        if (type == TFieldType::Text)
            m_texts.resize(n);
        else if (isWhole(type))
            m_wholes.resize(n);
        else
            m_values.resize(n);
        for (size_t r = 0; r < n; ++r) {
            const QVariant& v = rows.at(qsizetype(r)).at(field);
            m_null[r] = !v.isValid();
            if (m_null[r])
                continue;
            // Dates become Julian day numbers and booleans 0 or 1, so both compare as plain
            // integers; a null row keeps its vector's default entry, which compare never reads.
            if (type == TFieldType::Text)
                m_texts[r] = v.toString();
            else if (type == TFieldType::Date)
                m_wholes[r] = v.toDate().toJulianDay();
            else if (type == TFieldType::Boolean)
                m_wholes[r] = int(v.toBool());
            else if (isWhole(type))
                m_wholes[r] = v.toLongLong();
            else
                m_values[r] = v;
        }
    }

    // a and b are stored row numbers. Two nulls are equal and a null sorts before any value;
    // otherwise the cached text, whole number or variant decides. Example: a null against 5 gives
    // -1, and 5 against a null gives 1.
    int compare(int a, int b) const {
        if (m_null[size_t(a)] || m_null[size_t(b)])
            return m_null[size_t(a)] == m_null[size_t(b)] ? 0 : (m_null[size_t(a)] ? -1 : 1);
        if (m_type == TFieldType::Text)
            return m_texts[size_t(a)].compare(m_texts[size_t(b)], m_cs);
        if (isWhole(m_type)) {
            const qint64 x = m_wholes[size_t(a)];
            const qint64 y = m_wholes[size_t(b)];
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        // Float, Time and DateTime fall back to the general comparison of their variants.
        return memtable::compare(m_values[size_t(a)], m_values[size_t(b)], m_type, m_cs);
    }

private:
    // The types whose order is that of one whole number.
    static bool isWhole(TFieldType type) {
        return type == TFieldType::Integer || type == TFieldType::Money ||
               type == TFieldType::Date || type == TFieldType::Boolean;
    }

    TFieldType m_type;
    Qt::CaseSensitivity m_cs;
    std::vector<bool> m_null;
    std::vector<QString> m_texts;
    std::vector<qint64> m_wholes;
    std::vector<QVariant> m_values;
};

} // namespace

TMemoryTable::TMemoryTable(QObject* parent) : QObject(parent) {}

// Fields are added in list order, so their indexes follow the list; a repeated name throws from
// addField.
TMemoryTable::TMemoryTable(std::initializer_list<TFieldDef> fields, QObject* parent)
    : QObject(parent) {
    for (const TFieldDef& def : fields)
        addField(def.name, def.type, def.path);
}

TMemoryTable::~TMemoryTable() = default;

TField& TMemoryTable::addField(const QString& name, TFieldType type, const QString& path) {
    // The name check runs first, so a refused field leaves the structure and every row unchanged.
    if (fieldIndex(name) >= 0)
        throw std::invalid_argument("duplicate field " + name.toStdString());
    // The new field's index is its position, which is also its column in every row; an empty path
    // reads the JSON member named like the field.
    m_fields.push_back(std::make_unique<TField>(this, int(m_fields.size()), name, type,
                                                path.isEmpty() ? name : path));
    // m_calculations stays parallel to m_fields, and an empty function marks a stored field.
    m_calculations.emplace_back();
    // Stored rows, and a pending row if there is one, get a null cell, so every row keeps one
    // value per field.
    for (QVariantList& row : m_rows)
        row.append(QVariant());
    if (m_state != State::Browse)
        m_pending.append(QVariant());
    return *m_fields.back();
}

TField& TMemoryTable::addCalculatedField(const QString& name, TFieldType type,
                                         Calculation calculation) {
    // The field is added as a stored one first. Replacing its empty calculation makes it
    // calculated, and then every stored row and the pending row are evaluated at once, so no row
    // keeps a null there.
    TField& f = addField(name, type);
    m_calculations.back() = std::move(calculation);
    for (int row = 0; row < m_rows.size(); ++row)
        calculate(m_rows[row], row);
    if (m_state != State::Browse)
        calculate(m_pending, TRecordView::PendingRow);
    return f;
}

bool TMemoryTable::isCalculated(int field) const {
    return field >= 0 && field < fieldCount() && bool(m_calculations.at(size_t(field)));
}

void TMemoryTable::calculate(QVariantList& row, int storedRow) const {
    // The row is updated in place, one calculated field after another in the order they were
    // added. TRecordView is given the stored row number, or PendingRow.
    for (size_t i = 0; i < m_calculations.size(); ++i) {
        if (!m_calculations[i])
            continue;
        const QVariant value = m_calculations[i](TRecordView(this, storedRow));
        const TFieldType type = m_fields[i]->type();
        // Money is calculated in cents, the field's own unit, not in the units setValue takes.
        const bool whole = type == TFieldType::Money || type == TFieldType::Integer;
        // Example: a Money calculation returning 1250 stores 1250 cents as it is; every other
        // type, and an invalid result, go through coerce.
        row[qsizetype(i)] =
            whole && value.isValid() ? QVariant(value.toLongLong()) : memtable::coerce(value, type);
    }
}

// Linear search in field order; -1 when no field has the name.
int TMemoryTable::fieldIndex(const QString& name) const {
    for (const auto& f : m_fields) {
        if (f->name() == name)
            return f->index();
    }
    return -1;
}

TField& TMemoryTable::field(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw std::invalid_argument("no field " + name.toStdString() + " in table " +
                                    objectName().toStdString());
    return *m_fields[size_t(i)];
}

TField& TMemoryTable::field(int index) const {
    // at() makes an index out of range throw std::out_of_range instead of reading past the fields.
    return *m_fields.at(size_t(index));
}

void TMemoryTable::emptyTable() {
    // A pending row is dropped without posting, so neither beforePost nor the save hook runs.
    m_state = State::Browse;
    m_pending.clear();
    m_rows.clear();
    m_view.clear();
    m_cur = -1;
    m_eof = m_bof = false;
    Q_EMIT tableReset();
    Q_EMIT currentChanged();
}

void TMemoryTable::appendJson(const QJsonArray& rows, const RowFiller& filler) {
    // A pending row is posted first. Each new row is then built in m_pending and put in Insert
    // state, so the filler's writes land in it as they would in a user's new row. m_loading keeps
    // post from emitting signals or calling the save hook while it is set.
    postPending();
    m_loading = true;
    // Each field's path is split once for the whole load, not once per row.
    std::vector<QStringList> paths;
    paths.reserve(m_fields.size());
    for (const auto& f : m_fields)
        paths.push_back(f->path().split(u'.'));
    m_rows.reserve(m_rows.size() + rows.size());
    for (const QJsonValue& item : rows) {
        const QJsonObject object = item.toObject();
        m_pending.clear();
        m_pending.reserve(fieldCount());
        // Calculated fields start null and are filled by calculate only after the filler ran, so
        // they see the filler's values.
        for (const auto& f : m_fields)
            m_pending.append(
                isCalculated(f->index())
                    ? QVariant()
                    : memtable::fromJson(member(object, paths[size_t(f->index())]), f->type()));
        // Insert is set before the filler runs; in Browse, setCurrentValue would start an edit of
        // the current stored row instead.
        m_state = State::Insert;
        if (filler)
            filler(object);
        calculate(m_pending, TRecordView::PendingRow);
        // The row is stored directly, not through post: there is no filter check and no
        // rowInserted, and the view is rebuilt once at the end.
        m_rows.append(m_pending);
        m_state = State::Browse;
        m_pending.clear();
    }
    m_loading = false;
    // The last stored row becomes current if it passes the filter; otherwise rebuildView falls
    // back to the first visible row.
    rebuildView(m_rows.isEmpty() ? -1 : int(m_rows.size()) - 1);
    m_eof = m_bof = false;
    Q_EMIT tableReset();
    Q_EMIT currentChanged();
}

bool TMemoryTable::appendJson(const QByteArray& body, const RowFiller& filler) {
    // An empty or malformed body also fails the array test, so nothing is appended and no signal
    // is sent.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray())
        return false;
    appendJson(doc.array(), filler);
    return true;
}

void TMemoryTable::takeRows(TMemoryTable& other) {
    // Field names and types are compared in order, and the counts must match; paths and
    // calculations are not compared.
    const bool mesmosCampos =
        std::equal(m_fields.begin(), m_fields.end(), other.m_fields.begin(), other.m_fields.end(),
                   [](const auto& a, const auto& b) {
                       return a->name() == b->name() && a->type() == b->type();
                   });
    if (!mesmosCampos)
        throw std::invalid_argument("takeRows: the tables have other fields");
    // Pending rows of both tables are dropped, not posted.
    m_state = other.m_state = State::Browse;
    m_pending.clear();
    other.m_pending.clear();
    // This table's old rows are discarded, and other is left with none.
    m_rows = std::exchange(other.m_rows, {});
    // other is reset first, then this table. Each keeps its own filter, so this table's view is
    // the moved rows that pass its filter, with the first of them current.
    for (TMemoryTable* tabela : {&other, this}) {
        tabela->rebuildView(-1);
        tabela->m_eof = tabela->m_bof = false;
        Q_EMIT tabela->tableReset();
        Q_EMIT tabela->currentChanged();
    }
}

void TMemoryTable::setRecNo(int recNo) {
    // recNo is clamped: on a 10-row view, -5 goes to 0 and 99 goes to 9; on an empty view the
    // current row is left as it is.
    postPending();
    m_eof = m_bof = false;
    if (!m_view.isEmpty())
        setCurrent(std::clamp(recNo, 0, int(m_view.size()) - 1));
}

void TMemoryTable::first() {
    setRecNo(0);
}

void TMemoryTable::last() {
    // On an empty view this asks for -1, which setRecNo ignores.
    setRecNo(int(m_view.size()) - 1);
}

void TMemoryTable::next() {
    postPending();
    m_bof = false;
    // At the end the current row stays and only eof is set. With no current row (-1) on a
    // non-empty view, next moves to row 0.
    if (m_cur + 1 >= m_view.size()) {
        m_eof = true;
        return;
    }
    m_eof = false;
    setCurrent(m_cur + 1);
}

void TMemoryTable::prior() {
    postPending();
    m_eof = false;
    // With m_cur at 0 or -1, only bof is set.
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    m_bof = false;
    setCurrent(m_cur - 1);
}

void TMemoryTable::append() {
    postPending();
    // The new row is all null except the calculated fields, which are evaluated at once. It is in
    // neither m_rows nor m_view until post, and m_cur keeps pointing at the row that was current.
    m_pending = QVariantList(fieldCount());
    m_state = State::Insert;
    calculate(m_pending, TRecordView::PendingRow);
}

void TMemoryTable::edit() {
    // A row already pending is left alone, so a second edit does not discard values already typed;
    // the pending copy is of the stored row behind the current view index.
    if (m_state != State::Browse || m_cur < 0)
        return;
    m_pending = m_rows.at(currentRow());
    m_state = State::Edit;
}

bool TMemoryTable::post() {
    if (m_state == State::Browse)
        return true;
    // Order: beforePost handlers, then the save hook, then storing. After each step that runs
    // outside code the state is checked again, because that code may have posted or cancelled
    // reentrantly.
    if (!m_loading)
        Q_EMIT beforePost();
    // A handler may have cancelled or posted already.
    if (m_state == State::Browse)
        return true;
    const State was = m_state;
    if (!m_loading && m_saveHook && !m_saveHook()) {
        // The hook may have posted or cancelled while it asked the user something.
        if (m_state == was) {
            // The refused values are dropped by cancel; rowChanged makes the grid redraw the
            // stored values that the pending edit had been showing.
            cancel();
            if (was == State::Edit && m_cur >= 0)
                Q_EMIT rowChanged(m_cur);
        }
        return false;
    }
    if (m_state == State::Browse)
        return true;
    // The row is copied and the state set to Browse before the filter and the signals run, so
    // anything reading the table then sees a stored row, not a pending one.
    const QVariantList row = m_pending;
    m_pending.clear();
    m_state = State::Browse;
    // A new row is stored at the end of m_rows and becomes current only if it passes the filter; a
    // hidden new row is stored without a signal, and the current row stays.
    if (was == State::Insert) {
        m_rows.append(row);
        const int stored = int(m_rows.size()) - 1;
        if (passes(stored)) {
            m_view.append(stored);
            m_cur = int(m_view.size()) - 1;
            Q_EMIT rowInserted(m_cur);
        }
    } else {
        m_rows[currentRow()] = row;
        if (passes(currentRow())) {
            Q_EMIT rowChanged(m_cur);
        } else {
            // An edited row that no longer passes the filter leaves the view. Example: editing
            // view row 4 of 5 leaves 4 rows, and row 3 becomes current.
            const int removed = m_cur;
            m_view.removeAt(removed);
            m_cur = m_view.isEmpty() ? -1 : std::min(removed, int(m_view.size()) - 1);
            Q_EMIT rowRemoved(removed);
        }
    }
    m_eof = m_bof = false;
    Q_EMIT afterPost();
    // currentChanged is emitted after every stored post, even when the current row did not move.
    Q_EMIT currentChanged();
    return true;
}

void TMemoryTable::cancel() {
    m_pending.clear();
    m_state = State::Browse;
}

void TMemoryTable::deleteRow() {
    // A pending new row is only dropped, and the stored rows stay as they were; a pending edit is
    // also dropped before its stored row is deleted.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (m_cur < 0)
        return;
    const int removed = m_cur;
    const int stored = m_view.at(removed);
    m_rows.removeAt(stored);
    m_view.removeAt(removed);
    // Stored row numbers above the deleted one shift down by one, so m_view keeps pointing at the
    // right rows. Example: view {0,2,5} after deleting stored row 2 becomes {0,4}.
    for (int& r : m_view) {
        if (r > stored)
            --r;
    }
    // The row that followed the deleted one becomes current, or the new last row when the deleted
    // one was last.
    m_cur = m_view.isEmpty() ? -1 : std::min(removed, int(m_view.size()) - 1);
    m_eof = m_bof = false;
    Q_EMIT rowRemoved(removed);
    Q_EMIT currentChanged();
}

void TMemoryTable::sortOnFields(const QList<TSortKey>& keys) {
    // Field names are resolved before anything is reordered, so an unknown name throws with the
    // rows untouched; each key's column is cached by stored row number.
    postPending();
    std::vector<SortColumn> columns;
    columns.reserve(size_t(keys.size()));
    for (const TSortKey& key : keys) {
        const TField& f = field(key.field);
        columns.emplace_back(m_rows, f.index(), f.type(), key.caseSensitivity);
    }
    // Keys are tried in order and the first that tells the rows apart decides; descending flips
    // its result. Rows equal on every key give false, so stable_sort keeps their previous order.
    reorder([&](int a, int b) {
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const int c = columns[size_t(k)].compare(a, b);
            if (c != 0)
                return keys.at(k).descending ? c > 0 : c < 0;
        }
        return false;
    });
}

void TMemoryTable::sortBy(const Less& less) {
    postPending();
    // less gets views of stored rows by their stored numbers, hidden rows included.
    reorder([&](int a, int b) { return less(TRecordView(this, a), TRecordView(this, b)); });
}

void TMemoryTable::reorder(const std::function<bool(int, int)>& less) {
    // A permutation of stored row numbers is sorted instead of the rows, then the rows are copied
    // in that order. The current row's stored number is followed through it to stay current.
    // Example: with order {2,0,1} and stored row 0 current, row 0 lands at position 1.
    QList<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), less);
    const int keep = currentRow();
    QList<QVariantList> sorted;
    sorted.reserve(m_rows.size());
    int newKeep = -1;
    for (int i = 0; i < order.size(); ++i) {
        sorted.append(m_rows.at(order.at(i)));
        if (order.at(i) == keep)
            newKeep = i;
    }
    m_rows = std::move(sorted);
    // rebuildView applies the filter again; if the kept row is hidden, the first visible row
    // becomes current.
    rebuildView(newKeep);
    m_eof = m_bof = false;
    Q_EMIT tableReset();
    Q_EMIT currentChanged();
}

void TMemoryTable::sortOnFields(const QStringList& fields, bool descending) {
    QList<TSortKey> keys;
    // Every field gets the same direction and is compared case-sensitively.
    for (const QString& f : fields)
        keys.append({f, descending, Qt::CaseSensitive});
    sortOnFields(keys);
}

void TMemoryTable::setFilter(const Filter& filter) {
    postPending();
    // The current stored row stays current if it passes the new filter; otherwise the first
    // visible row becomes current.
    const int keep = currentRow();
    m_filter = filter;
    rebuildView(keep);
    m_eof = m_bof = false;
    Q_EMIT tableReset();
    Q_EMIT currentChanged();
}

void TMemoryTable::clearFilter() {
    // An empty filter makes passes true for every row.
    setFilter({});
}

bool TMemoryTable::locate(const QString& name, const QVariant& value, TLocateOptions options) {
    const TField& f = field(name);
    // Visible rows are searched in view order, and the key is first coerced to the field's type. A
    // pending row is posted only when a match moves the current row.
    const QVariant key = memtable::coerce(value, f.type());
    for (int i = 0; i < m_view.size(); ++i) {
        const QVariant stored = m_rows.at(m_view.at(i)).at(f.index());
        bool match = false;
        if (f.type() == TFieldType::Text) {
            const Qt::CaseSensitivity cs =
                options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString text = stored.toString();
            // For text, a null stored value and a non-null key never match, and neither do a
            // non-null value and a null key; partialKey compares prefixes.
            match = stored.isValid() == key.isValid() &&
                    (options.partialKey ? text.startsWith(key.toString(), cs)
                                        : text.compare(key.toString(), cs) == 0);
        } else {
            // Other types match when memtable::compare finds the stored value and the key equal.
            match = memtable::compare(stored, key, f.type()) == 0;
        }
        if (match) {
            setRecNo(i);
            return true;
        }
    }
    return false;
}

QVariant TMemoryTable::value(int recNo, int fieldIndex) const {
    // recNo counts visible rows; a row or field out of range gives null instead of throwing.
    if (recNo < 0 || recNo >= m_view.size() || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    return m_rows.at(m_view.at(recNo)).at(fieldIndex);
}

QVariant TMemoryTable::value(int recNo, const QString& name) const {
    return value(recNo, field(name).index());
}

TRecordView TMemoryTable::record(int recNo) const {
    // A recNo outside the view gives a view of stored row -1.
    return TRecordView(this, recNo >= 0 && recNo < m_view.size() ? m_view.at(recNo) : -1);
}

template <typename Number>
Number TMemoryTable::sum(const QString& name,
                         Number (*convert)(const QVariant&, TFieldType)) const {
    const TField& f = field(name);
    // Only visible rows are added, each converted by the given reader; the readers turn a null
    // into 0.
    Number total = 0;
    for (int row : m_view)
        total += convert(m_rows.at(row).at(f.index()), f.type());
    return total;
}

qint64 TMemoryTable::sumCents(const QString& name) const {
    return sum(name, &memtable::toCents);
}

qint64 TMemoryTable::sumInteger(const QString& name) const {
    return sum(name, &memtable::toInteger);
}

double TMemoryTable::sumFloat(const QString& name) const {
    return sum(name, &memtable::toFloat);
}

QVariant TMemoryTable::currentValue(int fieldIndex) const {
    // While a row is pending, every current read sees the pending values, even for a new row that
    // is not in the view.
    if (m_state != State::Browse)
        return m_pending.value(fieldIndex);
    return value(m_cur, fieldIndex);
}

void TMemoryTable::setCurrentValue(int fieldIndex, const QVariant& canonical) {
    // Writing in Browse first starts an edit of the current row. The value must already be
    // canonical, because nothing is coerced here. Calculated fields are computed again after each
    // write.
    if (isCalculated(fieldIndex))
        throw std::logic_error("calculated field " + field(fieldIndex).name().toStdString() +
                               " cannot be written");
    if (m_state == State::Browse) {
        if (m_cur < 0)
            throw std::logic_error("no current row in table " + objectName().toStdString());
        edit();
    }
    m_pending[fieldIndex] = canonical;
    calculate(m_pending, TRecordView::PendingRow);
}

QVariant TMemoryTable::storedValue(int row, int fieldIndex) const {
    // row is a stored row number here, so hidden rows can be read too.
    if (row < 0 || row >= m_rows.size() || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    return m_rows.at(row).at(fieldIndex);
}

bool TMemoryTable::passes(int row) const {
    // row is a stored row number; with no filter every row passes.
    return !m_filter || m_filter(TRecordView(this, row));
}

void TMemoryTable::rebuildView(int keepRow) {
    // keepRow is a stored row number. If it is hidden or -1, the first visible row becomes
    // current, or -1 on an empty view. No signal is sent; callers emit their own.
    m_view.clear();
    for (int row = 0; row < m_rows.size(); ++row) {
        if (passes(row))
            m_view.append(row);
    }
    const qsizetype at = m_view.indexOf(keepRow);
    m_cur = at >= 0 ? int(at) : (m_view.isEmpty() ? -1 : 0);
}

void TMemoryTable::setCurrent(int recNo) {
    // currentChanged is emitted only when the row really moves.
    if (recNo == m_cur)
        return;
    m_cur = recNo;
    Q_EMIT currentChanged();
}

void TMemoryTable::postPending() {
    // post's result is dropped; a refused row has already been cancelled inside post.
    if (m_state != State::Browse)
        post();
}
