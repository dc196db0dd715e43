/*
 * Tests the input masks for dates, times, CPF numbers, mobile phones and postal codes in three
 * ways. First, a mask's key handler is called directly on a prepared QLineEdit. Second, a mask is
 * installed with its Usar function and fed real key presses, including typing over a selection.
 * Third, text is inserted as a paste would insert it. The helpers map each row's mask name to a
 * handler or an installer, so the data tables name masks as strings. The last test reads typed
 * dates and times back as ISO text, or as the message of the error raised for bad input.
 */
#include "core/mascara.h"
#include "support/programadetestes.h"

#include <QLineEdit>
#include <QTest>

namespace tst_mascara {

namespace {

using Mascara = void (*)(QLineEdit*, QChar&);

// The key handlers receive a backspace as the control character U+0008, so keyRules rows pass this
// value in their key column.
const QChar Backspace = u'\b';

// Maps a row's mask name to its key handler. Any name other than the four tested here, "cep"
// included, gives MascaraCEP, so a misspelt name silently tests the postal code.
Mascara mascaraDe(const QString& nome) {
    if (nome == "date")
        return &MascaraData;
    if (nome == "time")
        return &MascaraHorario;
    if (nome == "cpf")
        return &MascaraCPF;
    if (nome == "phone")
        return &MascaraTelefone;
    return &MascaraCEP;
}

// Installs the named mask on the box. The postal-code installer also takes the action that Enter
// runs in a full code (see enterInAFullPostalCodeLooksItUp); an empty lambda is passed here
// because these tests check only the text.
void usarMascara(QLineEdit* edit, const QString& nome) {
    if (nome == "date")
        UsarMascaraData(edit);
    else if (nome == "time")
        UsarMascaraHorario(edit);
    else if (nome == "cpf")
        UsarMascaraCPF(edit);
    else if (nome == "phone")
        UsarMascaraTelefone(edit);
    else
        UsarMascaraCEP(edit, [] {});
}

// Keys typed one by one into the box, "<" standing for backspace.
void Digitar(QLineEdit* edit, const QString& teclas) {
    // Backspace is sent as a key code so the box treats it as an editing key. Every other
    // character goes through keyClicks, which sends a key event carrying that text for the mask to
    // see.
    for (const QChar c : teclas) {
        if (c == u'<')
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, QString(c));
    }
}

} // namespace

// QtTest runs each slot after its _data slot once per row of the table that the _data slot builds.
class TestMascara : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keyRules_data();
    void keyRules();
    void typingIntoTheBox_data();
    void typingIntoTheBox();
    void typingOverASelection_data();
    void typingOverASelection();
    void pastedTextTakesTheForm_data();
    void pastedTextTakesTheForm();
    void keysThatTypeNothingPassUntouched();
    void aCharacterTypedWithModifiersIsStillMasked();
    void enterInAFullPostalCodeLooksItUp();
    void readingTypedDatesAndTimes_data();
    void readingTypedDatesAndTimes();
};

// Each row gives a mask, the text and caret before one key, the key, then the text, caret and
// acceptance after the call; accepted false means the handler nulled the key. The handler never
// inserts the typed key itself, only separators. For example, "25" with '1' becomes "25/" with the
// caret at 3, and the 1 is left for the box to insert.
void TestMascara::keyRules_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<bool>("accepted");

    // Date.
    QTest::newRow("date: full box swallows a digit")
        << QString("date") << "25/12/2024" << 10 << QChar(u'1') << "25/12/2024" << 10 << false;
    // A full date swallows every non-backspace key, whatever the caret position (here 3).
    QTest::newRow("date: full box swallows a letter")
        << QString("date") << "25/12/2024" << 3 << QChar(u'x') << "25/12/2024" << 3 << false;
    // Backspace in a full box is let through, and the handler changes neither the text nor the
    // caret.
    QTest::newRow("date: full box takes backspace where the caret is")
        << QString("date") << "25/12/2024" << 4 << Backspace << "25/12/2024" << 4 << true;
    QTest::newRow("date: day typed, a slash comes first")
        << QString("date") << "25" << 2 << QChar(u'1') << "25/" << 3 << true;
    // A typed '/' is not taken as the separator. The handler adds its own slash and still accepts
    // the key, so the box ends with two slashes, as the "25//" of
    // aCharacterTypedWithModifiersIsStillMasked shows.
    QTest::newRow("date: slash typed at 2 gives two")
        << QString("date") << "25" << 2 << QChar(u'/') << "25/" << 3 << true;
    // The separator is appended at the end of the text and the caret is moved to the end, wherever
    // the caret was. So caret 0 in "25" still yields "25/" with caret 3, and the typed key lands
    // after the slash.
    QTest::newRow("date: caret inside at 2 still appends at the end")
        << QString("date") << "25" << 0 << QChar(u'1') << "25/" << 3 << true;
    QTest::newRow("date: month typed, a slash comes first")
        << QString("date") << "25/12" << 5 << QChar(u'2') << "25/12/" << 6 << true;
    // At length 5 the slash is added for any character, and the letter itself stays accepted.
    QTest::newRow("date: letters are not filtered")
        << QString("date") << "25/12" << 5 << QChar(u'a') << "25/12/" << 6 << true;
    // At lengths 0, 3 and 9 nothing is added and the caret is left alone. The row at length 9 puts
    // the caret at 1 to show this.
    QTest::newRow("date: no rule at 3")
        << QString("date") << "25/" << 3 << QChar(u'1') << "25/" << 3 << true;
    QTest::newRow("date: no rule at 0")
        << QString("date") << "" << 0 << QChar(u'2') << "" << 0 << true;
    QTest::newRow("date: no rule at 9")
        << QString("date") << "25/12/202" << 1 << QChar(u'4') << "25/12/202" << 1 << true;
    // Backspace at lengths 2, 3, 5 and 6 only moves the caret to the end, so the box's own
    // deletion then removes the last character, separators included. At length 8 the caret stays
    // at 4.
    QTest::newRow("date: backspace at 2 goes to the end")
        << QString("date") << "25" << 1 << Backspace << "25" << 2 << true;
    QTest::newRow("date: backspace at 3 goes to the end")
        << QString("date") << "25/" << 0 << Backspace << "25/" << 3 << true;
    QTest::newRow("date: backspace at 5 goes to the end")
        << QString("date") << "25/12" << 2 << Backspace << "25/12" << 5 << true;
    QTest::newRow("date: backspace at 6 goes to the end")
        << QString("date") << "25/12/" << 1 << Backspace << "25/12/" << 6 << true;
    QTest::newRow("date: backspace at 8 stays put")
        << QString("date") << "25/12/20" << 4 << Backspace << "25/12/20" << 4 << true;

    // Time.
    QTest::newRow("time: full box swallows a digit")
        << QString("time") << "08:30" << 5 << QChar(u'0') << "08:30" << 5 << false;
    QTest::newRow("time: full box takes backspace")
        << QString("time") << "08:30" << 2 << Backspace << "08:30" << 2 << true;
    // Time has a single separator, ':' after the two hour digits. A typed ':' at length 2 likewise
    // ends up doubled.
    QTest::newRow("time: hour typed, a colon comes first")
        << QString("time") << "08" << 2 << QChar(u'3') << "08:" << 3 << true;
    QTest::newRow("time: colon typed at 2 gives two")
        << QString("time") << "08" << 2 << QChar(u':') << "08:" << 3 << true;
    QTest::newRow("time: no rule at 3")
        << QString("time") << "08:" << 3 << QChar(u'3') << "08:" << 3 << true;
    // Length 4 is inside the minutes, so nothing is added.
    QTest::newRow("time: no slash at 5 of a time")
        << QString("time") << "08:3" << 4 << QChar(u'0') << "08:3" << 4 << true;
    QTest::newRow("time: backspace at 2 goes to the end")
        << QString("time") << "08" << 0 << Backspace << "08" << 2 << true;
    QTest::newRow("time: backspace at 3 goes to the end")
        << QString("time") << "08:" << 1 << Backspace << "08:" << 3 << true;
    // For a backspace in a time, only lengths 2 and 3 move the caret to the end; at 4 it stays at
    // 1.
    QTest::newRow("time: backspace at 4 stays put")
        << QString("time") << "08:3" << 1 << Backspace << "08:3" << 1 << true;

    // CPF.
    QTest::newRow("cpf: full box swallows a digit")
        << QString("cpf") << "123.456.789-09" << 14 << QChar(u'1') << "123.456.789-09" << 14
        << false;
    QTest::newRow("cpf: full box takes backspace")
        << QString("cpf") << "123.456.789-09" << 14 << Backspace << "123.456.789-09" << 14 << true;
    // The CPF takes '.' at lengths 3 and 7 and '-' at 11, before the fourth, seventh and tenth
    // digits. Non-digits still trigger the separator.
    QTest::newRow("cpf: a point after three digits")
        << QString("cpf") << "123" << 3 << QChar(u'4') << "123." << 4 << true;
    QTest::newRow("cpf: a point after six digits")
        << QString("cpf") << "123.456" << 7 << QChar(u'7') << "123.456." << 8 << true;
    QTest::newRow("cpf: a dash after nine digits")
        << QString("cpf") << "123.456.789" << 11 << QChar(u'0') << "123.456.789-" << 12 << true;
    QTest::newRow("cpf: letters are not filtered")
        << QString("cpf") << "123" << 3 << QChar(u'x') << "123." << 4 << true;
    // A backspace right after a separator (length 12, or 4) sends the caret to the end. Inside a
    // digit group (length 6) the caret stays at 2.
    QTest::newRow("cpf: backspace after the dash goes to the end")
        << QString("cpf") << "123.456.789-" << 2 << Backspace << "123.456.789-" << 12 << true;
    QTest::newRow("cpf: backspace after a point goes to the end")
        << QString("cpf") << "123." << 1 << Backspace << "123." << 4 << true;
    QTest::newRow("cpf: backspace inside the digits stays put")
        << QString("cpf") << "123.45" << 2 << Backspace << "123.45" << 2 << true;

    // Mobile phone.
    QTest::newRow("phone: full box swallows a digit")
        << QString("phone") << "(11) 98765-4321" << 15 << QChar(u'9') << "(11) 98765-4321" << 15
        << false;
    QTest::newRow("phone: full box takes backspace")
        << QString("phone") << "(11) 98765-4321" << 15 << Backspace << "(11) 98765-4321" << 15
        << true;
    // With one character the handler rewrites the text as "(1" and puts the caret at 2. The typed
    // 1 then follows, giving "(11".
    QTest::newRow("phone: the first digit gets its parenthesis")
        << QString("phone") << "1" << 1 << QChar(u'1') << "(1" << 2 << true;
    // A text that is only "(" is cleared and the caret set to 0, so the typed digit starts over.
    QTest::newRow("phone: a lone parenthesis is cleared")
        << QString("phone") << "(" << 1 << QChar(u'1') << "" << 0 << true;
    // At length 3 the area code is closed with ") " and the caret goes to 5. At length 4, where
    // ")" is already typed, only the blank is added.
    QTest::newRow("phone: the area code is closed")
        << QString("phone") << "(11" << 3 << QChar(u'9') << "(11) " << 5 << true;
    QTest::newRow("phone: a typed parenthesis gets its blank")
        << QString("phone") << "(11)" << 4 << QChar(u'9') << "(11) " << 5 << true;
    // The dash always goes in at length 10, after five digits. So the ten-digit landline in
    // typingIntoTheBox comes out as "(11) 33334-444".
    QTest::newRow("phone: the dash after five digits")
        << QString("phone") << "(11) 98765" << 10 << QChar(u'4') << "(11) 98765-" << 11 << true;
    // Backspace after the dash (length 11) or after the parenthesis (length 4) sends the caret to
    // the end. At length 8 it stays at 6.
    QTest::newRow("phone: backspace after the dash goes to the end")
        << QString("phone") << "(11) 98765-" << 0 << Backspace << "(11) 98765-" << 11 << true;
    QTest::newRow("phone: backspace after the blank goes to the end")
        << QString("phone") << "(11)" << 1 << Backspace << "(11)" << 4 << true;
    QTest::newRow("phone: backspace inside the number stays put")
        << QString("phone") << "(11) 987" << 6 << Backspace << "(11) 987" << 6 << true;

    // Postal code.
    QTest::newRow("cep: full box swallows a digit")
        << QString("cep") << "01310-100" << 9 << QChar(u'1') << "01310-100" << 9 << false;
    // The postal code takes a dash at length 5 and is full at 9. Backspace right after the dash
    // moves the caret to the end; inside the code the caret stays.
    QTest::newRow("cep: a dash after five digits")
        << QString("cep") << "01310" << 5 << QChar(u'1') << "01310-" << 6 << true;
    QTest::newRow("cep: backspace after the dash goes to the end")
        << QString("cep") << "01310-" << 3 << Backspace << "01310-" << 6 << true;
    QTest::newRow("cep: backspace inside the code stays put")
        << QString("cep") << "01310-1" << 2 << Backspace << "01310-1" << 2 << true;
}

// The handler is called directly, with no mask installed and on a box never shown. So only what
// the handler itself does to the text, caret and key is seen, and the key is never inserted.
void TestMascara::keyRules() {
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QChar, key);
    QFETCH(QString, textAfter);
    QFETCH(int, caretAfter);
    QFETCH(bool, accepted);

    QLineEdit edit;
    edit.setText(text);
    edit.setCursorPosition(caret);
    // The key is passed by reference, and the handler nulls it to swallow the key.
    mascaraDe(mask)(&edit, key);
    QCOMPARE(edit.text(), textAfter);
    QCOMPARE(edit.cursorPosition(), caretAfter);
    // A key still non-null after the call counts as accepted.
    QCOMPARE(!key.isNull(), accepted);
}

// Whole key presses through the box's filter, as the user types them.
void TestMascara::typingIntoTheBox_data() {
    // Here the box inserts each typed character after the mask's filter has run, so separators and
    // digits interleave as the user sees them.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed"); // "<" stands for backspace
    QTest::addColumn<QString>("result");
    QTest::newRow("eight digits make a date") << QString("date") << "25122024"
                                              << "25/12/2024";
    // Keys past the tenth character are swallowed, so the trailing "99" is lost.
    QTest::newRow("nothing past the year") << QString("date") << "2512202499"
                                           << "25/12/2024";
    // Seven backspaces delete seven characters of "25/12/2024", slashes counted, leaving "25/".
    QTest::newRow("backspaces walk back over the slashes") << QString("date") << "25122024<<<<<<<"
                                                           << "25/";
    // "25" plus '1' gives "25/1". The backspace at length 4 deletes the '1', and '3' at length 3
    // adds no separator, so the result is "25/3".
    QTest::newRow("retyping after a backspace") << QString("date") << "251<3"
                                                << "25/3";
    QTest::newRow("four digits make a time") << QString("time") << "0830"
                                             << "08:30";
    QTest::newRow("nothing past the minutes") << QString("time") << "08301"
                                              << "08:30";
    QTest::newRow("backspace over the colon") << QString("time") << "083<<"
                                              << "08";
    // Twelve digits are typed; the twelfth is swallowed because the box already holds 14
    // characters.
    QTest::newRow("eleven digits make a CPF") << QString("cpf") << "123456789091"
                                              << "123.456.789-09";
    // Eleven digits make 14 characters, so 14 backspaces empty the box.
    QTest::newRow("backspaces walk back over the CPF's separators")
        << QString("cpf") << "12345678909" + QString(14, u'<') << "";
    QTest::newRow("eleven digits make a mobile number") << QString("phone") << "119876543210"
                                                        << "(11) 98765-4321";
    QTest::newRow("ten digits make a landline with the dash after five")
        << QString("phone") << "1133334444"
        << "(11) 33334-444";
    // Seven digits make "(11) 98765", which is 10 characters. Seven backspaces then leave "(11".
    QTest::newRow("backspaces walk back over the phone's separators")
        << QString("phone") << "1198765<<<<<<<"
        << "(11";
    // "01310" plus '1' adds the dash, the next three digits fill the nine characters, and the last
    // 9 is swallowed.
    QTest::newRow("eight digits make a postal code") << QString("cep") << "013101009"
                                                     << "01310-100";
}

// The mask is installed first, so every key press from Digitar passes its filter before the box
// inserts the character.
void TestMascara::typingIntoTheBox() {
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, result);

    QLineEdit edit;
    usarMascara(&edit, mask);
    Digitar(&edit, typed);
    QCOMPARE(edit.text(), result);
}

// Each row selects length characters from start in a filled box and types over them. The expected
// results show that the full-box rule does not stop keys that replace a selection.
void TestMascara::typingOverASelection_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("start"); // the selection, from the start of the text
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("typed"); // "<" stands for backspace
    QTest::addColumn<QString>("result");
    QTest::newRow("a full time typed over") << QString("time") << "21:54" << 0 << 5 << "1430"
                                            << "14:30";
    QTest::newRow("the minutes typed over") << QString("time") << "21:54" << 3 << 2 << "30"
                                            << "21:30";
    QTest::newRow("a full date typed over")
        << QString("date") << "25/12/2024" << 0 << 10 << "01022025"
        << "01/02/2025";
    QTest::newRow("the year typed over") << QString("date") << "25/12/2024" << 6 << 4 << "2026"
                                         << "25/12/2026";
    // A backspace over the whole selection empties the box.
    QTest::newRow("a selection backspaced") << QString("time") << "21:54" << 0 << 5 << "<"
                                            << "";
}

// A filled-in box selected and typed over takes what is typed, as any box does, in form.
void TestMascara::typingOverASelection() {
    // The text is set after the mask is installed, and the selection after the text, because
    // setText moves the caret and clears any selection.
    QFETCH(QString, mask);
    QFETCH(QString, before);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QLineEdit edit;
    usarMascara(&edit, mask);
    edit.setText(before);
    edit.setSelection(start, length);
    Digitar(&edit, typed);
    QCOMPARE(edit.text(), result);
}

// Pasted text is rebuilt as a whole: its digits are kept, capped at the mask's digit count, and
// separators are put back. For example, the CPF row keeps 11 of its 14 digits.
void TestMascara::pastedTextTakesTheForm_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");
    QTest::newRow("bare digits of a phone") << QString("phone") << ""
                                            << "11987654321"
                                            << "(11) 98765-4321";
    // The digits are 5511987654321 2; the first eleven, 55119876543, become "(55) 11987-6543".
    QTest::newRow("a phone written another way, too long") << QString("phone") << ""
                                                           << "+55 11 98765-4321 ramal 2"
                                                           << "(55) 11987-6543";
    // The box's digits 119 and the pasted 87654321 combine into eleven digits, reformatted
    // together.
    QTest::newRow("the rest of a phone") << QString("phone") << "(11) 9"
                                         << "8765-4321"
                                         << "(11) 98765-4321";
    QTest::newRow("a CPF with its dots") << QString("cpf") << ""
                                         << "123.456.789-09"
                                         << "123.456.789-09";
    QTest::newRow("a CPF without") << QString("cpf") << ""
                                   << "12345678909123"
                                   << "123.456.789-09";
    QTest::newRow("a date") << QString("date") << ""
                            << "25122024"
                            << "25/12/2024";
    QTest::newRow("a postal code") << QString("cep") << ""
                                   << "01310100"
                                   << "01310-100";
}

// A paste goes past the key handler (Ctrl+V types no character, the context menu no key).
void TestMascara::pastedTextTakesTheForm() {
    // end(false) puts the caret at the end without selecting, so the insertion follows the
    // existing text.
    QFETCH(QString, mask);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    QLineEdit edit;
    usarMascara(&edit, mask);
    edit.setText(before);
    edit.end(false);
    edit.insert(pasted); // as QLineEdit::paste() inserts the clipboard's text
    QCOMPARE(edit.text(), result);
}

// Home, Delete and Ctrl+A carry no text, and the date mask leaves them to the box. The caret moves
// to 0, Delete removes the first character of a full date, and all the text is selected.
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

// AltGr arrives as Ctrl+Alt on Windows: "/" typed with it is a character like any other.
void TestMascara::aCharacterTypedWithModifiersIsStillMasked() {
    // Ctrl+Alt+'/' still carries the '/' text, so the mask treats it as typed. It is swallowed in
    // a full date, and at length 2 the handler's slash plus the typed one give "25//".
    QLineEdit edit;
    UsarMascaraData(&edit);
    edit.setText("25/12/2024");
    QTest::keyClick(&edit, '/', Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(edit.text(), "25/12/2024");
    edit.setText("25");
    QTest::keyClick(&edit, '/', Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(edit.text(), "25//");
}

// The callback counts lookups. Return in "01310-10", with 8 of its 9 characters, calls nothing.
// After the ninth digit, Return and the keypad Enter each call it once, for 2, and neither changes
// the text.
void TestMascara::enterInAFullPostalCodeLooksItUp() {
    QLineEdit edit;
    int procuras = 0;
    UsarMascaraCEP(&edit, [&] { ++procuras; });
    QTest::keyClicks(&edit, "0131010");
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(procuras, 0);
    QTest::keyClicks(&edit, "0");
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Enter);
    QCOMPARE(procuras, 2);
    QCOMPARE(edit.text(), "01310-100");
}

// data true reads through TextoParaData and false through TextoParaHorario. A thrown
// TEntradaInvalida gives its message instead of a value.
void TestMascara::readingTypedDatesAndTimes_data() {
    QTest::addColumn<bool>("data");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // ISO form, or the message when it is no date or time
    QTest::newRow("date") << true << "25/12/2024"
                          << "2024-12-25";
    // The day comes first, and single-digit days and months are accepted.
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

// The message replaces the value, so one string column checks both outcomes. Exceptions of other
// types are not caught here.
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

VESMA_TEST_MAIN(TestMascara)

} // namespace tst_mascara

#include "tst_mascara.moc"
