#include "core/copiarpaginas.h"

#include "core/getresterror.h"
#include "core/rest.h"

namespace {

RestResponse pedirPagina(const QString& pathAndQuery, int pagina) {
    const qint64 inicio = qint64(pagina) * LinhasPorPagina;
    const QByteArray range =
        QByteArray::number(inicio) + '-' + QByteArray::number(inicio + LinhasPorPagina - 1);
    return RestGet(pathAndQuery, {{"Range-unit", "id"}, {"Range", range}});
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
    for (int i = 0; i < paginas; ++i) {
        if (!gravarSeAceita(pedirPagina(pathAndQuery, i), texto, gravar))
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
        if (!gravarSeAceita(pedirPagina(pathAndQuery, i), texto,
                            [&](const QByteArray& resposta) { linhas = gravar(resposta); }))
            return false;
    }
    return true;
}

bool CopiarResposta(const QString& pathAndQuery, const QString& texto,
                    const std::function<void(const QByteArray&)>& gravar) {
    return gravarSeAceita(RestGet(pathAndQuery), texto, gravar);
}
