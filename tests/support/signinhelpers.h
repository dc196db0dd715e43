#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QString>

// Empties the sign-in state that the login dialog and the main window write, as at the start
// of a run.
void ClearSignInState();

// The texts the dialog seam has recorded so far for one kind of dialog, in order.
QList<QString> ShownTexts(Dialogs::Kind kind);
