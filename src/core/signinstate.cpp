#include "core/signinstate.h"

QString API_KEY;
QString CONFIG_URL;
QString CONFIG_DOMAIN;
QString TOKEN;
QString USER_ID;
QString LOGIN_JSON;
QString USER_NAME;
QString CONSELHO_PROFISSIONAL;
QStringList USER_ROLE;
