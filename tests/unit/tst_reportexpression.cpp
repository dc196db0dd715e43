/*
 * Checks TReportExpression, the parser for the text between a template's brackets. Parse returns
 * an empty optional for anything it refuses, and Evaluate asks a resolver for each term's value
 * and formats the result. The resolver below fixes one value per term kind, so every expected text
 * can be worked out by hand.
 */
#include "platform/report/reportexpression.h"
#include "support/programadetestes.h"

#include <QDate>
#include <QTest>

namespace tst_reportexpression {

namespace {

using Term = TReportExpression::Term;

// One value per kind of term, as a report would give them.
TReportValue resolve(const Term& term) {
    // Only m.valor and the variable n have values; any other field or variable comes back empty
    // and prints as nothing.
    switch (term.kind) {
    case Term::Kind::Field:
        // A Money value of 1000 prints as 10,00, so money here counts in hundredths.
        return term.dataset == u"m" && term.name == u"valor" ? TReportValue(TFieldType::Money, 1000)
                                                             : TReportValue();
    case Term::Kind::Variable:
        return term.name == u"n" ? TReportValue(TFieldType::Integer, 3) : TReportValue();
    case Term::Kind::Page:
        return {TFieldType::Integer, 2};
    case Term::Kind::Pages:
        return {TFieldType::Integer, 5};
    case Term::Kind::Today:
        return {TFieldType::Date, QDate(2024, 3, 5)};
    case Term::Kind::Sum:
        return {TFieldType::Money, 250};
    case Term::Kind::Count:
        return {TFieldType::Integer, 4};
    }
    // Reached only for a kind outside the enumerators.
    return {};
}

} // namespace

class TestReportExpression : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void evaluates_data();
    void evaluates();
    void refusesBrokenExpressions_data();
    void refusesBrokenExpressions();
    void namesItsTerms();
};

void TestReportExpression::evaluates_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("text");
    QTest::newRow("field") << "m.valor"
                           << "10,00";
    QTest::newRow("blanks around") << "  m . valor  "
                                   << "10,00";
    QTest::newRow("variable") << "n"
                              << "3";
    // An empty value stays empty, even under a format.
    QTest::newRow("variable without value") << "vazio"
                                            << "";
    QTest::newRow("without value, formatted") << "vazio | money"
                                              << "";
    // 2 + 5 = 7.
    QTest::newRow("page and pages") << "#page + #pages"
                                    << "7";
    QTest::newRow("today") << "#today | dd 'de' MMMM 'de' yyyy"
                           << "05 de março de 2024";
    // 1000 − 250 hundredths is 7,50.
    QTest::newRow("field minus its sum") << "m.valor - sum(m.valor) | money"
                                         << "7,50";
    // Evaluated left to right: 4 − 3 + 2 = 3.
    QTest::newRow("minus, then plus") << "count(m) - n + #page"
                                      << "3";
    // A bare sum without parentheses is read as a variable name and has no value.
    QTest::newRow("a variable called sum") << "sum"
                                           << "";
}

void TestReportExpression::evaluates() {
    QFETCH(QString, expression);
    QFETCH(QString, text);
    const std::optional<TReportExpression> parsed = TReportExpression::Parse(expression);
    QVERIFY(parsed);
    QCOMPARE(parsed->Evaluate(resolve), text);
}

void TestReportExpression::refusesBrokenExpressions_data() {
    QTest::addColumn<QString>("expression");
    // Refused: blank input, incomplete field names, unknown # names, sum of a dataset or left
    // unclosed, count of a field or of nothing, a dangling operator or bar, two names side by
    // side, multiplication and parentheses.
    for (const char* broken :
         {"", " ", "m.", ".valor", "m..valor", "#pagina", "#", "sum(m)", "sum(m.valor",
          "count(m.valor)", "count()", "n +", "+ n", "n | ", "n m", "n * 2", "(n)"})
        QTest::newRow(broken) << QString::fromUtf8(broken);
}

void TestReportExpression::refusesBrokenExpressions() {
    QFETCH(QString, expression);
    QVERIFY(!TReportExpression::Parse(expression));
}

void TestReportExpression::namesItsTerms() {
    // Terms come in source order, each carrying its own minus sign; the format after the bar is
    // not a term.
    const auto parsed = TReportExpression::Parse(u"sum(pagos.valor) - count(taxas) + nome | money");
    QVERIFY(parsed);
    const QList<Term>& terms = parsed->terms();
    QCOMPARE(terms.size(), 3);
    QCOMPARE(terms[0].kind, Term::Kind::Sum);
    QCOMPARE(terms[0].dataset, "pagos");
    QCOMPARE(terms[0].name, "valor");
    QCOMPARE(terms[1].kind, Term::Kind::Count);
    QCOMPARE(terms[1].dataset, "taxas");
    QVERIFY(terms[1].subtract);
    QCOMPARE(terms[2].kind, Term::Kind::Variable);
    QCOMPARE(terms[2].name, "nome");
    QVERIFY(!terms[2].subtract);
}

VESMA_TEST_MAIN(TestReportExpression)

} // namespace tst_reportexpression

#include "tst_reportexpression.moc"
