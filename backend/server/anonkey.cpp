#include "anonkey.h"

#include "jwt.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>

namespace anonkey {

namespace {

constexpr std::int64_t kLifetime = 10LL * 365 * 24 * 3600;

std::string trimmedFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

std::string make(const std::string& secret, std::int64_t now, const std::string& role) {
    return jwt::sign({{"iss", "supabase"}, {"role", role}, {"iat", now}, {"exp", now + kLifetime}},
                     secret);
}

bool valid(const std::string& key, const std::string& secret, std::int64_t now,
           const std::string& role) {
    const auto verified = jwt::verify(key, secret, now);
    return verified.fault == jwt::Fault::None && verified.claims.value("role", "") == role;
}

bool ensure(const std::string& secretFile, const std::string& keyFile, const std::string& role) {
    const std::string secret = trimmedFile(secretFile);
    if (secret.empty()) {
        std::cerr << "cannot read the secret in " << secretFile << std::endl;
        return false;
    }
    const auto now = jwt::secondsNow();
    if (valid(trimmedFile(keyFile), secret, now, role))
        return true;
    const mode_t old = ::umask(077);
    std::ofstream out(keyFile, std::ios::binary | std::ios::trunc);
    out << make(secret, now, role) << '\n';
    ::umask(old);
    if (!out.flush()) {
        std::cerr << "cannot write " << keyFile << std::endl;
        return false;
    }
    return true;
}

} // namespace anonkey
