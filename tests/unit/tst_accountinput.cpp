#include "accountinput.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_accountinput {

// An address or name that reads as a colleague's is refused, or folded to the address it
// stands for, so that no account is listed beside the real one as if it were it.
class TestAccountInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lookAlikes_data();
    void lookAlikes();
    void names_data();
    void names();
    void uncommonCharacterPosition_data();
    void uncommonCharacterPosition();
};

void TestAccountInput::lookAlikes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("kept"); // false: refused
    const QString plain = "medico@clinica.local";
    const auto refused = [](const char* row, const QString& typed) {
        QTest::newRow(row) << typed << false;
    };
    const auto readsAsPlain = [](const char* row, const QString& typed) {
        QTest::newRow(row) << typed << true;
    };
    readsAsPlain("the plain address", plain);
    readsAsPlain("accent in the domain", "medico@clínica.local");
    readsAsPlain("accent in the local part", "médico@clinica.local");
    readsAsPlain("cedilla", "medico@cliniça.local");
    readsAsPlain("decomposed accent, composed by the normal form",
                 "medico@cl" + QString("i") + QChar(0x0301) + "nica.local");
    readsAsPlain("dotless i", "med" + QString(QChar(0x0131)) + "co@clinica.local");
    readsAsPlain("Latin alpha", "medico@clinic" + QString(QChar(0x0251)) + ".local");
    readsAsPlain("small capital I", "medico@clin" + QString(QChar(0x026a)) + "ca.local");
    readsAsPlain("dental click for l", "medico@c" + QString(QChar(0x01c0)) + "inica.local");
    readsAsPlain("upper case", "MEDICO@CLINICA.LOCAL");
    refused("i with a second dot", "medico@cli" + QString(QChar(0x0307)) + "nica.local");
    refused("é with a second acute",
            "m" + QString(QChar(0x00e9)) + QChar(0x0301) + "dico@clinica.local");
    refused("line separator", "medico" + QString(QChar(0x2028)) + "@clinica.local");
    refused("paragraph separator", "medico@clinica.local" + QString(QChar(0x2029)) + "x.br");
    refused("zero-width space", "med" + QString(QChar(0x200b)) + "ico@clinica.local");
    refused("Cyrillic a among Latin letters", "medico@clinic" + QString(QChar(0x0430)) + ".local");
}

void TestAccountInput::lookAlikes() {
    QFETCH(QString, typed);
    QFETCH(bool, kept);
    const auto email = accountinput::email(typed.toStdString());
    QCOMPARE(email.has_value(), kept);
    if (kept)
        QCOMPARE(accountinput::skeleton(*email), accountinput::skeleton("medico@clinica.local"));
}

void TestAccountInput::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("a doctor's name") << "Dra Ana Souza" << true;
    QTest::newRow("accents, composed or not")
        << "Jos" + QString("e") + QChar(0x0301) + " Conceição" << true;
    QTest::newRow("100 characters") << QString(100, 'a') << true;
    QTest::newRow("101 characters") << QString(101, 'a') << false;
    QTest::newRow("line separator before a title")
        << "Dra Ana Souza" + QString(QChar(0x2028)) + "(Administradora)" << false;
    QTest::newRow("paragraph separator") << "Ana" + QString(QChar(0x2029)) + "Souza" << false;
    QTest::newRow("e with a second acute")
        << "Jos" + QString(QChar(0x00e9)) + QChar(0x0301) << false;
    QTest::newRow("right-to-left override") << "Ana" + QString(QChar(0x202e)) + "azuoS" << false;
}

void TestAccountInput::names() {
    QFETCH(QString, name);
    QFETCH(bool, allowed);
    QCOMPARE(accountinput::nameAllowed(name.toStdString()), allowed);
}

void TestAccountInput::uncommonCharacterPosition_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("position"); // 0: none
    QTest::newRow("plain, accents composed")
        << "m" + QString("e") + QChar(0x0301) + "dico@x.br" << 0;
    QTest::newRow("zero-width space") << "med" + QString(QChar(0x200b)) + "ico@x.br" << 4;
    QTest::newRow("second dot over the i")
        << "medico@cli" + QString(QChar(0x0307)) + "nica.local" << 11;
    QTest::newRow("line separator") << "a" + QString(QChar(0x2028)) << 2;
}

void TestAccountInput::uncommonCharacterPosition() {
    QFETCH(QString, typed);
    QFETCH(int, position);
    QCOMPARE(int(accountinput::uncommonCharacter(typed.toStdString()).value_or(0)), position);
}

VESMA_TEST_APPLESS_MAIN(TestAccountInput)

} // namespace tst_accountinput

#include "tst_accountinput.moc"
