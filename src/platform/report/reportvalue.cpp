/*
 * Builds the values a report prints from variants and stored fields, adds and subtracts them, and
 * turns them into text in Brazilian Portuguese. Arithmetic first picks the wider of the two kinds,
 * then converts both sides through memtable's conversions, so money is summed as whole cents.
 * Format tries the requested form first and otherwise falls back to each kind's own text. Every
 * text is built with one shared locale.
 */
#include "platform/report/reportvalue.h"

#include "platform/fusohorario.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <cstdlib>

namespace {

// A function-local static, so the locale is built once, on first use, and then shared by every
// format below.
const QLocale& brazil() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// Cents as "1.234,56", built from the integer so no amount is rounded twice.
QString moneyText(qint64 cents) {
    // The sign is written apart from the magnitude so that the split into reais and cents stays
    // positive: -123456 gives "-" + "1.234" + "," + "56", and -5 gives "-0,05".
    const qint64 magnitude = std::llabs(cents);
    return (cents < 0 ? QStringLiteral("-") : QString()) + brazil().toString(magnitude / 100) +
           u',' + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

qint64 asCents(const TReportValue& v) {
    return memtable::toCents(v.value(), v.type());
}

// The kind two numbers add up in.
TFieldType wider(TFieldType a, TFieldType b) {
    // Money beats Float and Float beats Integer: Integer with Float gives Float, and Float with
    // Money gives Money.
    if (a == TFieldType::Money || b == TFieldType::Money)
        return TFieldType::Money;
    if (a == TFieldType::Float || b == TFieldType::Float)
        return TFieldType::Float;
    return TFieldType::Integer;
}

// `sign` is 1 for a sum and -1 for a difference. Both sides are converted to the wider kind before
// the sum, so Integer 2 plus Float 0.5 gives Float 2.5.
TReportValue combine(const TReportValue& a, const TReportValue& b, int sign) {
    switch (wider(a.type(), b.type())) {
    case TFieldType::Money:
        return {TFieldType::Money, asCents(a) + sign * asCents(b)};
    case TFieldType::Float:
        return {TFieldType::Float, memtable::toFloat(a.value(), a.type()) +
                                       sign * memtable::toFloat(b.value(), b.type())};
    default:
        return {TFieldType::Integer, memtable::toInteger(a.value(), a.type()) +
                                         sign * memtable::toInteger(b.value(), b.type())};
    }
}

} // namespace

TReportValue::TReportValue(TFieldType type, QVariant canonical)
    : m_type(type), m_value(std::move(canonical)) {}

TReportValue TReportValue::FromVariant(const QVariant& value) {
    // A null variant counts as none, as an invalid one does. Types not listed below, strings among
    // them, fall to Text through toString.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return {TFieldType::Date, value};
    case QMetaType::QTime:
        return {TFieldType::Time, value};
    case QMetaType::QDateTime:
        // Moved into the zone fusohorario::Zona gives, so a time prints in that zone whatever zone
        // it arrived in.
        return {TFieldType::DateTime, value.toDateTime().toTimeZone(fusohorario::Zona())};
    case QMetaType::Bool:
        return {TFieldType::Boolean, value};
    case QMetaType::Double:
    case QMetaType::Float:
        return {TFieldType::Float, value.toDouble()};
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return {TFieldType::Integer, value.toLongLong()};
    default:
        return {TFieldType::Text, value.toString()};
    }
}

bool TReportValue::isNumber() const {
    return m_type == TFieldType::Integer || m_type == TFieldType::Float ||
           m_type == TFieldType::Money;
}

TReportValue TReportValue::operator+(const TReportValue& other) const {
    // None is tested first, so none + Text "x" is "x" unchanged. A number with a text joins their
    // printed forms: Integer 3 + Text "x" gives "3x". Two dates give none.
    if (isNull())
        return other;
    if (other.isNull())
        return *this;
    if (isNumber() && other.isNumber())
        return combine(*this, other, 1);
    if (m_type == TFieldType::Text || other.m_type == TFieldType::Text)
        return {TFieldType::Text, Format() + other.Format()};
    return {};
}

TReportValue TReportValue::operator-(const TReportValue& other) const {
    if (other.isNull())
        return *this;
    // With no text case, none minus a number becomes 0 minus it in the number's kind: none - Money
    // 500 gives Money -500.
    if (isNull())
        return other.isNumber() ? combine({TFieldType::Integer, qint64(0)}, other, -1)
                                : TReportValue();
    if (isNumber() && other.isNumber())
        return combine(*this, other, -1);
    return {};
}

QString TReportValue::Format(const QString& format) const {
    if (isNull())
        return {};
    // "money" on a text reads it as cents and keeps the raw text when it does not read. On a date
    // or flag it falls through to the default form. A date pattern is applied only to dates and
    // times and is ignored for every other kind.
    if (format == u"money") {
        if (m_type == TFieldType::Text) {
            qint64 cents = 0;
            return memtable::parseCents(m_value.toString(), &cents) ? moneyText(cents)
                                                                    : m_value.toString();
        }
        if (isNumber())
            return moneyText(asCents(*this));
    } else if (!format.isEmpty()) {
        switch (m_type) {
        case TFieldType::Date:
            return brazil().toString(m_value.toDate(), format);
        case TFieldType::Time:
            return brazil().toString(m_value.toTime(), format);
        case TFieldType::DateTime:
            return brazil().toString(m_value.toDateTime(), format);
        default:
            break;
        }
    }
    switch (m_type) {
    case TFieldType::Text:
        return m_value.toString();
    case TFieldType::Integer:
        return QString::number(m_value.toLongLong());
    case TFieldType::Float:
        // Shortest digits with a decimal comma and the group separators removed: 1234.5 prints as
        // "1234,5".
        return brazil()
            .toString(m_value.toDouble(), 'f', QLocale::FloatingPointShortest)
            .remove(brazil().groupSeparator());
    case TFieldType::Money:
        return moneyText(m_value.toLongLong());
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
    case TFieldType::Boolean:
        return memtable::toScreen(m_value, m_type); // as the screens show them
    }
    return {};
}
