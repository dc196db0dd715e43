#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

// Writes a JSON object member by member in the order of the calls (QJsonObject would sort the
// keys, and the back end's writers expect them as listed). Every value form is built without
// the process locale, so a body looks the same on any machine.
class JsonObjectWriter {
public:
    // Members written "name" : value, a blank either side of the colon (members still
    // separated by a bare comma), the form some of the back end's tables have always been sent.
    static JsonObjectWriter Spaced();

    JsonObjectWriter& text(const QString& name, const QString& value);
    // Free text typed by a person: blanks and control characters at both ends trimmed, then
    // escaped as any text (nothing inside is deleted).
    JsonObjectWriter& trimmedText(const QString& name, const QString& value);
    JsonObjectWriter& integer(const QString& name, qint64 value);
    // An id the row may not have yet: null when absent.
    JsonObjectWriter& id(const QString& name, std::optional<qint64> value);
    // Fixed notation, two decimals, a point: 1234.5 -> 1234.50.
    JsonObjectWriter& amount(const QString& name, double value);
    JsonObjectWriter& amountCents(const QString& name, qint64 cents);
    JsonObjectWriter& boolean(const QString& name, bool value);
    // "yyyy-MM-dd"; an invalid (absent) date is null.
    JsonObjectWriter& date(const QString& name, const QDate& value);
    // "hh:mm:ss"; an invalid (absent) time is null.
    JsonObjectWriter& time(const QString& name, const QTime& value);
    // "yyyy-MM-dd hh:mm" + whole-hour offset, e.g. "2024-05-10 14:30-3"; invalid is null.
    JsonObjectWriter& dateTime(const QString& name, const QDateTime& value);
    // "yyyy-MM-ddThh:mm:ss" + whole-hour offset, e.g. "2024-05-10T14:30:00-3"; invalid is null.
    JsonObjectWriter& dateTimeIso(const QString& name, const QDateTime& value);
    JsonObjectWriter& null(const QString& name);
    JsonObjectWriter& object(const QString& name, const JsonObjectWriter& value);
    // A value that is already JSON text (an array built elsewhere, say).
    JsonObjectWriter& raw(const QString& name, const QByteArray& json);

    QByteArray toJson() const;

private:
    JsonObjectWriter& member(const QString& name, const QByteArray& json);
    QByteArray members_;
    QByteArray colon_ = ":";
};

// A JSON array of objects, for the bulk writes that send many rows in one request.
class JsonArrayWriter {
public:
    JsonArrayWriter& append(const JsonObjectWriter& row);
    QByteArray toJson() const;

private:
    QList<QByteArray> rows_;
};

// The value forms, for callers that put them into query strings or texts of their own.
QByteArray JsonString(const QString& value);
// The text without the blanks and control characters at its ends.
QString TrimmedText(const QString& value);
QByteArray FormatAmount(double value);
QByteArray FormatAmountCents(qint64 cents);
QString FormatUtcOffsetHours(const QDateTime& value);
QString FormatDateTime(const QDateTime& value);
QString FormatDateTimeIso(const QDateTime& value);
