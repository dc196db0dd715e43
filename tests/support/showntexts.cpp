#include "support/showntexts.h"

QList<QString> ShownTexts(Dialogs::Kind kind) {
    QList<QString> texts;
    for (const Dialogs::Shown& s : Dialogs::shown()) {
        if (s.kind == kind)
            texts.append(s.text);
    }
    return texts;
}
