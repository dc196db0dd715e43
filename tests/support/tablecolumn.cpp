#include "support/tablecolumn.h"

#include "platform/memtable/memorytable.h"

QStringList Column(const TMemoryTable* table, const QString& field) {
    QStringList values;
    for (int i = 0; i < table->recordCount(); ++i)
        values.append(table->record(i).asString(field));
    return values;
}
