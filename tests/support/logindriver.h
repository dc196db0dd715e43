#pragma once

#include <QString>
#include <functional>

class TResourcelessLoginForm;

// Drives the next login dialog that opens modally: once it is up, the action runs on it (type,
// press, close). A dialog still open when the action returns is closed with its close box.
void OnNextLoginDialog(std::function<void(TResourcelessLoginForm*)> action);

// Types the credentials and presses "Login" with the mouse, as a user does.
void PressLogin(TResourcelessLoginForm* dialog, const QString& email, const QString& password);

// Signs in through the login dialog as a user does and loads the reply into the sign-in state,
// as the program does at start-up; false when the back end refused the credentials.
bool EntrarComo(const QString& email, const QString& password);
