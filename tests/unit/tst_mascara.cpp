#include "core/mascara.h"

#include <QLineEdit>
#include <QTest>

namespace {

using Mascara = void (*)(QLineEdit*, QChar&);

const QChar Backspace = u'\b';

} // namespace

class TestMascara : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keyRules_data();
    void keyRules();
    void typingIntoTheBox_data();
    void typingIntoTheBox();
    void keysThatTypeNothingPassUntouched();
    void readingTypedDatesAndTimes_data();
    void readingTypedDatesAndTimes();
};

void TestMascara::keyRules_data() {
    QTest::addColumn<bool>("data"); // the date mask, or else the time mask
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<bool>("accepted");

    // Date.
    QTest::newRow("date: full box swallows a digit")
        << true << "25/12/2024" << 10 << QChar(u'1') << "25/12/2024" << 10 << false;
    QTest::newRow("date: full box swallows a letter")
        << true << "25/12/2024" << 3 << QChar(u'x') << "25/12/2024" << 3 << false;
    QTest::newRow("date: full box takes backspace where the caret is")
        << true << "25/12/2024" << 4 << Backspace << "25/12/2024" << 4 << true;
    QTest::newRow("date: day typed, a slash comes first")
        << true << "25" << 2 << QChar(u'1') << "25/" << 3 << true;
    QTest::newRow("date: slash typed at 2 gives two")
        << true << "25" << 2 << QChar(u'/') << "25/" << 3 << true;
    QTest::newRow("date: caret inside at 2 still appends at the end")
        << true << "25" << 0 << QChar(u'1') << "25/" << 3 << true;
    QTest::newRow("date: month typed, a slash comes first")
        << true << "25/12" << 5 << QChar(u'2') << "25/12/" << 6 << true;
    QTest::newRow("date: letters are not filtered")
        << true << "25/12" << 5 << QChar(u'a') << "25/12/" << 6 << true;
    QTest::newRow("date: no rule at 3") << true << "25/" << 3 << QChar(u'1') << "25/" << 3 << true;
    QTest::newRow("date: no rule at 0") << true << "" << 0 << QChar(u'2') << "" << 0 << true;
    QTest::newRow("date: no rule at 9")
        << true << "25/12/202" << 1 << QChar(u'4') << "25/12/202" << 1 << true;
    QTest::newRow("date: backspace at 2 goes to the end")
        << true << "25" << 1 << Backspace << "25" << 2 << true;
    QTest::newRow("date: backspace at 3 goes to the end")
        << true << "25/" << 0 << Backspace << "25/" << 3 << true;
    QTest::newRow("date: backspace at 5 goes to the end")
        << true << "25/12" << 2 << Backspace << "25/12" << 5 << true;
    QTest::newRow("date: backspace at 6 goes to the end")
        << true << "25/12/" << 1 << Backspace << "25/12/" << 6 << true;
    QTest::newRow("date: backspace at 8 stays put")
        << true << "25/12/20" << 4 << Backspace << "25/12/20" << 4 << true;

    // Time.
    QTest::newRow("time: full box swallows a digit")
        << false << "08:30" << 5 << QChar(u'0') << "08:30" << 5 << false;
    QTest::newRow("time: full box takes backspace")
        << false << "08:30" << 2 << Backspace << "08:30" << 2 << true;
    QTest::newRow("time: hour typed, a colon comes first")
        << false << "08" << 2 << QChar(u'3') << "08:" << 3 << true;
    QTest::newRow("time: colon typed at 2 gives two")
        << false << "08" << 2 << QChar(u':') << "08:" << 3 << true;
    QTest::newRow("time: no rule at 3") << false << "08:" << 3 << QChar(u'3') << "08:" << 3 << true;
    QTest::newRow("time: no slash at 5 of a time")
        << false << "08:3" << 4 << QChar(u'0') << "08:3" << 4 << true;
    QTest::newRow("time: backspace at 2 goes to the end")
        << false << "08" << 0 << Backspace << "08" << 2 << true;
    QTest::newRow("time: backspace at 3 goes to the end")
        << false << "08:" << 1 << Backspace << "08:" << 3 << true;
    QTest::newRow("time: backspace at 4 stays put")
        << false << "08:3" << 1 << Backspace << "08:3" << 1 << true;
}

void TestMascara::keyRules() {
    QFETCH(bool, data);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QChar, key);
    QFETCH(QString, textAfter);
    QFETCH(int, caretAfter);
    QFETCH(bool, accepted);

    QLineEdit edit;
    edit.setText(text);
    edit.setCursorPosition(caret);
    const Mascara mascara = data ? &MascaraData : &MascaraHorario;
    mascara(&edit, key);
    QCOMPARE(edit.text(), textAfter);
    QCOMPARE(edit.cursorPosition(), caretAfter);
    QCOMPARE(!key.isNull(), accepted);
}

// Whole key presses through the box's filter, as the user types them.
void TestMascara::typingIntoTheBox_data() {
    QTest::addColumn<bool>("data");
    QTest::addColumn<QString>("typed"); // "<" stands for backspace
    QTest::addColumn<QString>("result");
    QTest::newRow("eight digits make a date") << true << "25122024"
                                              << "25/12/2024";
    QTest::newRow("nothing past the year") << true << "2512202499"
                                           << "25/12/2024";
    QTest::newRow("backspaces walk back over the slashes") << true << "25122024<<<<<<<"
                                                           << "25/";
    QTest::newRow("retyping after a backspace") << true << "251<3"
                                                << "25/3";
    QTest::newRow("four digits make a time") << false << "0830"
                                             << "08:30";
    QTest::newRow("nothing past the minutes") << false << "08301"
                                              << "08:30";
    QTest::newRow("backspace over the colon") << false << "083<<"
                                              << "08";
}

void TestMascara::typingIntoTheBox() {
    QFETCH(bool, data);
    QFETCH(QString, typed);
    QFETCH(QString, result);

    QLineEdit edit;
    if (data)
        UsarMascaraData(&edit);
    else
        UsarMascaraHorario(&edit);
    for (const QChar c : typed) {
        if (c == u'<')
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(&edit, QString(c));
    }
    QCOMPARE(edit.text(), result);
}

void TestMascara::keysThatTypeNothingPassUntouched() {
    QLineEdit edit;
    UsarMascaraData(&edit);
    edit.setText("25/12/2024");
    QTest::keyClick(&edit, Qt::Key_Home);
    QCOMPARE(edit.cursorPosition(), 0);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), "5/12/2024");
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit.selectedText(), "5/12/2024");
}

void TestMascara::readingTypedDatesAndTimes_data() {
    QTest::addColumn<bool>("data");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // ISO form, or the message when it is no date or time
    QTest::newRow("date") << true << "25/12/2024"
                          << "2024-12-25";
    QTest::newRow("date read day first") << true << "03/04/2024"
                                         << "2024-04-03";
    QTest::newRow("short day and month") << true << "3/4/2024"
                                         << "2024-04-03";
    QTest::newRow("leap day") << true << "29/02/2024"
                              << "2024-02-29";
    QTest::newRow("no 29 February") << true << "29/02/2023"
                                    << "Data inválida.";
    QTest::newRow("no 31 February") << true << "31/02/2026"
                                    << "Data inválida.";
    QTest::newRow("half typed") << true << "25/12/"
                                << "Data inválida.";
    QTest::newRow("letters") << true << "ab/cd/efgh"
                             << "Data inválida.";
    QTest::newRow("time") << false << "08:30"
                          << "08:30:00";
    QTest::newRow("time with seconds") << false << "23:59:59"
                                       << "23:59:59";
    QTest::newRow("hour 25") << false << "25:00"
                             << "Horário inválido.";
    QTest::newRow("minute 60") << false << "10:60"
                               << "Horário inválido.";
    QTest::newRow("half typed time") << false << "10:"
                                     << "Horário inválido.";
}

void TestMascara::readingTypedDatesAndTimes() {
    QFETCH(bool, data);
    QFETCH(QString, text);
    QFETCH(QString, read);

    QString got;
    try {
        got = data ? TextoParaData(text).toString(Qt::ISODate)
                   : TextoParaHorario(text).toString(Qt::ISODate);
    } catch (const TEntradaInvalida& e) {
        got = e.mensagem();
    }
    QCOMPARE(got, read);
}

QTEST_MAIN(TestMascara)
#include "tst_mascara.moc"
