#pragma once

#include "support/restcheck.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The other desk of a two-station test. The window under test, signed in as the test's staff
// user, has loaded its row; this second session (another staff user, over the stand-in's HTTP)
// then changes, deletes or marks paid that row, as a colleague at another computer would. Each
// step fails the test when the stand-in refuses it, so a test never reads a fault of its own
// fixture as the window's.
class TSegundaEstacao {
public:
    explicit TSegundaEstacao(const QStringList& papeis = {"Admin"});
    // The same user signed in at another computer, for rows only their author may write.
    TSegundaEstacao(const QString& email, const QString& senha);

    // PATCH of the row `id` with `corpo`: the row as stored now.
    QJsonObject Altera(const QString& tabela, qint64 id, const QString& corpo) const;
    // POST of one row `corpo`: the row as stored.
    QJsonObject Insere(const QString& tabela, const QString& corpo) const;
    // DELETE of the row `id`.
    void Apaga(const QString& tabela, qint64 id) const;
    // The row `id` as stored now (empty when there is none).
    QJsonObject Le(const QString& tabela, qint64 id) const;

private:
    RestCaller m_sessao;
};
