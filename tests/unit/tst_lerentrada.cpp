/*
 * Checks LerEntrada, which reads typed text by a rule of field type, whether empty is allowed and
 * a lower limit, and returns either the value to store or the sentence of refusal. Money comes
 * back as whole cents in a qint64, counts as qint64, other numbers as double and dates as a QDate.
 * A refusal leaves the value an invalid QVariant. In these rows a point followed by three digits
 * groups thousands, and a point followed by one or two digits is the decimal mark.
 */
#include "platform/lerentrada.h"
#include "support/programadetestes.h"

#include <QDate>
#include <QTest>

Q_DECLARE_METATYPE(TRegraDeEntrada)

namespace tst_lerentrada {

namespace {

// Builds a rule of the given type. If podeNegativo is false, the lower limit is set to 0;
// otherwise the rule's default limit stays.
TRegraDeEntrada Regra(TFieldType tipo, bool podeVazio = false, bool podeNegativo = true) {
    TRegraDeEntrada regra;
    regra.tipo = tipo;
    regra.podeVazio = podeVazio;
    if (!podeNegativo)
        regra.minimo = 0;
    return regra;
}

} // namespace

class TestLerEntrada : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a clinic types into a money, number or count: the value stored, or the refusal
    // said and nothing stored (an invalid value).
    void typedNumbers_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<TRegraDeEntrada>("regra");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("recusa");
        const auto dinheiro = Regra(TFieldType::Money);
        const auto numero = Regra(TFieldType::Float);
        const auto inteiro = Regra(TFieldType::Integer);
        const auto quantidade = Regra(TFieldType::Float, false, false);
        const auto anulavel = Regra(TFieldType::Money, true);
        // An invalid QVariant, expected whenever the text is refused or left empty.
        const QVariant nada;
        // Money is in cents: 1.234,56 is 123456. With a point and two digits, 0.15 is 15 cents.
        QTest::newRow("grouped with comma")
            << "1.234,56" << dinheiro << QVariant(qint64(123456)) << "";
        QTest::newRow("keypad point, cents") << "0.15" << dinheiro << QVariant(qint64(15)) << "";
        QTest::newRow("keypad point, two digits")
            << "900.50" << dinheiro << QVariant(qint64(90050)) << "";
        QTest::newRow("keypad point, one digit")
            << "1200.5" << dinheiro << QVariant(qint64(120050)) << "";
        QTest::newRow("percent with point") << "2.5" << numero << QVariant(2.5) << "";
        // With three digits after it, the point groups thousands, so 1.250 is 1250.0, while 1.5
        // stays 1.5.
        QTest::newRow("point and three digits groups")
            << "1.250" << numero << QVariant(1250.0) << "";
        QTest::newRow("units with point") << "1.5" << numero << QVariant(1.5) << "";
        // A count takes no fraction, so 1.5 is refused, yet 1.250 read as grouping gives 1250.
        QTest::newRow("count with point") << "1.5" << inteiro << nada << "Valor inválido: 1.5";
        QTest::newRow("count grouped") << "1.250" << inteiro << QVariant(qint64(1250)) << "";
        QTest::newRow("letters") << "abc" << dinheiro << nada << "Valor inválido: abc";
        QTest::newRow("letter O for zero")
            << "18O,00" << dinheiro << nada << "Valor inválido: 18O,00";
        QTest::newRow("two commas") << "1,2,3" << numero << nada << "Valor inválido: 1,2,3";
        QTest::newRow("a lone minus") << "-" << numero << nada << "Valor inválido: -";
        QTest::newRow("more cents than money has")
            << "1,005" << dinheiro << nada << "Valor inválido: 1,005";
        QTest::newRow("emptied, may not be empty") << "" << dinheiro << nada << "Valor inválido: ";
        // Blanks are trimmed before reading, so the refusal quotes an empty text, just as " 33 "
        // below is read as 33.
        QTest::newRow("blanks, may not be empty") << "  " << inteiro << nada << "Valor inválido: ";
        QTest::newRow("emptied, may be empty") << "" << anulavel << nada << "";
        QTest::newRow("negative quantity") << "-5" << quantidade << nada << "Valor inválido: -5";
        // The money rule keeps the default lower limit, so -5 is stored as -500 cents, while the
        // quantity rule with minimum 0 refuses it.
        QTest::newRow("negative payment") << "-5" << dinheiro << QVariant(qint64(-500)) << "";
        QTest::newRow("blanks around") << " 33 " << quantidade << QVariant(33.0) << "";
    }
    void typedNumbers() {
        QFETCH(QString, texto);
        QFETCH(TRegraDeEntrada, regra);
        QFETCH(QVariant, valor);
        QFETCH(QString, recusa);
        const TEntradaLida lida = LerEntrada(texto, regra);
        QCOMPARE(lida.recusa, recusa);
        QCOMPARE(lida.valor, valor);
    }

    void typedDates_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("podeVazio");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("recusa");
        QTest::newRow("no 31 February")
            << "31/02/2027" << false << QDate() << "Data inválida: 31/02/2027";
        QTest::newRow("leap day") << "29/02/2028" << false << QDate(2028, 2, 29) << "";
        QTest::newRow("no leap day")
            << "29/02/2027" << false << QDate() << "Data inválida: 29/02/2027";
        // Only four-digit years are read, so a two-digit year is refused.
        QTest::newRow("two-digit year")
            << "01/03/27" << false << QDate() << "Data inválida: 01/03/27";
        QTest::newRow("emptied, may be empty") << "" << true << QDate() << "";
        QTest::newRow("emptied, may not") << "" << false << QDate() << "Data inválida: ";
    }
    void typedDates() {
        QFETCH(QString, texto);
        QFETCH(bool, podeVazio);
        QFETCH(QDate, data);
        QFETCH(QString, recusa);
        const TEntradaLida lida = LerEntrada(texto, Regra(TFieldType::Date, podeVazio));
        QCOMPARE(lida.recusa, recusa);
        // A refused or empty date gives an invalid QDate from toDate, so one expected column
        // covers both cases.
        QCOMPARE(lida.valor.toDate(), data);
    }

    // A window's own text replaces the common one (a birth date's "Data inválida.").
    void aWindowsOwnMessage() {
        TRegraDeEntrada regra = Regra(TFieldType::Date, true);
        regra.mensagem = "Data inválida.";
        // With mensagem set, the refusal is that text alone rather than the common sentence with
        // the typed date; valid dates are still read.
        QCOMPARE(LerEntrada("30/02/1990", regra).recusa, "Data inválida.");
        QCOMPARE(LerEntrada("28/02/1990", regra).valor.toDate(), QDate(1990, 2, 28));
        // A time out of range gets the common sentence quoting the typed text.
        QCOMPARE(LerEntrada("14:75", Regra(TFieldType::Time)).recusa, "Horário inválido: 14:75");
    }
};

VESMA_TEST_GUILESS_MAIN(TestLerEntrada)

} // namespace tst_lerentrada

#include "tst_lerentrada.moc"
