#pragma once

#include <QString>

// Where a long list stands: the rows the last page request returned (not a grand total, which
// is never asked for), the page size and the page, counted from 1. The end of the list shows
// only as a partial or empty page.
struct TPaginacao {
    int Total = 0;
    int TotalPorPagina = 25;
    int Pagina = 1;

    // The rows of the page as the user counts them: "26-50".
    QString Rotulo() const;
    // The zero-based row indexes the "Range" header asks for: "25-49".
    QString Range() const;
    // Whether "<" and ">" lead anywhere after a load.
    bool Anterior() const;
    bool Proxima() const;
};
