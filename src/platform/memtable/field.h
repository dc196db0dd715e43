#pragma once

#include "platform/lerentrada.h"
#include "platform/memtable/fieldtype.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

class TMemoryTable;

// One named, typed column of an in-memory table, bound to the table's current row: reading
// gives the current row's value (or the pending one while the row is being edited or
// appended), writing changes the pending row. Obtained from TMemoryTable::field(name); the
// reference stays valid for the table's lifetime.
class TField {
public:
    TField(TMemoryTable* table, int index, QString name, TFieldType type, QString path);

    const QString& name() const { return m_name; }
    TFieldType type() const { return m_type; }
    // Member path of the JSON row it is loaded from: "nome" or "pacientes.nome".
    const QString& path() const { return m_path; }
    int index() const { return m_index; }

    QVariant value() const; // canonical value, invalid when null
    bool isNull() const { return !value().isValid(); }
    QString asString() const; // empty when null; money as "12.34", dates ISO
    qint64 asInteger() const;
    double asFloat() const; // money as units (12.34)
    qint64 asCents() const; // money (or any number) in cents
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;

    // Writes to the pending row; a table in browse state starts editing its current row
    // first. setValue converts: for a money field an integer or double is taken in units and
    // a text like "12.34" exactly; setCents takes cents.
    void setValue(const QVariant& value);
    void setCents(qint64 cents);
    void clear();

    // What typing into this field accepts, where its table's declaration says (a grid's column
    // over it reads by it); none: the grid column's own.
    const std::optional<TRegraDeEntrada>& entryRule() const { return m_entryRule; }
    void setEntryRule(TRegraDeEntrada rule) { m_entryRule = std::move(rule); }

private:
    TMemoryTable* m_table;
    int m_index;
    QString m_name;
    TFieldType m_type;
    QString m_path;
    std::optional<TRegraDeEntrada> m_entryRule;
};
