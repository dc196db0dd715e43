#include "platform/memtable/recordview.h"

#include "platform/memtable/memorytable.h"

QVariant TRecordView::value(const QString& field) const {
    const int index = m_table->field(field).index();
    return m_row == PendingRow ? m_table->pendingValue(index) : m_table->storedValue(m_row, index);
}

QString TRecordView::asString(const QString& field) const {
    return memtable::toText(value(field), m_table->field(field).type());
}

qint64 TRecordView::asInteger(const QString& field) const {
    return memtable::toInteger(value(field), m_table->field(field).type());
}

double TRecordView::asFloat(const QString& field) const {
    return memtable::toFloat(value(field), m_table->field(field).type());
}

qint64 TRecordView::asCents(const QString& field) const {
    return memtable::toCents(value(field), m_table->field(field).type());
}

bool TRecordView::asBoolean(const QString& field) const {
    return memtable::toBoolean(value(field), m_table->field(field).type());
}
