#include "core/copiarpaginas.h"

#include "core/getresterror.h"
#include "core/rest.h"

namespace {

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
        const QByteArray range = QByteArray::number(qint64(i) * LinhasPorPagina) + '-' +
                                 QByteArray::number(qint64(i) * LinhasPorPagina + 499);
        const RestResponse r = RestGet(pathAndQuery, {{"Range-unit", "id"}, {"Range", range}});
        if (!gravarSeAceita(r, texto, gravar))
            return false;
        if (progresso)
            progresso(i + 1, paginas);
    }
    return true;
}

bool CopiarResposta(const QString& pathAndQuery, const QString& texto,
                    const std::function<void(const QByteArray&)>& gravar) {
    return gravarSeAceita(RestGet(pathAndQuery), texto, gravar);
}
