#pragma once

#include "platform/tabelagravada.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QObject;
class TMemoryTable;

// Every save of a row that several stations edit goes through GravarLinha, InserirLinha or
// ApagarLinha. A change or delete by id names the version the window loaded (and, where the
// table marks deleted rows, only a row not marked), and asks the row back: a reply with no row
// means another station got there first, which is never taken for success. The answer is one of
// four outcomes, each with one fixed message; a back end out of reach is one of them, not an
// exception.

// The row as the window loaded it: its id, its version as read (a number, or the text of
// `updated_at`) and the loaded values of the table's declared columns, each in the
// canonical form of its type (money in cents, dates as QDate, ...). Members left out are not
// compared.
struct TLinhaCarregada {
    qint64 id = 0;
    QVariant versao;
    QHash<QString, QVariant> valores;
    QString idTexto = {}; // a row whose id is a text (a uuid): used instead of `id` when set
};

enum class TResultadoDaGravacao {
    Gravado,                // the reply's row is stored
    AlteradoEmOutraEstacao, // the row is there with another version: nothing was written
    ApagadoEmOutraEstacao,  // the row is gone (or marked deleted): nothing was written
    Recusado,               // any other reply, or no reply at all
};

struct TGravacao {
    TResultadoDaGravacao resultado = TResultadoDaGravacao::Recusado;
    // Gravado: the rows the reply gave back (one for a change or delete, one per inserted row).
    // AlteradoEmOutraEstacao: the row as stored now.
    QJsonArray linhas;
    // AlteradoEmOutraEstacao: "Rótulo: valor" of each member stored now with another value than
    // the window loaded.
    QStringList diferencas;
    // Recusado: the reply's status (0: no reply) and the back end's reason in words.
    int status = 0;
    QString motivo;
    // Recusado for a lost sign-in (SessaoPerdida): the login dialog has been shown instead.
    bool sessaoPerdida = false;
    // Recusado after a paid mark was cleared by a request of its own (GravarComMarcas): the row
    // is stored reopened, with a new version.
    bool reaberta = false;
    // AlteradoEmOutraEstacao on a row now paid whose grid takes none of what was typed: the
    // typing is dropped, and the message says so instead of asking to save again.
    bool digitadoDescartado = false;

    // From the table, for the message and the grids.
    QString este;
    bool feminino = false;
    QString colunaDaVersao;

    bool gravado() const { return resultado == TResultadoDaGravacao::Gravado; }
    // The first row of `linhas` (empty when none).
    QJsonObject linha() const;
    // The one text of the outcome; Recusado starts with `falha`, the failure text of the
    // window's action. Gravado has none.
    QString Mensagem(const QString& falha) const;
};

// PATCH `corpo` into the row `carregada.id` of the table, with the loaded version.
TGravacao GravarLinha(const TTabelaGravada& tabela, const TLinhaCarregada& carregada,
                      const QByteArray& corpo);
// POST `corpo` (one object, or an array of them) into the table.
TGravacao InserirLinha(const TTabelaGravada& tabela, const QByteArray& corpo);
// DELETE the row `carregada.id`, with the loaded version.
TGravacao ApagarLinha(const TTabelaGravada& tabela, const TLinhaCarregada& carregada);
// A change or delete of every row the query `filtro` names (a page's lines), in one request that
// names no version: Gravado with the rows it reached (none when nothing matched, the rows being
// gone), so the window takes each one's new version; Recusado otherwise.
TGravacao GravarLinhasDoFiltro(const TTabelaGravada& tabela, const QString& filtro,
                               const QByteArray& corpo);
TGravacao ApagarLinhasDoFiltro(const TTabelaGravada& tabela, const QString& filtro);
// What a write answers when it had nothing to send (no stored row to reach): Gravado, no row.
TGravacao NadaAGravar();

// A paid mark of a row (`pago`, `repasse_pago`, `pagamento_confirmado`...), as loaded and as the
// user left it. A mark travels only when the user changed it, so a stale list never clears what
// another station marked; and clearing one reopens the row with a request of its own.
struct TMarcaDePaga {
    QString membro;
    bool carregada = false;
    bool agora = false;
    QByteArray desmarcar; // the body that clears it alone: {"repasse_pago" : false}

    bool mudou() const { return carregada != agora; }
};
// The body of the row's change with the marks named among its members (the others left out);
// empty when there is nothing more to send.
using TCorpoComMarcas = std::function<QByteArray(const QStringList& marcas)>;
// Each mark the user cleared is cleared first, alone, with the loaded version (then the version it
// gave); then the row's change goes, with the marks the user set.
TGravacao GravarComMarcas(const TTabelaGravada& tabela, TLinhaCarregada carregada,
                          const QList<TMarcaDePaga>& marcas, const TCorpoComMarcas& corpo);
// The marks of a grid's current row: each field's stored value against the one pending.
QList<TMarcaDePaga> MarcasDaLinha(const TMemoryTable& lista,
                                  const QList<std::pair<QString, QByteArray>>& membros);

// The failure text of a delete the back end refused; its reason follows.
inline const QString FalhaAoApagar = QStringLiteral("Não foi possível apagar.");

// Shows the outcome's message through the dialog seam: a notice for a row changed or deleted
// elsewhere, a warning for a refusal, nothing for a stored row (nor for a lost sign-in, whose
// login dialog has been shown).
void AvisarGravacao(const TGravacao& gravacao, const QString& falha);

// The current row of a list as it was loaded (its stored values, not the ones being typed):
// fields "id" and the version, and each declared column the list has a field for.
TLinhaCarregada LinhaCarregada(const TMemoryTable& lista, const TTabelaGravada& tabela);

// A row as a reply gave it (a dialog keeps the row it loaded): its id, version and members.
TLinhaCarregada LinhaCarregada(const QJsonObject& linha, const TTabelaGravada& tabela);

// A grid's row once paid: its paid mark, and the members the grid then takes no typing for (its
// money, whose save a paid row refuses); none named: every member, the grid offering no save.
struct TLinhaPaga {
    QString marca;        // "repasse_pago"; empty: the grid has no paid rows
    QStringList travados; // "valor"
};

// A grid row's save, in the list's save hook while the row is pending. True when stored: the row
// takes its new version from the reply. Otherwise the outcome is said and the post refused, so
// the row first shows its stored values again; then, for a row changed or deleted elsewhere,
// `recarregar` reads the list again (a deleted row is dropped) and the values the user changed
// are put back on the row when it is still there, waiting for another "Salvar". On a row the
// other station marked paid (`paga`), the values the paid row takes no more are not put back:
// the stored ones show, and the message says the typing was not stored.
bool VersaoGravada(QObject* janela, TMemoryTable* lista, const TGravacao& gravacao,
                   const QString& falha, std::function<void()> recarregar,
                   const TLinhaPaga& paga = {});

// A grid row's delete (ApagarLinha of the row `id`). True when deleted: the row leaves the list.
// Otherwise the outcome is said and `recarregar` reads the list again, so it shows what is
// stored: a row deleted elsewhere leaves it, one changed or refused (a paid row) stays as it is.
bool LinhaApagada(TMemoryTable* lista, qint64 id, const TGravacao& gravacao, const QString& falha,
                  const std::function<void()>& recarregar);
