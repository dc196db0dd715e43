#pragma once

#include <QString>
#include <QStringList>

class TMemoryTable;

// The values of one field over the visible rows, in the table's order.
QStringList Column(const TMemoryTable* table, const QString& field);
