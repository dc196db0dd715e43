#include "platform/jsonreader.h"

#include "platform/datadotexto.h"
#include "platform/memtable/fieldtype.h"

#include <QJsonDocument>
#include <cmath>
#include <type_traits>

QJsonArray JsonParseArray(const QByteArray& json) {
    return QJsonDocument::fromJson(json).array();
}

QJsonObject JsonParseObject(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

QJsonValue JsonPath(const QJsonValue& value, const QString& path) {
    QJsonValue current = value;
    for (const QString& step : path.split('.')) {
        if (!current.isObject())
            return QJsonValue(QJsonValue::Undefined);
        current = current.toObject().value(step);
    }
    return current;
}

bool JsonHas(const QJsonValue& value, const QString& path) {
    const QJsonValue v = JsonPath(value, path);
    return !v.isUndefined() && !v.isNull();
}

QString JsonText(const QJsonValue& value, const QString& path) {
    return JsonText(JsonPath(value, path));
}

QString JsonText(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        if (const std::optional<qint64> inteiro = JsonWholeNumber(v))
            return QString::number(*inteiro);
        return QString::number(v.toDouble(), 'g', 17);
    case QJsonValue::Bool:
        return v.toBool() ? "true" : "false";
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

std::optional<qint64> JsonWholeNumber(const QJsonValue& value) {
    const double d = value.toDouble();
    if (!value.isDouble() || std::trunc(d) != d || std::abs(d) >= 9007199254740992.0)
        return std::nullopt;
    return qint64(d);
}

namespace {

// A number member, or one sent as text ("12", "3.5"); anything else gives the fallback.
template <typename Number, typename FromText>
Number numberAt(const QJsonValue& value, const QString& path, Number fallback, FromText fromText) {
    const QJsonValue v = JsonPath(value, path);
    if (v.isDouble()) {
        if constexpr (std::is_integral_v<Number>)
            return v.toInteger(fallback);
        else
            return v.toDouble();
    }
    if (v.isString()) {
        bool ok = false;
        const Number n = fromText(v.toString(), &ok);
        return ok ? n : fallback;
    }
    return fallback;
}

} // namespace

qint64 JsonInt(const QJsonValue& value, const QString& path, qint64 fallback) {
    return numberAt(value, path, fallback,
                    [](const QString& text, bool* ok) { return text.toLongLong(ok); });
}

double JsonDouble(const QJsonValue& value, const QString& path, double fallback) {
    return numberAt(value, path, fallback,
                    [](const QString& text, bool* ok) { return text.toDouble(ok); });
}

bool JsonBool(const QJsonValue& value, const QString& path, bool fallback) {
    const QJsonValue v = JsonPath(value, path);
    if (v.isBool())
        return v.toBool();
    if (v.isString())
        return v.toString() == "true";
    if (v.isDouble())
        return v.toDouble() != 0;
    return fallback;
}

bool JsonRowReader::operator()(const QString& path, QString& field) const {
    if (!JsonHas(row_, path))
        return false;
    field = JsonText(row_, path);
    return true;
}

bool JsonRowReader::operator()(const QString& path, qint64& field) const {
    if (!JsonHas(row_, path))
        return false;
    field = JsonInt(row_, path);
    return true;
}

bool JsonRowReader::operator()(const QString& path, qint32& field) const {
    if (!JsonHas(row_, path))
        return false;
    field = qint32(JsonInt(row_, path));
    return true;
}

bool JsonRowReader::operator()(const QString& path, double& field) const {
    if (!JsonHas(row_, path))
        return false;
    field = JsonDouble(row_, path);
    return true;
}

bool JsonRowReader::operator()(const QString& path, bool& field) const {
    if (!JsonHas(row_, path))
        return false;
    field = JsonBool(row_, path);
    return true;
}

bool JsonRowReader::operator()(const QString& path, QDate& field) const {
    if (!JsonHas(row_, path))
        return false;
    field = DataDoTexto(JsonText(row_, path));
    return true;
}

bool JsonRowReader::operator()(const QString& path, QTime& field) const {
    if (!JsonHas(row_, path))
        return false;
    field = QTime::fromString(JsonText(row_, path), "HH:mm:ss");
    return true;
}

bool JsonRowReader::cents(const QString& path, qint64& field) const {
    if (!JsonHas(row_, path))
        return false;
    const QVariant lido = memtable::fromJson(JsonPath(row_, path), TFieldType::Money);
    if (!lido.isValid())
        return false;
    field = lido.toLongLong();
    return true;
}
