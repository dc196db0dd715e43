#include "views/pacientes/pacientecontroller.h"

#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/rest.h"
#include "views/pacientes/codigofonetico.h"

#include <QStringList>

namespace {

constexpr int PalavrasProcuradas = 4;
constexpr qsizetype BytesMinimos = 2;

} // namespace

QByteArray TPacienteController::Get_ListaPacientes(const QString& nome) const {
    if (nome.toUtf8().size() < BytesMinimos)
        return {};
    const RestResponse r = RestGet("pacientes?" + ConsultaFonetica(nome));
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
    QStringList termos;
    for (const QString& palavra : texto.split(u' ').mid(0, PalavrasProcuradas)) {
        const QString codigo = EncodeListValue(CodigoFonetico(palavra));
        for (const char* parte : {"nome_parte1", "nome_parte2", "nome_parte3"})
            termos << QString::fromLatin1(parte) + ".eq." + codigo;
    }
    return "or=(" + termos.join(u',') + ")&select=*";
}
