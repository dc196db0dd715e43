#include "core/verquantidadeplanosdesaudeprocedimentosparalocal.h"

#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/jsonreader.h"

#include <limits>

int VerQuantidadePlanosDeSaude_Procedimentos_ParaLocal(bool* ok) {
    // A view of one row, the count: no column to order it by.
    const RestResponse r = Ler("plano_de_saude_procedimentos_total", QString());
    GetRestError("get", r.status, QString::fromUtf8(r.body), "planos de saúde procedimentos");
    const QJsonValue count = JsonPath(JsonParseArray(r.body).at(0), "count");
    const bool lida = r.status == 200 && count.isDouble() && count.toInteger(-1) >= 0 &&
                      count.toInteger() <= std::numeric_limits<int>::max();
    if (ok)
        *ok = lida;
    return lida ? int(count.toInteger()) : 0;
}
