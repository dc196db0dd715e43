#include "support/casosdecodigofonetico.h"

#include <QString>
#include <QTest>

void CasosDeCodigoFonetico() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("code");
    const struct {
        const char* caso;
        const char* palavra;
        const char* codigo;
    } casos[] = {
        {"Silva", "Silva", "S410"},
        {"Souza", "Souza", "S200"},
        {"H keeps the digit before it", "Ashcraft", "A261"},
        {"Tymczak", "Tymczak", "T522"},
        {"Robert", "Robert", "R163"},
        {"Rupert", "Rupert", "R163"},
        {"lower-case first letter", "maria", "M600"},
        {"accent inside clears the digit", "José", "J200"},
        {"second letter in the first's group", "Pfister", "P123"},
        {"Lloyd", "Lloyd", "L430"},
        {"empty word", "", "0000"},
        {"B-H-B gives one digit", "ABHB", "A100"},
        {"B-A-B gives two", "ABAB", "A110"},
        // The first character whole, upper-cased by Unicode rules.
        {"accented capital", "Álvaro", "Á416"},
        {"accented lower case", "álvaro", "Á416"},
        {"circumflex", "ângela", "Â524"},
        {"cedilla", "çarah", "Ç600"},
        {"accent inside separates", "Thaís", "T200"},
        {"spelling twin", "Taís", "T200"},
        {"apostrophe separates", "D'Arc", "D620"},
        {"one letter", "a", "A000"},
    };
    for (const auto& c : casos)
        QTest::newRow(c.caso) << QString::fromUtf8(c.palavra) << QString::fromUtf8(c.codigo);
}
