#include "componentes/paginacao.h"

QString TPaginacao::Rotulo() const {
    const qint64 n = TotalPorPagina;
    return QString::number((Pagina - 1) * n + 1) + "-" + QString::number(Pagina * n);
}

QString TPaginacao::Range() const {
    const qint64 n = TotalPorPagina;
    return QString::number((Pagina - 1) * n) + "-" + QString::number(Pagina * n - 1);
}

// A back end that ignored the range sent more than a page: nothing says where the list ends.
bool TPaginacao::Anterior() const {
    return Total <= TotalPorPagina && Pagina > 1;
}

bool TPaginacao::Proxima() const {
    return Total == TotalPorPagina && Total > 0;
}
