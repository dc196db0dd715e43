#include "core/copiarpaginas.h"

#include "core/getresterror.h"
#include "core/rest.h"

#include <deque>

namespace {

PendingRequest pedirPagina(const QString& pathAndQuery, int pagina) {
    const qint64 inicio = qint64(pagina) * LinhasPorPagina;
    const QByteArray range =
        QByteArray::number(inicio) + '-' + QByteArray::number(inicio + LinhasPorPagina - 1);
    return StartRestGet(pathAndQuery, {{"Range-unit", "id"}, {"Range", range}});
}

bool gravarSeAceita(const RestResponse& r, const QString& texto,
                    const std::function<void(const QByteArray&)>& gravar) {
    GetRestError("get", r.status, QString::fromUtf8(r.body), texto);
    if (r.status != 200)
        return false;
    gravar(r.body);
    return true;
}

} // namespace

bool CopiarPaginas(const QString& pathAndQuery, int paginas, const QString& texto,
                   const std::function<void(const QByteArray&)>& gravar,
                   const TProgressoDaCopia& progresso) {
    if (progresso)
        progresso(0, paginas);
    // Leaving early drops the pages still in flight, which cancels them.
    std::deque<PendingRequest> emVoo;
    int pedidas = 0;
    for (int i = 0; i < paginas; ++i) {
        // A page is asked only once those more than PaginasEmVoo before it are written: after a
        // failure nothing more is asked.
        while (pedidas < paginas && std::ssize(emVoo) < PaginasEmVoo)
            emVoo.push_back(pedirPagina(pathAndQuery, pedidas++));
        const RestResponse pagina = emVoo.front().wait();
        emVoo.pop_front();
        if (!gravarSeAceita(pagina, texto, gravar))
            return false;
        if (progresso)
            progresso(i + 1, paginas);
    }
    return true;
}

bool CopiarPaginasAteOFim(const QString& pathAndQuery, const QString& texto,
                          const std::function<qsizetype(const QByteArray&)>& gravar) {
    qsizetype linhas = LinhasPorPagina;
    for (int i = 0; linhas >= LinhasPorPagina; ++i) {
        if (!gravarSeAceita(pedirPagina(pathAndQuery, i).wait(), texto,
                            [&](const QByteArray& resposta) { linhas = gravar(resposta); }))
            return false;
    }
    return true;
}

bool CopiarResposta(const QString& pathAndQuery, const QString& texto,
                    const std::function<void(const QByteArray&)>& gravar) {
    return gravarSeAceita(RestGet(pathAndQuery), texto, gravar);
}
