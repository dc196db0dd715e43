#pragma once

#include <QString>

#include <functional>

class QObject;
class TMemoryTable;

// A row save of a stock list (it names the version the list read) that the back end answered
// with no row: another station changed or deleted the row meanwhile and nothing was written.
// Says `aviso`; then, once the refused post has put the row back, reads the list again with
// `recarregar`, so the stored row shows, and puts back on it, when it is still there, the
// values the user changed, waiting for another "Salvar". Called from the table's save hook
// while the row is pending.
void AlteradaEmOutraEstacao(QObject* janela, TMemoryTable* tabela, const QString& aviso,
                            std::function<void()> recarregar);
