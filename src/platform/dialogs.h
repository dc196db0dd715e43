#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Every message, question, file picker and "open with the default application" of the program
// goes through here, so tests can replace the user: in test mode nothing is shown, each call
// is recorded, and questions and pickers take the answers queued beforehand.
namespace Dialogs {

// The title of every box and question: the program's name as the clinic knows it. It is not the
// application's display name, which the system would add to every window's title, the main
// window's "Vesmarundalo 0.1.0.0" and the login's " Vesmarundalo - Login " included.
void setTitle(const QString& title);

// A notice or a validation message (one OK button).
void Message(const QString& text);
// A warning dialog with one OK button: the back-end error texts.
void Warning(const QString& text);
// The application's error box for a failure that ended the user's action; a detail, when
// given, is offered behind the box's details button.
void Error(const QString& text, const QString& detail = {});
// A yes/no question; true for yes.
bool Question(const QString& text);
// A file to open; empty when the user cancelled.
QString OpenFileName(const QString& caption, const QString& filter = {});
// Several files to open at once; empty when the user cancelled.
QStringList OpenFileNames(const QString& caption, const QString& filter = {});
// A file to write; empty when the user cancelled.
QString SaveFileName(const QString& caption, const QString& filter = {});
// Opens a file with the application the system associates with it.
bool OpenWithDefaultApp(const QString& path);

enum class Kind {
    Message,
    Warning,
    Error,
    Question,
    OpenFileName,
    OpenFileNames,
    SaveFileName,
    OpenWithDefaultApp
};

struct Shown {
    Kind kind;
    QString text;   // the message, the question, the picker's caption or the opened path
    QString detail; // an error box's detail
};

// Test hooks.
void setTestMode(bool on);
QList<Shown> shown();
// The texts shown so far, then forgets them.
QList<Shown> takeShown();
void setNextAnswer(bool yes);
void setNextFileName(const QString& path);
// The answer of the next several-files picker.
void setNextFileNames(const QStringList& paths);

} // namespace Dialogs
