/*
 * Defines the storage of the sign-in state, and registers clearSignIn with runstate at static
 * initialisation so that a run-state reset empties every field, the role list included.
 */
#include "core/signinstate.h"

#include "core/runstate.h"

QString signinstate::API_KEY;
QString signinstate::CONFIG_URL;
QString signinstate::CONFIG_DOMAIN;
QString signinstate::TOKEN;
QString signinstate::USER_ID;
QString signinstate::LOGIN_JSON;
QString signinstate::USER_NAME;
QString signinstate::CONSELHO_PROFISSIONAL;
QStringList signinstate::USER_ROLE;

namespace {

void clearSignIn() {
    using namespace signinstate;
    for (QString* text : {&API_KEY, &CONFIG_URL, &CONFIG_DOMAIN, &TOKEN, &USER_ID, &LOGIN_JSON,
                          &USER_NAME, &CONSELHO_PROFISSIONAL})
        text->clear();
    USER_ROLE.clear();
}

// The flag exists only to make Register run before main; nothing reads it.
const bool signInRegistered = runstate::Register(&clearSignIn);

} // namespace
