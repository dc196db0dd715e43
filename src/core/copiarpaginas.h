#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class TTransacaoLocalParalela;

// Before the first page of a paged copy and after each: the pages done and how many there are.
using TProgressoDaCopia = std::function<void(int feitas, int total)>;

// How many rows each page of a paged copy asks for.
inline constexpr int LinhasPorPagina = 500;

// How many pages of a paged copy are asked ahead of the last one written: the back end reads the
// next pages while this side receives and writes one.
inline constexpr int PaginasEmVoo = 6;

// Asks the back end for `paginas` pages of pathAndQuery ("Range-unit: id", "Range: 0-499", then
// "500-999", ...), up to PaginasEmVoo of them beyond those written, and hands each page's body
// to `gravar` on escrita's thread, in page order, as the pages come; this thread meanwhile only
// receives. Every reply goes to GetRestError with "get" and `texto`. Progress counts the pages
// written. The first page that does not come back 200, or that `gravar` throws on, ends the
// copy: the pages already asked after it are cancelled and never written, no further page is
// asked, and the result is false (or the exception goes on). The caller's transaction on
// `escrita` is then to be rolled back by dropping it.
bool CopiarPaginas(const QString& pathAndQuery, int paginas, const QString& texto,
                   TTransacaoLocalParalela& escrita,
                   const std::function<void(const QByteArray&)>& gravar,
                   const TProgressoDaCopia& progresso = {});

// Pages as above, one at a time, until one comes back with fewer than LinhasPorPagina rows, for
// a list whose length is not known beforehand; `gravar` gives the number of rows it wrote.
bool CopiarPaginasAteOFim(const QString& pathAndQuery, const QString& texto,
                          const std::function<qsizetype(const QByteArray&)>& gravar);

// One request without pages, judged the same way.
bool CopiarResposta(const QString& pathAndQuery, const QString& texto,
                    const std::function<void(const QByteArray&)>& gravar);
