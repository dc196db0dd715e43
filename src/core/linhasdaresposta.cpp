/*
 * Checks a reply body before the local copy writes it: it must parse as a JSON array of objects,
 * each with a whole-number "id", or a runtime_error carries the user message.
 */
#include "core/linhasdaresposta.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <stdexcept>

namespace {

bool idInteiro(const QJsonValue& id) {
    if (!id.isDouble())
        return false;
    const double valor = id.toDouble();
    // Whole doubles below 9.0e15 are exact (2^53 is about 9.007e15), so 58.0 passes; 58.5, NaN and
    // 1e16 fail.
    return std::isfinite(valor) && std::trunc(valor) == valor && std::abs(valor) < 9.0e15;
}

} // namespace

QJsonArray LinhasDaResposta(const QByteArray& body) {
    const QJsonDocument resposta = QJsonDocument::fromJson(body);
    bool valida = resposta.isArray();
    const QJsonArray linhas = resposta.array();
    // Stops at the first bad row; an empty array passes.
    for (qsizetype i = 0; valida && i < linhas.size(); ++i)
        valida = linhas.at(i).isObject() && idInteiro(linhas.at(i).toObject().value("id"));
    if (!valida)
        throw std::runtime_error(
            "A resposta do servidor não trouxe as linhas esperadas (cada uma com um id inteiro). "
            "O banco de dados local ficou como estava.");
    return linhas;
}
