#pragma once

#include "platform/memtable/fieldtype.h"

#include <QString>
#include <QVariant>

// One value met while a report prints: a field of a row, a variable, a page number, a total.
// It keeps the in-memory tables' kinds, so money stays in cents and prints as money. A value
// without content ("none") prints nothing.
class TReportValue {
public:
    TReportValue() = default;
    // `canonical` in the canonical Qt type of `type` (memtable::coerce gives it).
    TReportValue(TFieldType type, QVariant canonical);
    // A variable's answer: text, whole or decimal numbers, dates, times, flags; an invalid
    // QVariant is none.
    static TReportValue FromVariant(const QVariant& value);

    bool isNull() const { return !m_value.isValid(); }
    TFieldType type() const { return m_type; }
    const QVariant& value() const { return m_value; }

    // Numbers add up in the wider kind (whole < decimal, money in cents when either is money);
    // "+" with a text joins the two texts. None counts as nothing: none + x is x. Anything
    // else (a date minus a text...) is none.
    TReportValue operator+(const TReportValue& other) const;
    TReportValue operator-(const TReportValue& other) const;

    // The text printed. `format` is empty (each kind's own form: dates dd/MM/yyyy, money
    // "1.234,56"), "money", or a date pattern such as "dd 'de' MMMM 'de' yyyy", read in
    // Brazilian Portuguese.
    QString Format(const QString& format = {}) const;

private:
    bool isNumber() const;
    TFieldType m_type = TFieldType::Text;
    QVariant m_value;
};
