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

// How a window shows the list (in a NovaGrade): the widths, and the number, titles and actions
// where a window differs from the lists that show the row's id as "Número do prontuário".
struct TColunasDePacientes {
    struct {
        int numero = 0;
        int nome = 0;
        int telefone = 0;
    } larguras = {};
    // What a click on the action cells does; without one the cell only shows its text.
    std::function<void()> selecionar = {};
    std::function<void()> editar = {};
    // The record number shown: the row's ("id") or the register's own ("id_paciente").
    QString campoDoNumero = "id";
    QString tituloDoNumero = "Número do prontuário";
    QString tituloDoTelefone = "Telefone celular";
};
QList<TGridColumn> ColunasDePacientes(const TColunasDePacientes& colunas);
