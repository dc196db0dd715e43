#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Judges the status of a back-end reply and reports a failure to the user. Returns false when
// the caller may go on with the reply, true when it must stop. tipo is the operation word
// ("get", "post", "patch", "delete", "salvar", "apagar", "atualizar"); only "delete", "post"
// and "patch" give a message for a conflict (409), and mensagem completes the one of "post"
// and "patch". item is accepted for the callers' sake and not used.
//
// Only a lost sign-in (SessaoPerdida) runs the re-login (login dialog, then the reload of the
// sign-in state and the user); the result is true, because the failed reply holds an error
// object, not the rows the caller asked for. The request is never repeated. Any other refusal,
// a 400 from the database included (a value out of range, a rule), is a warning with the back
// end's reason, and the caller stops.
bool GetRestError(const QString& tipo, int ErrorCode, const QString& ErrorContent,
                  const QString& mensagem = {}, const QString& item = {});

// A reply that says the sign-in is lost: 401, or the auth service refusing the token (403
// "bad_jwt"). Nothing else opens the login dialog.
bool SessaoPerdida(int status, const QByteArray& corpo);

// The back end's reason for a refusal, in words: its "message" member, never the raw reply; a
// value beyond its column (22003) and a broken link (23503) in the desk's words, the latter as
// a delete (`apagando`) or a write meets it.
QString motivoDaResposta(int status, const QByteArray& corpo, bool apagando = false);

// The reply's status and the back end's reason, for the line under a message that names what
// failed: "O servidor respondeu com o código 400: Valor fora do limite."; the status alone when
// the reply gives no reason.
QString CodigoEMotivo(int status, const QByteArray& corpo);

// The warning GetRestError gives a status it has no message for: "Erro inesperado", the status
// and the whole body.
void MostrarErroInesperado(int ErrorCode, const QString& ErrorContent);

// What GetRestError runs on a lost sign-in is RefazerLogin (login dialog, then the reload of the
// sign-in state and the user). Tests put their own here, so no modal dialog stops them; an
// empty handler restores RefazerLogin.
using ReloginHandler = std::function<void()>;
void SetReloginHandler(ReloginHandler handler);
