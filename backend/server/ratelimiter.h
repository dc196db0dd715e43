#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

// How often one client address may ask for something: a bucket of `burst` tokens refilled at
// `count` tokens every `seconds`, as a hosted project's auth limits sign-ins, sign-ups and
// renewals.
struct RateLimit {
    double count = 0;
    double seconds = 1;
    double burst = 0;
};

// One limit kept per key (a client address, an account); safe to call from the server's worker
// threads.
class RateLimiter {
public:
    explicit RateLimiter(RateLimit limit) : limit_(limit) {}

    // Takes one token for address; false when its bucket is empty.
    bool take(const std::string& address);
    // The same at a given time (tests).
    bool take(const std::string& address, std::chrono::steady_clock::time_point now);
    // Whether address's bucket is empty, taking nothing.
    bool empty(const std::string& address);

private:
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point filled;
    };
    double refilled(const Bucket& bucket, std::chrono::steady_clock::time_point now) const;

    RateLimit limit_;
    std::mutex mutex_;
    std::map<std::string, Bucket> buckets_;
};
