#pragma once

#include "platform/sendrequest.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <initializer_list>
#include <optional>

// Every REST read (a table, a view, "rpc/") goes through here. A hosted back end answers at most
// its "max rows" per request, and a list shown in part would be taken for the whole list; so a
// read gets every row it names, in as few round trips as the back end's cap allows, and while
// colleagues add and delete rows of the list meanwhile none of the rows that stood through the
// read is lost or shown twice:
// - its rows come in a stable order, the caller's order= followed by a unique column (`chave`,
//   "id" unless named), whose columns are added to select= when it names others; a function is
//   keyed only when the caller orders its rows (its own order is not the client's to follow);
// - the first request asks from the first row with "Prefer: count=exact"; the Content-Range of
//   its reply gives the total and, by the rows it holds, the back end's cap;
// - each page after the first is the rows after the last row kept: a filter on the order's
//   columns and the key, with that row's values as the back end wrote them ("id=gt.58",
//   "or=(horario.gt.<v>,and(horario.eq.<v>,id.gt.<k>))"), descending terms and nulls as ordered.
//   So that a long list does not wait one round trip a page, the pages the count foresees are
//   sent ahead by position as soon as the first reply's head has come, LeiturasEmVoo at a time,
//   each from one row before its edge: it is kept only when its first row is the row kept last
//   (no colleague's change moved the rows meanwhile); else it is asked again from that row by its
//   key, and nothing more goes ahead by position. No row is kept or skipped for where it stood;
// - the list ends at a page holding fewer rows than the cap let it, never at the first count (a
//   row added or deleted since moves the end); a page sent ahead past the end (empty, or 416) is
//   checked by the key and refuses nothing;
// - a read may name its window (`limit=` and `offset=` of the query, or TJanelaDeLeitura): it
//   starts at its position, the rest by key, until that many rows have come;
// - a read without a key (a view of one count, a function in its own order) is one request: a
//   reply that the cap cut is refused, never handed over in part.
// The outcome is every row (200, a JSON array), or the first refused page's reply as it came
// (status and body, for GetRestError): part of a list is never handed over as the list. A back
// end that does not answer throws TransportError.

// How many pages of one read travel at once.
inline constexpr int LeiturasEmVoo = 6;

// The rows a hosted back end answers at most by default ("max rows"): what a page sent before
// the first reply's head has come is taken to hold.
inline constexpr qint64 TetoPresumido = 1000;

// The rows a read asks for: from `primeira`, `linhas` of them (none: to the end), and how its
// pages go.
struct TJanelaDeLeitura {
    qint64 primeira = 0;
    std::optional<qint64> linhas;
    // The rows a page asks for at most; 0: as many as the back end's cap lets a reply hold.
    qint64 porPagina = 0;
    // The pages sent ahead with the first request, before its reply's head has come, each taken
    // to hold porPagina rows (TetoPresumido when 0): a list that most often runs past one page
    // waits one round trip for its first pages instead of two. Under a lower cap they are
    // dropped when that head shows it, and the read goes on from the first reply's last row.
    int juntoComAPrimeira = 0;
    // The "Range-Unit" of its pages.
    QByteArray unidade = "items";
};

// A period's list (statement lines, payments, surgeries): at the hosted cap it most often runs
// past one page, so its first three pages go at once, the rest on the first reply's head.
TJanelaDeLeitura JanelaDeUmPeriodo();
// A period's list known to hold at least `linhas` rows (a statement just imported into it): the
// pages they fill at the hosted cap go at once, as many as travel together.
TJanelaDeLeitura JanelaDeUmPeriodo(qint64 linhas);

// One term of a read's order: its column, and where its rows and its nulls go.
struct TTermoDeOrdem {
    QString coluna;
    bool descendente = false;
    bool nulosPrimeiro = false;
};

// The terms of an order= value ("horario.desc,ordem.nullslast,id"), as the back end reads them:
// ascending with nulls last unless named, descending with nulls first.
QList<TTermoDeOrdem> TermosDaOrdem(const QString& ordem);

// The filter that asks for the rows after `linha` in the order `termos` (whose last is unique),
// as one query parameter ("id=gt.58", "or=(...)"); none when no row can come after it.
std::optional<QString> FiltroDepoisDe(const QList<TTermoDeOrdem>& termos, const QJsonObject& linha);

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

    // Each page's rows go to `entregar` as they are kept (the text of a JSON array, in the list's
    // order) instead of waiting for resposta(), whose body is then an empty list: a copy writes a
    // long list while the rest of it still comes. Set before the first avancar().
    void entregarCadaPagina(std::function<void(const QByteArray&)> entregar);
    // The same with each page's rows as the read has already read them: a caller that loads the
    // rows does not read their text a second time.
    void entregarCadaPagina(std::function<void(QJsonArray)> entregar);
    // The pages the read takes as its first reply's count foresees them; 0 before that reply's
    // head has come.
    qint64 paginasPrevistas() const;

    // Takes what has come without waiting and sends what it allows; true when the read is over.
    // Throws TransportError as the request that got no reply.
    bool avancar();
    // Waits for the end of the read. Called once.
    RestResponse resposta();

private:
    enum class Forma {
        Primeira, // the first, counted, at the window's position
        Adiante,  // sent ahead by position, from one row before its edge
        PorChave, // the rows after the last row kept
    };
    struct Pagina {
        Forma forma = Forma::Primeira;
        qint64 pedidas = -1; // the rows it asked for; -1: to the end
        PendingRequest pedido;
        // Its reply, taken as soon as it came, whichever page it is, with its rows read.
        bool recebida = false;
        RestResponse resposta = {};
        std::exception_ptr falha = {}; // no reply: thrown when the pages before it are kept
        bool lista = false;            // the body is a JSON array, of these rows
        QJsonArray linhas = {};
        // A long body being read on a thread of its own; lista and linhas are set from it when
        // the page is kept.
        std::future<QJsonDocument> lendo = {};
    };

    Pagina pedir(Forma forma, const QString& consulta, qint64 primeira, qint64 linhas);
    void planejar(const QByteArray& contentRange);
    void tomar(Pagina& pagina);
    static void lerAsLinhas(Pagina& pagina, const QJsonDocument& documento);
    void receber(Pagina& pagina);
    void manter(Pagina& pagina, qsizetype desde);
    void seguePelaChave(qint64 linhas);
    void pedirAsProximas();
    void pedirAdiante(qint64 linhas);
    qint64 linhasQueFaltam() const;
    qint64 fimDaJanela() const;

    QString m_consulta; // with the order and the select, without limit= and offset=
    QString m_chave;
    QList<TTermoDeOrdem> m_termos; // the order down to the key
    TJanelaDeLeitura m_janela;
    std::deque<Pagina> m_emVoo;
    bool m_planejada = false; // the first reply's head has given the pages
    bool m_inteira = false;   // the first reply was the whole read
    qint64 m_porPagina = 0;   // the back end's cap, as its first reply showed it
    std::optional<qint64> m_total;
    qint64 m_adiante = -1; // the position the next page sent ahead starts at; -1: none goes
    qint64 m_mantidas = 0;
    QJsonObject m_ultima; // the row kept last
    bool m_acabou = false;
    std::optional<RestResponse> m_resultado;
    QByteArray m_unica;
    std::function<void(const QByteArray&)> m_entregar;
    std::function<void(QJsonArray)> m_entregarLidas;
    // The rows kept so far, as the text of a JSON array without its closing bracket: each page's
    // rows are copied in as its body came (less the row it repeats), into room made once for the
    // whole list.
    QByteArray m_corpo;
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

// A list read with others: its rows go to `carregar` when it was answered. A refusal leaves the
// list as it was and stops none of the reads after it; a lost sign-in opens the login once, as
// LerJuntas does for every read.
TLeituraJunta LeituraDeUmaLista(const QString& consulta,
                                std::function<void(const QByteArray&)> carregar);

// A window's independent reads: sent together and waited for together, pages included, so a
// window far from the back end waits one round trip for all of them instead of one each. Once
// all have come, each reply goes to its `tratar` in the list's order, which is the order the
// window has always loaded them in. When the sign-in was lost (SessaoPerdida), the login dialog
// opens once, however many of the reads were refused for it, and no reply is handled: what they
// hold is an error, not rows. True when every read was handled and none stopped the handling.
bool LerJuntas(const QList<TLeituraJunta>& leituras);

// The number of rows a reply holds as its Content-Range says ("0-499/*": 500), -1 when it does
// not say; and the total after its slash, -1 when not counted.
qint64 LinhasDoIntervalo(const QByteArray& contentRange);
qint64 TotalDoIntervalo(const QByteArray& contentRange);
