#include "platform/memtable/field.h"

#include "platform/memtable/memorytable.h"

TField::TField(TMemoryTable* table, int index, QString name, TFieldType type, QString path)
    : m_table(table), m_index(index), m_name(std::move(name)), m_type(type),
      m_path(std::move(path)) {}

QVariant TField::value() const {
    return m_table->currentValue(m_index);
}

QString TField::asString() const {
    return memtable::toText(value(), m_type);
}

qint64 TField::asInteger() const {
    return memtable::toInteger(value(), m_type);
}

double TField::asFloat() const {
    return memtable::toFloat(value(), m_type);
}

qint64 TField::asCents() const {
    return memtable::toCents(value(), m_type);
}

QDate TField::asDate() const {
    return value().toDate();
}

QTime TField::asTime() const {
    return value().toTime();
}

QDateTime TField::asDateTime() const {
    return value().toDateTime();
}

bool TField::asBoolean() const {
    return memtable::toBoolean(value(), m_type);
}

void TField::setValue(const QVariant& value) {
    m_table->setCurrentValue(m_index, memtable::coerce(value, m_type));
}

void TField::setCents(qint64 cents) {
    m_table->setCurrentValue(m_index, m_type == TFieldType::Money
                                          ? QVariant(cents)
                                          : memtable::coerce(double(cents) / 100.0, m_type));
}

void TField::clear() {
    m_table->setCurrentValue(m_index, QVariant());
}
