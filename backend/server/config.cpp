/*
 * Reads a key=value file into a Config and fails with a runtime_error naming the key and the file.
 * valuesOf parses the lines, and load then takes the required keys. Optional keys that are absent
 * keep the defaults Config already holds. The two secrets are read from the files the config
 * names, not from the config itself.
 */
#include "config.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

// Strips blanks, tabs and line ends at both ends: "  a b \n" gives "a b". Text that is all
// whitespace gives "".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The whole file is read and trimmed, so a trailing newline never becomes part of the secret. A
// file that is empty after trimming is rejected, like one that cannot be read.
std::string readSecret(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string secret = trimmed(text.str());
    if (secret.empty())
        throw std::runtime_error(file + " is empty");
    return secret;
}

// Blank lines and lines starting with '#' are skipped. The split is at the first '=', so a value
// may itself hold '='. A key that appears twice keeps its last value.
std::map<std::string, std::string> valuesOf(const std::string& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file);
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            throw std::runtime_error("not a key=value line in " + file);
        values[trimmed(line.substr(0, eq))] = trimmed(line.substr(eq + 1));
    }
    return values;
}

// Empty items are dropped: "a, ,b," gives {"a", "b"}.
std::vector<std::string> addressList(const std::string& text) {
    std::vector<std::string> addresses;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        item = trimmed(item);
        if (!item.empty())
            addresses.push_back(item);
    }
    return addresses;
}

} // namespace

// Reads only the trusted_proxies key. When it is absent, operator[] yields "", so the list is
// empty.
std::vector<std::string> Config::trustedProxiesOf(const std::string& file) {
    return addressList(valuesOf(file)["trusted_proxies"]);
}

Config Config::load(const std::string& file) {
    auto values = valuesOf(file);
    const auto required = [&](const std::string& key) {
        const auto it = values.find(key);
        if (it == values.end() || it->second.empty())
            throw std::runtime_error("missing " + key + " in " + file);
        return it->second;
    };
    Config config;
    try {
        // stoi reports bad text as invalid_argument and too large a value as out_of_range. Both
        // derive from logic_error, and both become the same message.
        config.port = std::stoi(required("port"));
    } catch (const std::logic_error&) {
        throw std::runtime_error("port is not a number in " + file);
    }
    if (config.port <= 0 || config.port > 65535)
        throw std::runtime_error("port out of range in " + file);
    config.database = required("database");
    config.storage = required("storage");
    config.jwtSecret = readSecret(required("jwt_secret_file"));
    config.anonKey = readSecret(required("anon_key_file"));
    if (const auto it = values.find("refresh_token_reuse_interval"); it != values.end()) {
        try {
            // Zero is accepted here; only a negative value is rejected.
            config.refreshReuseInterval = std::chrono::seconds(std::stoi(it->second));
        } catch (const std::logic_error&) {
            throw std::runtime_error("refresh_token_reuse_interval is not a number in " + file);
        }
        if (config.refreshReuseInterval.count() < 0)
            throw std::runtime_error("refresh_token_reuse_interval is negative in " + file);
    }
    // An absent key reads as "" through operator[], so mail and trusted_proxies are optional.
    config.mail = values["mail"];
    config.trustedProxies = addressList(values["trusted_proxies"]);
    // The whole text must be used up and the value must be above zero. "2.5" passes, while "2x",
    // "0" and "-1" all throw.
    const auto number = [&](const std::string& key, const std::string& text) {
        try {
            size_t used = 0;
            const double n = std::stod(text, &used);
            if (used == text.size() && n > 0)
                return n;
        } catch (const std::logic_error&) {
        }
        throw std::runtime_error(key + " is not a positive number in " + file);
    };
    // One burst value, 30 unless auth_burst is set, goes into all three limits, including those
    // left at their defaults.
    double burst = 30;
    if (const auto it = values.find("auth_burst"); it != values.end())
        burst = number(it->first, it->second);
    // An absent key keeps Config's default rate but still takes the shared burst. "10/60" gives
    // RateLimit{10, 60, burst}. Only the first slash splits, so in "10/60/5" the part "60/5" fails
    // number().
    const auto limit = [&](const std::string& key, RateLimit fallback) {
        fallback.burst = burst;
        const auto it = values.find(key);
        if (it == values.end())
            return fallback;
        const auto slash = it->second.find('/');
        if (slash == std::string::npos)
            throw std::runtime_error(key + " is not COUNT/SECONDS in " + file);
        return RateLimit{number(key, it->second.substr(0, slash)),
                         number(key, it->second.substr(slash + 1)), burst};
    };
    config.signIns = limit("auth_sign_ins", config.signIns);
    config.signUps = limit("auth_sign_ups", config.signUps);
    config.renewals = limit("auth_renewals", config.renewals);
    if (const auto it = values.find("signed_url_max_seconds"); it != values.end())
        config.maxSignedUrlSeconds = static_cast<long long>(number(it->first, it->second));
    if (const auto it = values.find("max_rows"); it != values.end()) {
        try {
            // max_rows has no default check here: when given, it must parse and be above zero.
            config.maxRows = std::stoll(it->second);
        } catch (const std::logic_error&) {
            throw std::runtime_error("max_rows is not a number in " + file);
        }
        if (config.maxRows <= 0)
            throw std::runtime_error("max_rows out of range in " + file);
    }
    return config;
}
