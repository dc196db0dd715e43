#pragma once

#include <QByteArray>
#include <QString>

// The phonetic patient search that every window uses. It keeps nothing between calls; the
// main window holds the one instance of the run.
class TPacienteController {
public:
    // The patients whose name parts sound like one of the first four words of `nome` (words
    // split at every blank, a non-breaking or other Unicode space too, so two blanks in a row
    // give an empty word): the reply body, a JSON
    // array of whole rows in the back end's order. Empty when `nome` is shorter than two bytes
    // (nothing is sent) or when the request failed (reported to the user).
    QByteArray Get_ListaPacientes(const QString& nome) const;

    // The query of that search: "or=(...)&select=*", each code matched against the three name
    // parts, first word first. Codes are encoded for the query string and quoted when they
    // hold a character the list syntax reserves.
    static QString ConsultaFonetica(const QString& nome);
};
