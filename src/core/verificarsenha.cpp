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
    // The back end keeps bcrypt hashes, which read only 72 bytes of a password.
    if (senha.toUtf8().size() > 72)
        return "A senha deverá conter no máximo 72 bytes (letras acentuadas contam 2)";
    return {};
}
