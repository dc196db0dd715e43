#pragma once

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTime>

#include <optional>

// Reading replies member by member. A dotted path reaches embedded objects
// ("agendas.profissional_nome"); a member that is missing or null reads as empty.

// The reply as an array of rows; anything else (an error object, broken text) is no rows.
QJsonArray JsonParseArray(const QByteArray& json);
// The reply as one object; anything else is an empty object.
QJsonObject JsonParseObject(const QByteArray& json);

// The value at the path, or Undefined when a step is missing or not an object.
QJsonValue JsonPath(const QJsonValue& value, const QString& path);
// True when the member at the path is present and not null.
bool JsonHas(const QJsonValue& value, const QString& path);
// The member as text: strings as they are, whole numbers without decimals, other numbers in
// their shortest form, true/false, embedded objects and arrays as compact JSON; empty when
// missing or null.
QString JsonText(const QJsonValue& value, const QString& path);
// The same for a value already in hand (a member read without a path).
QString JsonText(const QJsonValue& value);
// A number with no fraction that a double holds exactly (below 2^53), as an integer; nothing
// for any other value. JsonText writes such a number without decimals.
std::optional<qint64> JsonWholeNumber(const QJsonValue& value);
qint64 JsonInt(const QJsonValue& value, const QString& path, qint64 fallback = 0);
double JsonDouble(const QJsonValue& value, const QString& path, double fallback = 0);
bool JsonBool(const QJsonValue& value, const QString& path, bool fallback = false);

// Copies the members of one reply row into the fields of a record: each call copies the member
// at the path only when it is present and not null, so a field the reply leaves out keeps what
// it held. Every call answers whether the member was copied.
//     const JsonRowReader ler(row);
//     ler("nome", p.Nome);
//     ler("data_nascimento", p.DataDeNascimento);
class JsonRowReader {
public:
    explicit JsonRowReader(const QJsonValue& row) : row_(row) {}

    // As JsonText reads it.
    bool operator()(const QString& path, QString& field) const;
    bool operator()(const QString& path, qint64& field) const;
    bool operator()(const QString& path, qint32& field) const;
    bool operator()(const QString& path, double& field) const;
    bool operator()(const QString& path, bool& field) const;
    // "yyyy-mm-dd", read by DataDoTexto (a time after the date is ignored).
    bool operator()(const QString& path, QDate& field) const;
    // "hh:mm:ss".
    bool operator()(const QString& path, QTime& field) const;
    // A money amount in cents, from a number or a decimal text, without passing through a
    // binary fraction ("12.34" is 1234 cents exactly).
    bool cents(const QString& path, qint64& field) const;

private:
    QJsonValue row_;
};
