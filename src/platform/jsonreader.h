#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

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
qint64 JsonInt(const QJsonValue& value, const QString& path, qint64 fallback = 0);
double JsonDouble(const QJsonValue& value, const QString& path, double fallback = 0);
bool JsonBool(const QJsonValue& value, const QString& path, bool fallback = false);
