#pragma once

#include <string>

// The server's settings file: key=value lines written by the back-end script. The secrets are
// read from the files it names, so they never travel on a command line.
struct Config {
    int port = 0;
    std::string database; // libpq connection string
    std::string storage;  // folder holding the stored files, one sub-folder per bucket
    std::string jwtSecret;
    std::string anonKey;
    // The most rows one read answers, as a hosted project's "max rows" (max_rows=, 1,000 when
    // the file does not name it).
    long long maxRows = 1000;

    // Throws std::runtime_error naming what is missing or unreadable.
    static Config load(const std::string& file);
};
