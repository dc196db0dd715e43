#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

// The kinds of value an in-memory table field holds. Every value is kept in one canonical Qt
// type per kind, so that sorting, filtering and footers never guess:
//   Text -> QString, Integer -> qint64, Float -> double, Money -> qint64 (cents),
//   Date -> QDate, Time -> QTime, DateTime -> QDateTime (local time), Boolean -> bool.
// A null value (a missing or null JSON member, or a cleared field) is an invalid QVariant.
enum class TFieldType { Text, Integer, Float, Money, Date, Time, DateTime, Boolean };

namespace memtable {

// Converts any reasonable input (JSON-ish text, numbers, Qt values) to the canonical type of
// `type`; input that does not make sense for the type gives null.
QVariant coerce(const QVariant& value, TFieldType type);

// A JSON member as the canonical value of `type`; null and undefined give null.
QVariant fromJson(const QJsonValue& value, TFieldType type);

// Readers used by fields and record views: a null value gives the empty text, 0, false or an
// invalid date/time.
QString toText(const QVariant& value, TFieldType type);
qint64 toInteger(const QVariant& value, TFieldType type);
double toFloat(const QVariant& value, TFieldType type);
qint64 toCents(const QVariant& value, TFieldType type);
bool toBoolean(const QVariant& value, TFieldType type);

// The text a grid cell shows: numbers the Brazilian way ("1.234,50"; money with two decimals,
// a float with `decimals`), dates "dd/MM/yyyy", times "HH:mm"; a null value gives the empty text.
// A boolean reads "Sim" or "Não" where it is written out (a grid shows it as a check box).
QString toScreen(const QVariant& value, TFieldType type, int decimals = 2);

// Orders two canonical values of the same type; nulls come first.
int compare(const QVariant& a, const QVariant& b, TFieldType type,
            Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Cents from a decimal text with a point ("12.5", "-0.07", "3"); false when it is no number.
bool parseCents(const QString& text, qint64* cents);

} // namespace memtable
