#pragma once

#include "ratelimiter.h"

#include <chrono>
#include <string>
#include <vector>

// The server's settings file: key=value lines written by the back-end script. The secrets are
// read from the files it names, so they never travel on a command line.
struct Config {
    int port = 0;
    std::string database; // libpq connection string
    std::string storage;  // folder holding the stored files, one sub-folder per bucket
    std::string jwtSecret;
    std::string anonKey;
    // refresh_token_reuse_interval (seconds, optional): how long a spent refresh token still
    // renews after its renewal; 10 s when absent, as the hosted service's default.
    std::chrono::seconds refreshReuseInterval{10};
    // Where the mail the auth service would send is written (the link of a sign-up's
    // confirmation), as a hosted project's local set-up catches its mail; empty: none kept.
    std::string mail;
    // Per client address: "auth_sign_ins", "auth_sign_ups" and "auth_renewals" as COUNT/SECONDS,
    // each with bursts of "auth_burst".
    RateLimit signIns{30, 300, 30};
    RateLimit signUps{30, 300, 30};
    RateLimit renewals{1800, 3600, 30};
    // The addresses of the proxies whose X-Forwarded-For names the client ("trusted_proxies",
    // separated by commas; none unless named): a request from anywhere else is counted under
    // the address it came from, whatever it says.
    std::vector<std::string> trustedProxies;
    // The longest life a signed link may be given ("signed_url_max_seconds"), a week.
    long long maxSignedUrlSeconds = 7 * 24 * 3600;
    // The most rows one read answers, as a hosted project's "max rows" (max_rows=, 1,000 when
    // the file does not name it).
    long long maxRows = 1000;

    // Throws std::runtime_error naming what is missing or unreadable.
    static Config load(const std::string& file);
    // The trusted proxies a settings file names now (read again when the proxy starts).
    static std::vector<std::string> trustedProxiesOf(const std::string& file);
};
