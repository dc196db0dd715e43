#include "platform/report/reportexpression.h"

namespace {

// Reads the expression left to right; every step skips the blanks before it.
class Reader {
public:
    explicit Reader(QStringView text) : m_text(text) {}

    bool atEnd() {
        skipBlanks();
        return m_pos >= m_text.size();
    }
    bool take(QChar c) {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Letters, digits and "_"; empty when none stand here.
    QString name() {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() &&
               (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == u'_'))
            ++m_pos;
        return m_text.sliced(start, m_pos - start).toString();
    }
    // "dataset.field"; false when either half is missing.
    bool qualified(QString* dataset, QString* field) {
        *dataset = name();
        if (dataset->isEmpty() || !take(u'.'))
            return false;
        *field = name();
        return !field->isEmpty();
    }
    QString rest() {
        const QString r = m_text.sliced(m_pos).toString().trimmed();
        m_pos = m_text.size();
        return r;
    }

private:
    void skipBlanks() {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    QStringView m_text;
    qsizetype m_pos = 0;
};

using Term = TReportExpression::Term;

std::optional<Term> readTerm(Reader& in) {
    Term term;
    if (in.take(u'#')) {
        const QString word = in.name();
        if (word == u"page")
            term.kind = Term::Kind::Page;
        else if (word == u"pages")
            term.kind = Term::Kind::Pages;
        else if (word == u"today")
            term.kind = Term::Kind::Today;
        else
            return std::nullopt;
        return term;
    }
    const QString first = in.name();
    if (first.isEmpty())
        return std::nullopt;
    if ((first == u"sum" || first == u"count") && in.take(u'(')) {
        if (first == u"sum") {
            term.kind = Term::Kind::Sum;
            if (!in.qualified(&term.dataset, &term.name))
                return std::nullopt;
        } else {
            term.kind = Term::Kind::Count;
            term.dataset = in.name();
            if (term.dataset.isEmpty())
                return std::nullopt;
        }
        if (!in.take(u')'))
            return std::nullopt;
        return term;
    }
    if (in.take(u'.')) {
        term.kind = Term::Kind::Field;
        term.dataset = first;
        term.name = in.name();
        if (term.name.isEmpty())
            return std::nullopt;
        return term;
    }
    term.kind = Term::Kind::Variable;
    term.name = first;
    return term;
}

} // namespace

std::optional<TReportExpression> TReportExpression::Parse(QStringView text) {
    Reader in(text);
    TReportExpression expression;
    bool subtract = false;
    for (;;) {
        std::optional<Term> term = readTerm(in);
        if (!term)
            return std::nullopt;
        term->subtract = subtract;
        expression.m_terms.append(*term);
        if (in.take(u'+'))
            subtract = false;
        else if (in.take(u'-'))
            subtract = true;
        else
            break;
    }
    if (in.take(u'|')) {
        expression.m_format = in.rest();
        if (expression.m_format.isEmpty())
            return std::nullopt;
    }
    if (!in.atEnd())
        return std::nullopt;
    return expression;
}

QString TReportExpression::Evaluate(const Resolver& resolve) const {
    TReportValue result;
    for (const Term& term : m_terms) {
        const TReportValue value = resolve(term);
        result = term.subtract ? result - value : result + value;
    }
    return result.Format(m_format);
}
