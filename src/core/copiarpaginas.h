#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class TTransacaoLocalParalela;
struct RestResponse;

// Before the first page of a paged copy and after each: the pages done and how many there are.
using TProgressoDaCopia = std::function<void(int feitas, int total)>;

// How many rows each page of a paged copy asks for.
inline constexpr int LinhasPorPagina = 500;

// How many pages of a paged copy travel at once: the back end reads the next pages while this
// side receives one.
inline constexpr int PaginasEmVoo = 6;

// How many pages received may wait for the writing thread besides. Were a page asked only when
// the one PaginasEmVoo before it is written, every page the writing thread is behind would keep
// a request from travelling: the receiving would wait on every page written late and on the
// steps before the first (emptying the table the pages replace). This many pages of 500 rows
// are a few MB held at most.
inline constexpr int PaginasAEscrever = 32;

// What a paged copy does with each page's body: read on a thread of the copy's own (touching no
// connection), it gives the step that writes what it read on the writing thread.
using TLeituraDaPagina = std::function<std::function<void()>(const QByteArray&)>;

// Asks the back end for `paginas` pages of pathAndQuery ("Range-unit: id", "Range: 0-499", then
// "500-999", ...), PaginasEmVoo of them at a time while no more than PaginasAEscrever others
// wait to be written. Each page that comes is read by `ler` at once, pages side by side, and the
// steps they give run on escrita's thread in page order; this thread meanwhile only receives.
// A page the back end's cap cut short (its cap below LinhasPorPagina) is completed through the
// read routine, after its last row by the id, before it is read.
// Every reply goes to GetRestError with "get" and `texto`. Progress counts the pages written.
// The first page that does not come back 200, or whose reading or step throws, ends the copy:
// the pages already asked after it are cancelled and never written, no further page is asked,
// and the result is false (or the exception goes on). So after a page refused here no page
// PaginasEmVoo or more after it is asked, and after one failed in its reading or writing none
// PaginasEmVoo + PaginasAEscrever or more after it. The caller's transaction on `escrita` is
// then to be rolled back by dropping it. No reading outlasts the call.
bool CopiarPaginas(const QString& pathAndQuery, int paginas, const QString& texto,
                   TTransacaoLocalParalela& escrita, const TLeituraDaPagina& ler,
                   const TProgressoDaCopia& progresso = {});

// Pages of LinhasPorPagina rows of a list ordered by id, one at a time, until one comes back with
// fewer (a page the back end's cap cut short is completed first), for a list whose length is not
// known beforehand: each after the first the rows after the last one written ("id=gt.<last>");
// `gravar` gives the number of rows it wrote.
bool CopiarPaginasAteOFim(const QString& pathAndQuery, const QString& texto,
                          const std::function<qsizetype(const QByteArray&)>& gravar);

// One read of every row (through the read routine, ordered by `chave` after the query's own
// order), judged the same way.
bool CopiarResposta(const QString& pathAndQuery, const QString& texto,
                    const std::function<void(const QByteArray&)>& gravar,
                    const QString& chave = QStringLiteral("id"));

// A reply of such a read made with others (LerJuntas), judged the same way.
bool GravarSeAceita(const RestResponse& resposta, const QString& texto,
                    const std::function<void(const QByteArray&)>& gravar);
