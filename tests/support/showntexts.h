#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QString>

// The texts the dialog seam has recorded so far for one kind of dialog, in order.
QList<QString> ShownTexts(Dialogs::Kind kind);
