#include "core/settings.h"
#include "support/programadetestes.h"
#include "support/settingsfolder.h"

#include <QTest>

namespace tst_settings {

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesReadAsWritten_data();
    void valuesReadAsWritten();
    void onlyTheSectionAsked();
};

void TestSettings::valuesReadAsWritten_data() {
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<QString>("lido");
    // The address the clinic typed prints as typed: a comma is no list separator.
    QTest::newRow("comma and blank") << QByteArray("endereco=Rua das Acácias, 120 - Centro")
                                     << QString("Rua das Acácias, 120 - Centro");
    QTest::newRow("comma without blank")
        << QByteArray("endereco=Rua das Acácias,120") << QString("Rua das Acácias,120");
    QTest::newRow("several commas and blanks")
        << QByteArray("endereco=Av. Paulista,  1000 , sala 12,Bela Vista")
        << QString("Av. Paulista,  1000 , sala 12,Bela Vista");
    QTest::newRow("blanks around the value")
        << QByteArray("nome =   Clínica São João   ") << QString("Clínica São João");
    QTest::newRow("quoted, with commas") << QByteArray("endereco=\"Rua das Acácias, 120 - Centro\"")
                                         << QString("Rua das Acácias, 120 - Centro");
    // The quotes are removed, but the blanks inside them are kept.
    QTest::newRow("quoted, blanks kept inside")
        << QByteArray("nome=\"  Clínica  \"") << QString("  Clínica  ");
    QTest::newRow("escaped quote and backslash")
        << QByteArray(R"(nome="Clínica \"Olhar\" \\ Ltda")")
        << QString("Clínica \"Olhar\" \\ Ltda");
    // Only the first '=' splits key from value; the later ones belong to the value.
    QTest::newRow("equals sign in the value")
        << QByteArray("url=https://x.local/?a=1,b=2") << QString("https://x.local/?a=1,b=2");
    // An empty value reads as a null QString.
    QTest::newRow("empty") << QByteArray("nome=") << QString();
    QTest::newRow("accents and symbols")
        << QByteArray("telefones=(11) 3333-4444 / (11) 99999-0000 – ramal ç")
        << QString("(11) 3333-4444 / (11) 99999-0000 – ramal ç");
}

void TestSettings::valuesReadAsWritten() {
    QFETCH(QByteArray, linha);
    QFETCH(QString, lido);
    // Written with Windows line ends, as Notepad saves it, after a comment line.
    const SettingsFolder pasta("; configuração da clínica\r\n[Clinica]\r\n" + linha + "\r\n");
    // The key is the text before the first '=', trimmed: "nome =   Clínica São João   " gives
    // "nome".
    const QString chave = QString::fromUtf8(linha.left(linha.indexOf('='))).trimmed();
    QCOMPARE(ReadSettingsSection("Clinica").value(chave), lido);
}

void TestSettings::onlyTheSectionAsked() {
    const SettingsFolder pasta("[Geral]\nnome=geral\nurl=http://localhost:1\n"
                               "[Clinica]\nnome=Clínica, Ltda\n\n[Outra]\nnome=outra\n");
    QCOMPARE(ReadSettingsSection("Clinica").value("nome"), QString("Clínica, Ltda"));
    QCOMPARE(ReadSettingsSection("Clinica").value("url", "nenhuma"), QString("nenhuma"));
    QCOMPARE(ReadSettingsSection("Geral").value("url"), QString("http://localhost:1"));
    // An absent section gives no error, just no values.
    QCOMPARE(ReadSettingsSection("Ausente").value("nome"), QString());
}

VESMA_TEST_MAIN(TestSettings)

} // namespace tst_settings

#include "tst_settings.moc"
