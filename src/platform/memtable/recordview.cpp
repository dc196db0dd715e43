#include "platform/memtable/recordview.h"

#include "platform/memtable/memorytable.h"

namespace {

QVariant At(const TMemoryTable* table, int row, int index) {
    return row == TRecordView::PendingRow ? table->pendingValue(index)
                                          : table->storedValue(row, index);
}

} // namespace

QVariant TRecordView::value(const QString& field) const {
    return At(m_table, m_row, m_table->field(field).index());
}

// Each reader looks its field up once, for both the value and the field's type.
QString TRecordView::asString(const QString& field) const {
    const TField& f = m_table->field(field);
    return memtable::toText(At(m_table, m_row, f.index()), f.type());
}

qint64 TRecordView::asInteger(const QString& field) const {
    const TField& f = m_table->field(field);
    return memtable::toInteger(At(m_table, m_row, f.index()), f.type());
}

double TRecordView::asFloat(const QString& field) const {
    const TField& f = m_table->field(field);
    return memtable::toFloat(At(m_table, m_row, f.index()), f.type());
}

qint64 TRecordView::asCents(const QString& field) const {
    const TField& f = m_table->field(field);
    return memtable::toCents(At(m_table, m_row, f.index()), f.type());
}

bool TRecordView::asBoolean(const QString& field) const {
    const TField& f = m_table->field(field);
    return memtable::toBoolean(At(m_table, m_row, f.index()), f.type());
}
