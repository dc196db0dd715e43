#include "views/pacientes/pacientecontroller.h"

#include "core/getresterror.h"
#include "core/leitura.h"
#include "views/pacientes/codigofonetico.h"

#include <QStringList>

namespace {

constexpr qsizetype BytesMinimosDoController = 2;

} // namespace

QByteArray TPacienteController::Get_ListaPacientes(const QString& nome) const {
    if (nome.toUtf8().size() < BytesMinimosDoController)
        return {};
    const RestResponse r = Ler("pacientes?" + ConsultaFonetica(nome));
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return {};
    return r.body;
}

QString TPacienteController::ConsultaFonetica(const QString& nome) {
    // Any Unicode blank separates words: a name pasted from elsewhere often carries a
    // non-breaking space.
    QString texto = nome;
    for (QChar& c : texto) {
        if (c.isSpace())
            c = u' ';
    }
    return "or=(" + CondicoesFoneticas(texto.split(u' ').mid(0, PalavrasProcuradas)) + ")&select=*";
}
