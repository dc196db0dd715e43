#pragma once

#include "platform/memtable/memorytablemodel.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QObject;
class TMemoryTable;

// The list of patients a search fills, where a patient is picked for a booking or looked up:
// one row per patient with the row's id, the register's record number, the name, the mobile
// phone and the action cells "Selecionar" (bold white on green) and "Editar".

// Fields: id, id_paciente, nome, telefone_celular, selecionar, editar.
TMemoryTable* NovaTabelaDePacientes(QObject* parent);
// Replaces the rows with a reply's, and goes to the first.
void CarregarPacientes(TMemoryTable& tabela, const QByteArray& resposta);

// How a window shows the list (in a NovaGrade).
struct TColunasDePacientes {
    // The record number shown: the register's own ("id_paciente") or the row's ("id").
    QString campoDoNumero;
    QString tituloDoNumero;
    int larguraDoNumero = 0;
    int larguraDoNome = 0;
    QString tituloDoTelefone;
    int larguraDoTelefone = 0;
    // What a click on the action cells does; without one the cell only shows its text.
    std::function<void()> selecionar;
    std::function<void()> editar;
};
QList<TGridColumn> ColunasDePacientes(const TColunasDePacientes& colunas);
