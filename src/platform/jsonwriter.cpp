#include "platform/jsonwriter.h"

#include <cmath>
#include <cstdlib>

QByteArray JsonString(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    // Runs that need no escape are copied whole.
    qsizetype inicio = 0;
    const auto escapar = [&](qsizetype i, const QByteArray& escape) {
        out.append(utf8.constData() + inicio, i - inicio);
        out += escape;
        inicio = i + 1;
    };
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '"':
            escapar(i, "\\\"");
            break;
        case '\\':
            escapar(i, "\\\\");
            break;
        case '\b':
            escapar(i, "\\b");
            break;
        case '\f':
            escapar(i, "\\f");
            break;
        case '\n':
            escapar(i, "\\n");
            break;
        case '\r':
            escapar(i, "\\r");
            break;
        case '\t':
            escapar(i, "\\t");
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                escapar(i, "\\u" + QByteArray::number(c, 16).rightJustified(4, '0'));
        }
    }
    out.append(utf8.constData() + inicio, utf8.size() - inicio);
    return out + '"';
}

QString TrimmedText(const QString& value) {
    qsizetype inicio = 0;
    qsizetype fim = value.size();
    while (inicio < fim && value.at(inicio).unicode() <= u' ')
        ++inicio;
    while (fim > inicio && value.at(fim - 1).unicode() <= u' ')
        --fim;
    return value.mid(inicio, fim - inicio);
}

QByteArray FormatAmountCents(qint64 cents) {
    const qint64 whole = std::llabs(cents) / 100;
    const qint64 fraction = std::llabs(cents) % 100;
    return (cents < 0 ? "-" : "") + QByteArray::number(whole) + '.' +
           QByteArray::number(fraction).rightJustified(2, '0');
}

QByteArray FormatAmount(double value) {
    return FormatAmountCents(std::llround(value * 100.0));
}

QString FormatUtcOffsetHours(const QDateTime& value) {
    // Minutes of the offset are dropped: five and a half hours ahead is written +5.
    const int hours = value.offsetFromUtc() / 3600;
    return (value.offsetFromUtc() < 0 ? "-" : "+") + QString::number(std::abs(hours));
}

QString FormatDateTime(const QDateTime& value) {
    return value.toString("yyyy-MM-dd HH:mm") + FormatUtcOffsetHours(value);
}

QString FormatDateTimeIso(const QDateTime& value) {
    return value.toString("yyyy-MM-ddTHH:mm:ss") + FormatUtcOffsetHours(value);
}

JsonObjectWriter JsonObjectWriter::Spaced() {
    JsonObjectWriter writer;
    writer.colon_ = " : ";
    return writer;
}

JsonObjectWriter JsonObjectWriter::SpacedOpen() {
    JsonObjectWriter writer = Spaced();
    writer.open_ = "{ ";
    return writer;
}

JsonObjectWriter JsonObjectWriter::BlankAfterColon() {
    JsonObjectWriter writer;
    writer.colon_ = ": ";
    return writer;
}

JsonObjectWriter& JsonObjectWriter::member(const QString& name, const QByteArray& json) {
    if (!members_.isEmpty())
        members_ += ',';
    members_ += JsonString(name) + colon_ + json;
    return *this;
}

JsonObjectWriter& JsonObjectWriter::text(const QString& name, const QString& value) {
    return member(name, JsonString(value));
}

JsonObjectWriter& JsonObjectWriter::trimmedText(const QString& name, const QString& value) {
    return member(name, JsonString(TrimmedText(value)));
}

JsonObjectWriter& JsonObjectWriter::integer(const QString& name, qint64 value) {
    return member(name, QByteArray::number(value));
}

JsonObjectWriter& JsonObjectWriter::id(const QString& name, std::optional<qint64> value) {
    return value ? integer(name, *value) : null(name);
}

JsonObjectWriter& JsonObjectWriter::amount(const QString& name, double value) {
    return member(name, FormatAmount(value));
}

JsonObjectWriter& JsonObjectWriter::amountCents(const QString& name, qint64 cents) {
    return member(name, FormatAmountCents(cents));
}

JsonObjectWriter& JsonObjectWriter::boolean(const QString& name, bool value) {
    return member(name, value ? "true" : "false");
}

JsonObjectWriter& JsonObjectWriter::date(const QString& name, const QDate& value) {
    if (!value.isValid())
        return null(name);
    // The ISO form is the same text, written without a format to read, for the years it takes.
    const bool iso = value.year() >= 0 && value.year() <= 9999;
    return text(name, iso ? value.toString(Qt::ISODate) : value.toString("yyyy-MM-dd"));
}

JsonObjectWriter& JsonObjectWriter::time(const QString& name, const QTime& value) {
    return value.isValid() ? text(name, value.toString("HH:mm:ss")) : null(name);
}

JsonObjectWriter& JsonObjectWriter::dateTime(const QString& name, const QDateTime& value) {
    return value.isValid() ? text(name, FormatDateTime(value)) : null(name);
}

JsonObjectWriter& JsonObjectWriter::dateTimeIso(const QString& name, const QDateTime& value) {
    return value.isValid() ? text(name, FormatDateTimeIso(value)) : null(name);
}

JsonObjectWriter& JsonObjectWriter::null(const QString& name) {
    return member(name, "null");
}

JsonObjectWriter& JsonObjectWriter::object(const QString& name, const JsonObjectWriter& value) {
    return member(name, value.toJson());
}

JsonObjectWriter& JsonObjectWriter::raw(const QString& name, const QByteArray& json) {
    return member(name, json);
}

QByteArray JsonObjectWriter::toJson() const {
    return open_ + members_ + '}';
}

JsonArrayWriter& JsonArrayWriter::append(const JsonObjectWriter& row) {
    rows_.append(row.toJson());
    return *this;
}

QByteArray JsonArrayWriter::toJson() const {
    return '[' + rows_.join(',') + ']';
}
