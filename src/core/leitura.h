#pragma once

#include "platform/sendrequest.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>

#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>

// Every REST read (a table, a view, "rpc/") goes through here. A hosted back end answers at most
// its "max rows" per request, and a list shown in part would be taken for the whole list; so a
// read gets every row it names, in as few round trips as the back end's cap allows:
// - its rows come in a stable order, the caller's order= followed by a unique column (`chave`,
//   "id" unless named; none for a function, whose own order stands), and a row met on two pages
//   (another station added a row between them) is kept once;
// - the first request asks from the first row with "Prefer: count=exact"; the Content-Range of
//   its reply gives the total and, by the rows it holds, the back end's cap; the other pages then
//   go out together, LeiturasEmVoo at a time, as soon as that reply's head has come (its body
//   takes as long again as its rows are many). Each page's rows are read as it comes, whatever
//   the order, while the others are on their way, and are kept in the rows' order. 200 and 206
//   are both pages; a reply without Content-Range is the whole list;
// - a read may name its window (`limit=` and `offset=` of the query, or TJanelaDeLeitura): that
//   many rows come, across as many capped replies as it takes.
// The outcome is every row (200, a JSON array), or the first refused page's reply as it came
// (status and body, for GetRestError): part of a list is never handed over as the list. A back
// end that does not answer throws TransportError.

// How many pages of one read travel at once.
inline constexpr int LeiturasEmVoo = 6;

// The rows a read asks for: from `primeira`, `linhas` of them (none: to the end).
struct TJanelaDeLeitura {
    qint64 primeira = 0;
    std::optional<qint64> linhas;
};

// A read under way: its first request goes out when it is made; avancar() and resposta() send
// the others as the replies come. Dropped before its end, the requests in flight are cancelled.
class TLeituraEmCurso {
public:
    // pathAndQuery as for RestGet ("pacientes?id=eq.5"); chave: the unique column added to the
    // order, empty for none.
    explicit TLeituraEmCurso(const QString& pathAndQuery,
                             const QString& chave = QStringLiteral("id"),
                             const TJanelaDeLeitura& janela = {});
    TLeituraEmCurso(TLeituraEmCurso&&) noexcept;
    TLeituraEmCurso& operator=(TLeituraEmCurso&&) noexcept;
    ~TLeituraEmCurso();

    // Takes what has come without waiting and sends what it allows; true when the read is over.
    // Throws TransportError as the request that got no reply.
    bool avancar();
    // Waits for the end of the read. Called once.
    RestResponse resposta();

private:
    struct Pagina {
        qint64 primeira = 0;
        qint64 ultima = -1;   // -1: to the end
        bool contada = false; // the first, which gives the total
        PendingRequest pedido;
        // Its reply, taken as soon as it came, whichever page it is, with its rows read.
        bool recebida = false;
        RestResponse resposta = {};
        QByteArray intervalo = {};
        std::exception_ptr falha = {}; // no reply: thrown when the pages before it are kept
        bool lista = false;            // the body is a JSON array, of these rows
        QJsonArray linhas = {};
    };

    void pedir(qint64 primeira, qint64 ultima, bool contar);
    void planejar(const Pagina& primeira, const QByteArray& contentRange);
    void tomar(Pagina& pagina);
    void receber(Pagina& pagina);
    void juntar(const Pagina& pagina);
    void pedirAsProximas();

    QString m_consulta; // with the order, without limit= and offset=
    QString m_chave;
    TJanelaDeLeitura m_janela;
    std::deque<Pagina> m_emVoo;
    bool m_planejada = false;    // the first reply's head has given the pages
    std::optional<qint64> m_fim; // one past the last row to read, once known
    qint64 m_porPagina = 0;      // the back end's cap, as its first reply showed it
    qint64 m_proxima = 0;        // the first row not asked yet
    bool m_totalDesconhecido = false;
    std::optional<RestResponse> m_resultado;
    bool m_inteira = false; // the first reply was the whole read
    QByteArray m_unica;
    // The rows kept so far, as the text of a JSON array without its closing bracket: each page's
    // rows are copied in as its body came, not written out again unless it held a row already
    // kept, into room made once for the whole list.
    QByteArray m_corpo;
    QSet<QString> m_vistas;
};

// A whole read: Ler(q) == TLeituraEmCurso(q).resposta().
RestResponse Ler(const QString& pathAndQuery, const QString& chave = QStringLiteral("id"),
                 const TJanelaDeLeitura& janela = {});

// Several reads under way together: returns when all have ended, pages included.
void LerJuntas(std::initializer_list<TLeituraEmCurso*> leituras);

// One of a window's reads that go together: what it reads, and what is done with its reply.
struct TLeituraJunta {
    QString consulta; // pathAndQuery, as for Ler
    // Takes the reply (every row, or the refusal); false ends the handling there: the reads
    // after it are not handled, as a window stops at its first refused load.
    std::function<bool(const RestResponse&)> tratar;
    QString chave = QStringLiteral("id");
    TJanelaDeLeitura janela = {};
};

// A window's independent reads: sent together and waited for together, pages included, so a
// window far from the back end waits one round trip for all of them instead of one each. Once
// all have come, each reply goes to its `tratar` in the list's order, which is the order the
// window has always loaded them in. When the sign-in was lost (SessaoPerdida), the login dialog
// opens once, however many of the reads were refused for it, and no reply is handled: what they
// hold is an error, not rows. True when every read was handled and none stopped the handling.
bool LerJuntas(const QList<TLeituraJunta>& leituras);

// One page of a paged copy (the local price tables): the rows `primeira`..`ultima` of the query
// as it stands, no order added (the copy names its own), sent now.
PendingRequest PedirPaginaDeLeitura(const QString& pathAndQuery, qint64 primeira, qint64 ultima,
                                    const QByteArray& unidade = "items");
// The number of rows a reply holds as its Content-Range says ("0-499/*": 500), -1 when it does
// not say; and the total after its slash, -1 when not counted.
qint64 LinhasDoIntervalo(const QByteArray& contentRange);
qint64 TotalDoIntervalo(const QByteArray& contentRange);
