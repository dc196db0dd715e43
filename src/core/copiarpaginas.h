#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class TTransacaoLocalParalela;
struct RestResponse;

// Once the first page of a paged copy has been counted, and after each page written: the pages
// done and how many there are.
using TProgressoDaCopia = std::function<void(int feitas, int total)>;

// How many rows each page of a paged copy asks for.
inline constexpr int LinhasPorPagina = 500;

// How many pages received may wait for the writing thread while the next ones travel. Were a
// page asked only when the one before it is written, every page the writing thread is behind
// would keep a request from travelling: the receiving would wait on every page written late and
// on the steps before the first (emptying the table the pages replace). This many pages of 500
// rows are a few MB held at most.
inline constexpr int PaginasAEscrever = 32;

// What a paged copy does with each page's body: read on a thread of the copy's own (touching no
// connection), it gives the step that writes what it read on the writing thread.
using TLeituraDaPagina = std::function<std::function<void()>(const QByteArray&)>;

// Reads pathAndQuery (ordered by id) through the read routine in pages of LinhasPorPagina rows
// ("Range-Unit: id", "Range: 0-499"; fewer under a lower cap): the first counted, the others
// sent ahead from one row before their edge and kept only when they start at the last row kept,
// else asked again after that row by its id; LeiturasEmVoo of them travel at once while no more
// than PaginasAEscrever others wait to be written. So a procedure a colleague deletes or adds
// meanwhile moves no other one out of the copy or into it twice. A first page that reaches
// its total is the whole copy. Each page kept is read by `ler` at once, pages side by side, and
// the steps they give run on escrita's thread in page order; this thread meanwhile only
// receives. The reply goes to GetRestError with "get" and `texto`. Progress counts the pages
// written, out of those the first reply's count foresees (more when rows were added).
// The first page that does not come back 200, or whose reading or step throws, ends the copy:
// the pages already asked after it are cancelled and never written, no further page is asked,
// and the result is false (or the exception goes on). So after a page refused here no page
// LeiturasEmVoo or more after it is asked, and after one failed in its reading or writing none
// 2 × LeiturasEmVoo + PaginasAEscrever or more after it (the pages that came with the last one
// let through wait beside the others). The caller's transaction on `escrita` is
// then to be rolled back by dropping it. No reading outlasts the call.
bool CopiarPaginas(const QString& pathAndQuery, const QString& texto,
                   TTransacaoLocalParalela& escrita, const TLeituraDaPagina& ler,
                   const TProgressoDaCopia& progresso = {});

// The same pages for a list whose rows are written as they come, on this thread: `gravar` takes
// each page's rows.
bool CopiarPaginasAteOFim(const QString& pathAndQuery, const QString& texto,
                          const std::function<void(const QByteArray&)>& gravar);

// One read of every row (through the read routine, ordered by `chave` after the query's own
// order), judged the same way.
bool CopiarResposta(const QString& pathAndQuery, const QString& texto,
                    const std::function<void(const QByteArray&)>& gravar,
                    const QString& chave = QStringLiteral("id"));

// A reply of such a read made with others (LerJuntas), judged the same way.
bool GravarSeAceita(const RestResponse& resposta, const QString& texto,
                    const std::function<void(const QByteArray&)>& gravar);
