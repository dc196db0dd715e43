#pragma once

#include <QString>
#include <QStringList>

// Who is signed in and where the back end is. Every request reads these; only the sign-in
// (src/core/signin.h) writes them, for the login dialog, the main window's "Login" button and
// the re-login of GetRestError alike. They start empty; ResetRunState() empties them. The
// token and the sign-in reply are secrets: never logged, shown or written anywhere.
namespace signinstate {
extern QString API_KEY;
// The "url" setting: a project label or a full "https://host[:port]" address.
extern QString CONFIG_URL;
// The "domain" setting that follows a bare project label (".supabase.co" by default).
extern QString CONFIG_DOMAIN;
extern QString TOKEN;
extern QString USER_ID;
extern QString LOGIN_JSON;
extern QString USER_NAME;
extern QString CONSELHO_PROFISSIONAL;
extern QStringList USER_ROLE;
} // namespace signinstate
