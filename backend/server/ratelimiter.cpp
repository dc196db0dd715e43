#include "ratelimiter.h"

#include <algorithm>

namespace {

// Past this many addresses, the full buckets (addresses idle long enough) are forgotten, so a
// stream of addresses cannot grow the map without end.
constexpr size_t kPruneAbove = 10000;

} // namespace

double RateLimiter::refilled(const Bucket& bucket,
                             std::chrono::steady_clock::time_point now) const {
    const double elapsed = std::chrono::duration<double>(now - bucket.filled).count();
    return std::min(limit_.burst, bucket.tokens + elapsed * limit_.count / limit_.seconds);
}

bool RateLimiter::take(const std::string& address) {
    return take(address, std::chrono::steady_clock::now());
}

bool RateLimiter::take(const std::string& address, std::chrono::steady_clock::time_point now) {
    const std::lock_guard lock(mutex_);
    if (buckets_.size() > kPruneAbove) {
        std::erase_if(buckets_, [&](const auto& entry) {
            return refilled(entry.second, now) >= limit_.burst;
        });
    }
    const auto [it, added] = buckets_.try_emplace(address, Bucket{limit_.burst, now});
    Bucket& bucket = it->second;
    bucket.tokens = refilled(bucket, now);
    bucket.filled = now;
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}

bool RateLimiter::empty(const std::string& address) {
    const std::lock_guard lock(mutex_);
    const auto it = buckets_.find(address);
    return it != buckets_.end() && refilled(it->second, std::chrono::steady_clock::now()) < 1;
}
