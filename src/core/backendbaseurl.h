#pragma once

#include <QString>
#include <optional>

inline const QString DefaultBackendDomain = ".supabase.co";

// The back end's base address ("https://host[:port]", no trailing slash) from the "url"
// setting: a bare project label gets "https://" in front and the domain behind; a full
// https address is taken as it is; plain http only for this machine. Anything else has no
// base address, and nothing may be sent.
std::optional<QString> BackendBaseUrl(const QString& url, const QString& domain);

inline const QString InvalidBackendUrlMessage =
    "O endereço do servidor (chave \"url\" de settings.ini) é inválido. Nada foi enviado.";
