#include "platform/report/reportobject.h"

bool TReportObject::SetText(const QString& content) {
    literals.clear();
    expressions.clear();
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = content.indexOf(u'[', pos);
        if (open < 0) {
            literals.append(content.sliced(pos));
            return true;
        }
        const qsizetype close = content.indexOf(u']', open);
        if (close < 0)
            return false;
        const QStringView inside = QStringView(content).sliced(open + 1, close - open - 1);
        if (inside.contains(u'['))
            return false;
        std::optional<TReportExpression> expression = TReportExpression::Parse(inside);
        if (!expression)
            return false;
        literals.append(content.sliced(pos, open - pos));
        expressions.append(*expression);
        pos = close + 1;
    }
}

QString TReportObject::Evaluate(const TReportExpression::Resolver& resolve) const {
    QString text = literals.value(0);
    for (qsizetype i = 0; i < expressions.size(); ++i)
        text += expressions.at(i).Evaluate(resolve) + literals.at(i + 1);
    return text;
}
