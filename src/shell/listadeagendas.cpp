#include "shell/listadeagendas.h"

#include "core/encodeurl.h"

QString ListaDeAgendasInicial(const QString& ids) {
    return u'(' + ids + u')';
}

QString ListaDeAgendasDoFiltro(const QString& ids) {
    if (ids.isEmpty())
        return {};
    return u'(' + EncodeUrl(ids) + u')';
}
