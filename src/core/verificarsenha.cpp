#include "core/verificarsenha.h"

#include <algorithm>

namespace {

bool temLetraEntre(const QString& senha, char primeira, char ultima) {
    return std::any_of(senha.cbegin(), senha.cend(),
                       [=](QChar c) { return c >= QChar(primeira) && c <= QChar(ultima); });
}

} // namespace

QString VerificarSenha(const QString& senha) {
    if (senha.size() < 7)
        return "A senha deverá conter mais do que 6 caracteres";
    if (!temLetraEntre(senha, 'A', 'Z'))
        return "A senha deverá conter um caracter maiúsculo";
    if (!temLetraEntre(senha, 'a', 'z'))
        return "A senha deverá conter um caracter minúsculo";
    return {};
}
