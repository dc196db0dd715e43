#pragma once

#include <QString>
#include <functional>

// Judges the status of a back-end reply and reports a failure to the user. Returns false when
// the caller may go on with the reply, true when it must stop. tipo is the operation word
// ("get", "post", "patch", "delete", "salvar", "apagar", "atualizar"); only "delete", "post"
// and "patch" give a message for a conflict (409), and mensagem completes the one of "post"
// and "patch". item is accepted for the callers' sake and not used.
//
// 400 and 401 mean the token was refused: the re-login runs (login dialog, then the reload of
// the sign-in state and the user) and the result is true, because the failed reply holds an
// error object, not the rows the caller asked for. The request is never repeated.
bool GetRestError(const QString& tipo, int ErrorCode, const QString& ErrorContent,
                  const QString& mensagem = {}, const QString& item = {});

// The warning GetRestError gives a status it has no message for: "Erro inesperado", the status
// and the whole body.
void MostrarErroInesperado(int ErrorCode, const QString& ErrorContent);

// What GetRestError runs on 400 and 401 is RefazerLogin (login dialog, then the reload of the
// sign-in state and the user). Tests put their own here, so no modal dialog stops them; an
// empty handler restores RefazerLogin.
using ReloginHandler = std::function<void()>;
void SetReloginHandler(ReloginHandler handler);
