#pragma once
#include <optional>
#include <string>
#include <vector>

namespace postgrest {

// What a request's "Prefer" header asks for. Unknown or malformed preferences are ignored, as the
// hosted interface does when it handles them leniently (the default); with handling=strict the
// request is refused instead.
struct Preferences {
    enum class Resolution { None, MergeDuplicates, IgnoreDuplicates };
    bool representation = false; // return=representation
    Resolution resolution = Resolution::None;
    bool count = false;  // count=exact (or planned/estimated, which are exact here)
    bool strict = false; // handling=strict
    // max-affected=N: the most rows a PATCH or DELETE may change (heeded only when strict).
    std::optional<long long> maxAffected;
    std::vector<std::string> invalid; // the preferences not understood, as written
};

Preferences readPreferences(const std::string& header);

// The reply's form that the "Accept" header asks for: a JSON array, or the single object of
// application/vnd.pgrst.object+json. Nothing when no type in the header is served.
enum class MediaType { Json, SingleObject };
std::optional<MediaType> readAccept(const std::string& header);

constexpr const char* kSingleObjectType = "application/vnd.pgrst.object+json; charset=utf-8";

} // namespace postgrest
