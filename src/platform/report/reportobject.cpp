#include "platform/report/reportobject.h"

bool TReportObject::SetText(const QString& content) {
    literals.clear();
    expressions.clear();
    QString literal;
    qsizetype pos = 0;
    while (pos < content.size()) {
        const QChar c = content.at(pos);
        const bool doubled = pos + 1 < content.size() && content.at(pos + 1) == c;
        // "[[" and "]]" print one bracket.
        if ((c == u'[' || c == u']') && doubled) {
            literal += c;
            pos += 2;
            continue;
        }
        if (c != u'[') {
            literal += c;
            ++pos;
            continue;
        }
        const qsizetype close = content.indexOf(u']', pos);
        if (close < 0)
            return false;
        const QStringView inside = QStringView(content).sliced(pos + 1, close - pos - 1);
        if (inside.contains(u'['))
            return false;
        std::optional<TReportExpression> expression = TReportExpression::Parse(inside);
        if (!expression)
            return false;
        literals.append(literal);
        literal.clear();
        expressions.append(*expression);
        pos = close + 1;
    }
    literals.append(literal);
    return true;
}

QString TReportObject::Evaluate(const TReportExpression::Resolver& resolve) const {
    QString text = literals.value(0);
    for (qsizetype i = 0; i < expressions.size(); ++i)
        text += expressions.at(i).Evaluate(resolve) + literals.at(i + 1);
    return text;
}
