#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;
class TMemoryTable;

// The 200 reply of a row save of a stock list that named the version the list read, handled in
// the table's save hook while the row is pending. True when the row was stored: the row takes
// its new version for the next save. A reply with no row wrote nothing: another station changed
// or deleted the row meanwhile. Then it says `aviso` and, once the refused post has put the row
// back, reads the list again with `recarregar`, so the stored row shows, and puts back on it,
// when it is still there, the values the user changed, waiting for another "Salvar".
bool VersaoGravada(QObject* janela, TMemoryTable* tabela, const QByteArray& resposta,
                   const QString& aviso, std::function<void()> recarregar);
