#include "platform/memtable/fieldtype.h"

#include "platform/fusohorario.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <utility>

namespace memtable {

namespace {

QDate parseDate(const QString& text) {
    return QDate::fromString(text.left(10), Qt::ISODate);
}

QTime parseTime(const QString& text) {
    // "hh:mm", "hh:mm:ss", "hh:mm:ss.ffffff"; an offset of a time-with-zone is dropped.
    QString t = text.trimmed();
    for (qsizetype i = 5; i < t.size(); ++i) {
        if (t.at(i) == u'+' || t.at(i) == u'-' || t.at(i) == u'Z') {
            t.truncate(i);
            break;
        }
    }
    QTime time = QTime::fromString(t, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QTime::fromString(t, Qt::ISODate);
    return time;
}

QDateTime parseDateTime(const QString& text) {
    // The back end writes "yyyy-mm-ddThh:mm:ss[.ffffff]+hh:mm"; its text form uses a blank and
    // may give the offset in whole hours ("-03"). Both end up in the clinic's zone.
    QString t = text.trimmed();
    if (t.size() > 10 && t.at(10) == u' ')
        t[10] = u'T';
    static const QRegularExpression hoursOnly(QStringLiteral("[+-]\\d\\d$"));
    if (t.size() > 19 && hoursOnly.match(t).hasMatch())
        t += QStringLiteral(":00");
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate date = parseDate(t);
        if (!date.isValid())
            return {};
        dt = date.startOfDay(fusohorario::Zona());
    }
    return dt.toTimeZone(fusohorario::Zona());
}

QVariant fromText(const QString& text, TFieldType type) {
    switch (type) {
    case TFieldType::Text:
        return text;
    case TFieldType::Integer: {
        bool ok = false;
        const qint64 v = text.trimmed().toLongLong(&ok);
        if (ok)
            return v;
        const double d = text.trimmed().toDouble(&ok);
        return ok ? QVariant(qint64(std::llround(d))) : QVariant();
    }
    case TFieldType::Float: {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case TFieldType::Money: {
        qint64 cents = 0;
        return parseCents(text, &cents) ? QVariant(cents) : QVariant();
    }
    case TFieldType::Date: {
        const QDate d = parseDate(text);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case TFieldType::Time: {
        const QTime t = parseTime(text);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case TFieldType::DateTime: {
        const QDateTime dt = parseDateTime(text);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case TFieldType::Boolean: {
        const QString t = text.trimmed().toLower();
        if (t == u"true" || t == u"1" || t == u"t")
            return true;
        if (t == u"false" || t == u"0" || t == u"f")
            return false;
        return {};
    }
    }
    return {};
}

} // namespace

bool parseCents(const QString& text, qint64* cents) {
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    const qint64 units = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    QString fraction = m.captured(3);
    // Half a cent or more rounds away from zero.
    const bool roundUp = fraction.size() > 2 && fraction.at(2) >= u'5';
    fraction = (fraction + QStringLiteral("00")).left(2);
    qint64 value = units * 100 + fraction.toLongLong() + (roundUp ? 1 : 0);
    *cents = m.captured(1) == u"-" ? -value : value;
    return true;
}

QVariant coerce(const QVariant& value, TFieldType type) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return fromText(value.toString(), type);
    case QMetaType::QDate:
        if (type == TFieldType::Date)
            return value;
        if (type == TFieldType::DateTime)
            return value.toDate().startOfDay(fusohorario::Zona());
        return type == TFieldType::Text ? QVariant(value.toDate().toString(Qt::ISODate))
                                        : QVariant();
    case QMetaType::QTime:
        if (type == TFieldType::Time)
            return value;
        return type == TFieldType::Text ? QVariant(value.toTime().toString(Qt::ISODate))
                                        : QVariant();
    case QMetaType::QDateTime:
        switch (type) {
        case TFieldType::DateTime:
            return value.toDateTime().toTimeZone(fusohorario::Zona());
        case TFieldType::Date:
            return value.toDateTime().toTimeZone(fusohorario::Zona()).date();
        case TFieldType::Time:
            return value.toDateTime().toTimeZone(fusohorario::Zona()).time();
        case TFieldType::Text:
            return value.toDateTime().toString(Qt::ISODate);
        default:
            return {};
        }
    case QMetaType::Bool:
        switch (type) {
        case TFieldType::Boolean:
            return value;
        case TFieldType::Text:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case TFieldType::Integer:
            return qint64(value.toBool() ? 1 : 0);
        default:
            return {};
        }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        switch (type) {
        case TFieldType::Float:
            return d;
        case TFieldType::Integer:
            return qint64(std::llround(d));
        case TFieldType::Money:
            return qint64(std::llround(d * 100.0));
        case TFieldType::Text:
            return QString::number(d, 'g', 15);
        case TFieldType::Boolean:
            return d != 0.0;
        default:
            return {};
        }
    }
    default:
        break;
    }
    if (value.canConvert<qint64>()) {
        const qint64 n = value.toLongLong();
        switch (type) {
        case TFieldType::Integer:
            return n;
        case TFieldType::Float:
            return double(n);
        case TFieldType::Money:
            return n * 100;
        case TFieldType::Text:
            return QString::number(n);
        case TFieldType::Boolean:
            return n != 0;
        default:
            return {};
        }
    }
    return {};
}

QVariant fromJson(const QJsonValue& value, TFieldType type) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Bool:
        return coerce(value.toBool(), type);
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers stay exact as integers (ids beyond what a double's text shows).
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return coerce(QVariant(qint64(d)), type);
        return coerce(d, type);
    }
    case QJsonValue::String: {
        // A text field keeps the string as it is: no trip through the conversions.
        QString text = value.toString();
        if (type == TFieldType::Text)
            return text.isNull() ? QVariant() : QVariant(std::move(text));
        return coerce(text, type);
    }
    case QJsonValue::Array:
        return type == TFieldType::Text
                   ? QVariant(QString::fromUtf8(
                         QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)))
                   : QVariant();
    case QJsonValue::Object:
        return type == TFieldType::Text
                   ? QVariant(QString::fromUtf8(
                         QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)))
                   : QVariant();
    }
    return {};
}

QString toText(const QVariant& value, TFieldType type) {
    if (!value.isValid())
        return {};
    switch (type) {
    case TFieldType::Text:
        return value.toString();
    case TFieldType::Integer:
        return QString::number(value.toLongLong());
    case TFieldType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case TFieldType::Money: {
        const qint64 c = value.toLongLong();
        const qint64 a = c < 0 ? -c : c;
        return QStringLiteral("%1%2.%3")
            .arg(c < 0 ? QStringLiteral("-") : QString())
            .arg(a / 100)
            .arg(a % 100, 2, 10, QLatin1Char('0'));
    }
    case TFieldType::Date:
        return value.toDate().toString(Qt::ISODate);
    case TFieldType::Time:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case TFieldType::DateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case TFieldType::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

qint64 toInteger(const QVariant& value, TFieldType type) {
    if (!value.isValid())
        return 0;
    switch (type) {
    case TFieldType::Money:
        return value.toLongLong() / 100;
    case TFieldType::Float:
        return std::llround(value.toDouble());
    default:
        return coerce(value, TFieldType::Integer).toLongLong();
    }
}

double toFloat(const QVariant& value, TFieldType type) {
    if (!value.isValid())
        return 0.0;
    if (type == TFieldType::Money)
        return double(value.toLongLong()) / 100.0;
    return coerce(value, TFieldType::Float).toDouble();
}

qint64 toCents(const QVariant& value, TFieldType type) {
    if (!value.isValid())
        return 0;
    if (type == TFieldType::Money)
        return value.toLongLong();
    return coerce(value, TFieldType::Money).toLongLong();
}

bool toBoolean(const QVariant& value, TFieldType type) {
    if (!value.isValid())
        return false;
    if (type == TFieldType::Boolean)
        return value.toBool();
    return coerce(value, TFieldType::Boolean).toBool();
}

int compare(const QVariant& a, const QVariant& b, TFieldType type, Qt::CaseSensitivity cs) {
    const bool an = !a.isValid(), bn = !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (type) {
    case TFieldType::Text:
        return a.toString().compare(b.toString(), cs);
    case TFieldType::Integer:
    case TFieldType::Money:
        return order(a.toLongLong(), b.toLongLong());
    case TFieldType::Float:
        return order(a.toDouble(), b.toDouble());
    case TFieldType::Date:
        return order(a.toDate(), b.toDate());
    case TFieldType::Time:
        return order(a.toTime(), b.toTime());
    case TFieldType::DateTime:
        return order(a.toDateTime(), b.toDateTime());
    case TFieldType::Boolean:
        return order(int(a.toBool()), int(b.toBool()));
    }
    return 0;
}

QString toScreen(const QVariant& value, TFieldType type, int decimals) {
    if (!value.isValid())
        return {};
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    switch (type) {
    case TFieldType::Money:
        return brasil.toString(double(value.toLongLong()) / 100.0, 'f', 2);
    case TFieldType::Float:
        return brasil.toString(value.toDouble(), 'f', decimals);
    case TFieldType::Date:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TFieldType::Time:
        return value.toTime().toString(QStringLiteral("HH:mm"));
    case TFieldType::DateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    case TFieldType::Boolean:
        return value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    default:
        return toText(value, type);
    }
}

} // namespace memtable
