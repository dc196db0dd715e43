#pragma once

#include <QString>

// The first rule a new password breaks, in the words the new-user page shows, or empty when it
// keeps them all: more than 6 characters, an upper-case letter A to Z and a lower-case letter
// a to z anywhere in it.
QString VerificarSenha(const QString& senha);
