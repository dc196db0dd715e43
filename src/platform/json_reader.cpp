#include "platform/json_reader.h"

#include <QJsonDocument>
#include <cmath>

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
    const QJsonValue v = JsonPath(value, path);
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (std::trunc(d) == d && std::abs(d) < 9007199254740992.0)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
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

qint64 JsonInt(const QJsonValue& value, const QString& path, qint64 fallback) {
    const QJsonValue v = JsonPath(value, path);
    if (v.isDouble())
        return v.toInteger(fallback);
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        return ok ? n : fallback;
    }
    return fallback;
}

double JsonDouble(const QJsonValue& value, const QString& path, double fallback) {
    const QJsonValue v = JsonPath(value, path);
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        return ok ? d : fallback;
    }
    return fallback;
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
