#pragma once

#include "platform/report/reportvalue.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

// What stands between "[" and "]" in a report text: terms joined by "+" and "-", and an
// optional format after "|":
//   [frDSPagamentos.valor]  [nome_do_paciente]  [#page]  [#pages]  [#today]
//   [sum(frDSPagamentos.valor) - sum(frDSRepasses.valor) | money]  [count(frDSTaxas)]
//   [data | dd 'de' MMMM 'de' yyyy]
class TReportExpression {
public:
    struct Term {
        enum class Kind { Field, Variable, Page, Pages, Today, Sum, Count };
        Kind kind = Kind::Variable;
        QString dataset; // Field, Sum, Count
        QString name;    // the field (Field, Sum) or the variable
        bool subtract = false;
    };
    // Gives a term's value while the report prints.
    using Resolver = std::function<TReportValue(const Term&)>;

    // The expression, or nothing when it does not follow the rules above.
    static std::optional<TReportExpression> Parse(QStringView text);

    const QList<Term>& terms() const { return m_terms; }
    QString Evaluate(const Resolver& resolve) const;

private:
    QList<Term> m_terms;
    QString m_format;
};
