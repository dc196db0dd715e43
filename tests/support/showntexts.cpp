#include "support/showntexts.h"

#include <QSet>

namespace {

// Kind and text of every notice a test has read.
QSet<QString>& Lidos() {
    static QSet<QString> lidos;
    return lidos;
}

QString Chave(Dialogs::Kind kind, const QString& text) {
    return QString::number(int(kind)) + '\n' + text;
}

} // namespace

QList<QString> ShownTexts(Dialogs::Kind kind) {
    QList<QString> texts;
    for (const Dialogs::Shown& s : Dialogs::shown()) {
        if (s.kind == kind) {
            texts.append(s.text);
            Lidos().insert(Chave(kind, s.text));
        }
    }
    return texts;
}

QList<QString> UnreadNotices() {
    QList<QString> unread;
    for (const Dialogs::Shown& s : Dialogs::shown()) {
        const bool notice = s.kind == Dialogs::Kind::Message || s.kind == Dialogs::Kind::Warning ||
                            s.kind == Dialogs::Kind::Error;
        if (notice && !Lidos().contains(Chave(s.kind, s.text)))
            unread.append(s.text);
    }
    Lidos().clear();
    return unread;
}
