#pragma once

#include <string>

// The mail the auth service would send, written as one file each into a folder (0700, files
// 0600: a confirmation link is as good as a password until followed), the way a hosted
// service's local set-up catches its mail for whoever runs it.
class Mailbox {
public:
    explicit Mailbox(std::string folder) : folder_(std::move(folder)) {}

    // False when it could not be written; nothing is written when no folder is set.
    bool deliver(const std::string& to, const std::string& subject, const std::string& text) const;

private:
    std::string folder_;
};
