#pragma once

#include "platform/memtable/fieldtype.h"

#include <QString>
#include <QVariant>

#include <optional>

// What a grid column or a box accepts when a person types into it.
struct TRegraDeEntrada {
    TFieldType tipo = TFieldType::Text;
    bool podeVazio = false; // an emptied entry means "no value" (null)
    // The limits of a number, in its units (money in reais); none: unbounded. Where the least
    // is 0 or more, a typed sign is no number at all (a count or a price has none).
    std::optional<double> minimo = {};
    std::optional<double> maximo = {};
    int decimais = -1; // most decimals taken (money: 2); -1 any
    bool nome = false; // a required name: the text is trimmed, and a blank one refused
    QString mensagem;  // the window's own refusal text; empty: "Valor inválido: <texto>"

    bool podeNegativo() const { return !minimo || *minimo < 0; }
};

// The value read from a typed text, or the refusal to show (the value then stays unread).
struct TEntradaLida {
    QVariant valor; // canonical value of the kind (money in cents); invalid for "no value"
    QString recusa; // empty when the text was taken
    bool aceita() const { return recusa.isEmpty(); }
};

// Reads what a person typed, one rule for every cell and box of the program: digits with ","
// as the decimal mark and "." grouping thousands ("1.234,56"); a "." followed by one or two
// digits and no "," is the decimal mark, as a numeric keypad types it ("0.15" is 0,15); dates
// "dd/mm/aaaa", times "hh:mm". Anything else, an empty entry where the value may not be empty
// and a negative where it may not be negative are refused with "Valor inválido: <texto>" (for
// dates "Data inválida: <texto>", for times "Horário inválido: <texto>"), or the rule's own
// message.
TEntradaLida LerEntrada(const QString& texto, const TRegraDeEntrada& regra);

// Whether a number in the canonical form of the rule's kind (money in cents) is within the
// rule's limits; any other value is.
bool DentroDosLimites(const QVariant& valor, const TRegraDeEntrada& regra);
