#pragma once

#include <chrono>
#include <string>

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

    // Throws std::runtime_error naming what is missing or unreadable.
    static Config load(const std::string& file);
};
