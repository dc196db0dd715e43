#pragma once

#include "core/copiarpaginas.h"
#include "core/leitura.h"

#include <QList>
#include <QStringList>

// Bring the local price tables and procedures up to date with the back end, rows it no longer
// has removed, each table in one transaction. Results and failures as the full copies
// (getcopiarplanosdesaude.h).

// The price tables whole, ordered by id, in pages until a short one: a clinic's fit in the
// first, and a table created, renamed or deleted on the back end a moment before is as the back
// end has it afterwards.
bool Get_Atualizar_PlanosDeSaude_Tabelas_ParaLocal();

// The procedures: those changed since the newest local updated_at (that second included), and
// with them one request for the back end's count and newest updated_at of each price table's
// procedures; a price table whose figures still differ from the file's (rows deleted, moved to
// another table or written with an older time) is asked for whole, and one the back end no longer
// lists loses its local procedures. An empty table, or one whose newest updated_at is no time,
// gets the full copy. With nothing changed, two small requests are all.
// `mudados`, when given, learns what the update wrote, so that a list of some of the procedures
// can follow without reading them all again.
struct TProcedimentosMudados {
    QList<qint64> ids;   // rows written again one by one
    QStringList tabelas; // price tables whose procedures went or came whole (empty: no table)
    bool todos = false;  // every procedure was copied again
};
// `junto`: the caller's own reads, sent with the update's first two and handled before them
// (false, and nothing of the update written, when one of them stops the handling).
bool Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal(const TProgressoDaCopia& progresso = {},
                                                         TProcedimentosMudados* mudados = nullptr,
                                                         const QList<TLeituraJunta>& junto = {});
