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
        {"accent inside folds", "José", "J200"},
        {"second letter in the first's group", "Pfister", "P123"},
        {"Lloyd", "Lloyd", "L430"},
        {"empty word", "", "0000"},
        {"B-H-B gives one digit", "ABHB", "A100"},
        {"B-A-B gives two", "ABAB", "A110"},
        // The first character whole, upper-cased by Unicode rules, its accents folded.
        {"accented capital", "Álvaro", "A416"},
        {"accented lower case", "álvaro", "A416"},
        {"circumflex", "ângela", "A524"},
        {"circumflex capital", "Ângela", "A524"},
        {"acute E", "Érica", "E620"},
        {"tilde O", "Õnia", "O500"},
        {"cedilla", "çarah", "C600"},
        {"a letter outside the basic plane stays whole", "\U0001D49Cna", "\U0001D49C500"},
        {"accented vowel inside folds", "Thaís", "T200"},
        {"spelling twin", "Taís", "T200"},
        {"apostrophe separates", "D'Arc", "D620"},
        {"one letter", "a", "A000"},
        // Accents fold in the whole word, so that a name typed without them finds its patient.
        {"cedilla inside", "Gonçalves", "G524"},
        {"cedilla inside, typed without", "Goncalves", "G524"},
        {"cedilla and tilde", "Conceição", "C522"},
        {"cedilla and tilde, typed without", "Conceicao", "C522"},
        {"tilde N inside", "Muñoz", "M520"},
        {"circumflex first, no accent", "Angela", "A524"},
        {"a letter without a base letter separates", "Assøs", "A220"},
    };
    for (const auto& c : casos)
        QTest::newRow(c.caso) << QString::fromUtf8(c.palavra) << QString::fromUtf8(c.codigo);
}
