#pragma once

#include <QByteArray>

class QObject;
class TMemoryTable;

// A table of a patient's exam files, named "mExames": the members of `exames` the screens show,
// the file name and the action column "abrir"; `editavel` adds "salvar" and "apagar".
TMemoryTable* NovaTabelaDeExames(QObject* parent, bool editavel);

// Puts a reply of `exames` rows into a table of exam files: the members it has fields for, the
// file name from the storage key's last segment, and the action texts ("Abrir", and "Salvar"
// and "Apagar" where the table has them); newest first, the last recorded first within a day.
// The grids over the table are reset once.
void CarregarExames(TMemoryTable& tabela, const QByteArray& json);
