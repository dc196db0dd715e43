/*
 * Checks that VerificarSenha returns the message of the first broken password rule, tried in the
 * order length, upper case, lower case. It returns an empty string when all rules hold. Length
 * needs more than six characters, so "abCde1" fails on length even with both cases. Digits are not
 * required, since "Abcdefg" passes, and only A to Z and a to z count as letters.
 */
#include "core/verificarsenha.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_verificarsenha {

class TestVerificarSenha : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstBrokenRule_data();
    void firstBrokenRule();
};

void TestVerificarSenha::firstBrokenRule_data() {
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("problema");

    const QString curta = "A senha deverá conter mais do que 6 caracteres";
    const QString maiuscula = "A senha deverá conter um caracter maiúsculo";
    const QString minuscula = "A senha deverá conter um caracter minúsculo";
    QTest::newRow("empty") << "" << curta;
    QTest::newRow("five, letters and digits") << "abc12" << curta;
    QTest::newRow("six, both cases") << "abCde1" << curta;
    QTest::newRow("seven lower-case") << "abcdefg" << maiuscula;
    QTest::newRow("upper-case and digits only") << "ABCDEFG1" << minuscula;
    QTest::newRow("upper-case in the middle counts") << "abCdefg1"
                                                     << "";
    QTest::newRow("seven, both cases") << "Abcdefg"
                                       << "";
    // Only A to Z and a to z count as the letters asked for.
    QTest::newRow("accented capital is no A to Z") << "Ébcdefg" << maiuscula;
    QTest::newRow("accented small is no a to z") << "ABCDEFé" << minuscula;
}

void TestVerificarSenha::firstBrokenRule() {
    QFETCH(QString, senha);
    QFETCH(QString, problema);
    QCOMPARE(VerificarSenha(senha), problema);
}

VESMA_TEST_GUILESS_MAIN(TestVerificarSenha)

} // namespace tst_verificarsenha

#include "tst_verificarsenha.moc"
