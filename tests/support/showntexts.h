#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QString>

// The texts the dialog seam has recorded so far for one kind of dialog, in order. The texts
// returned count as read by the test.
QList<QString> ShownTexts(Dialogs::Kind kind);

// The notices (messages, warnings, errors) recorded and never read through ShownTexts: boxes a
// user would have seen that the test did not expect. Questions and pickers are left out: they
// take the answers the test queued.
QList<QString> UnreadNotices();
