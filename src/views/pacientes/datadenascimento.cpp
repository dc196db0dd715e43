/*
 * Reads the birth-date box by the program's entry rule and writes dates back in the box's format.
 */
#include "views/pacientes/datadenascimento.h"

#include "platform/lerentrada.h"

std::optional<QDate> DataDeNascimento(const QString& texto) {
    TRegraDeEntrada regra;
    regra.tipo = TFieldType::Date;
    regra.podeVazio = true;
    const TEntradaLida lida = LerEntrada(texto, regra);
    if (!lida.aceita())
        return std::nullopt;
    return lida.valor.toDate();
}

QString TextoDaDataDeNascimento(const QDate& data) {
    // An invalid date, a null one included, shows as an empty box.
    return data.isValid() ? data.toString("dd/MM/yyyy") : QString();
}
