#pragma once

#include "core/gravacao.h"

#include <QString>

class QObject;
class TMemoryTable;

// A surgery type's standard material (`tipo_cirurgia_produtos`): what the surgery dialog books
// for a surgery of that type. Every request to the table is here.

const TTabelaGravada& TabelaDeMateriaisDoTipo();
// The type's materials as its register lists them, read with their product embedded: its
// description, content and unit as produto_* fields.
TMemoryTable* NovaTabelaDeMateriaisDoTipo(QObject* parent);
// What its read asks for: the rows, and the members of each product the list holds.
QString SelecaoDosMateriaisDoTipo();

// A product and its quantity added to the type `tipoId`.
TGravacao InserirMaterialDoTipo(qint64 produtoId, qint64 tipoId, double quantidade);
// The materials list's correction of its current row: the quantity.
TGravacao GravarMaterialDoTipoDaLista(const TMemoryTable& materiais);
// Deletes the current row of the materials list, as loaded.
TGravacao ApagarMaterialDoTipoDaLista(const TMemoryTable& materiais);
