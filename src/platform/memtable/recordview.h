#pragma once

#include "platform/memtable/fieldtype.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

class TMemoryTable;

// Read access to any stored row of a table by field name, for filters, sorting helpers and
// grid cell callbacks, without moving the table's current row.
class TRecordView {
public:
    // The row being edited or appended, as calculated fields see it while it is pending.
    static constexpr int PendingRow = -2;

    TRecordView(const TMemoryTable* table, int row) : m_table(table), m_row(row) {}

    int row() const { return m_row; } // stored row (not the position among visible rows)
    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const { return !value(field).isValid(); }
    QString asString(const QString& field) const;
    qint64 asInteger(const QString& field) const;
    double asFloat(const QString& field) const;
    qint64 asCents(const QString& field) const;
    QDate asDate(const QString& field) const { return value(field).toDate(); }
    QTime asTime(const QString& field) const { return value(field).toTime(); }
    QDateTime asDateTime(const QString& field) const { return value(field).toDateTime(); }
    bool asBoolean(const QString& field) const;

private:
    const TMemoryTable* m_table;
    int m_row;
};
