#include "support/signinhelpers.h"

#include "core/signinstate.h"

void ClearSignInState() {
    for (QString* v :
         {&API_KEY, &CONFIG_URL, &TOKEN, &USER_ID, &LOGIN_JSON, &USER_NAME, &CONSELHO_PROFISSIONAL})
        v->clear();
    USER_ROLE.clear();
}

QList<QString> ShownTexts(Dialogs::Kind kind) {
    QList<QString> texts;
    for (const Dialogs::Shown& s : Dialogs::shown()) {
        if (s.kind == kind)
            texts.append(s.text);
    }
    return texts;
}
