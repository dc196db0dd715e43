#pragma once
#include <optional>
#include <string>

namespace postgrest {

// What a request's "Prefer" header asks for. Unknown or malformed preferences are ignored, as the
// hosted interface does when it handles them leniently.
struct Preferences {
    enum class Resolution { None, MergeDuplicates, IgnoreDuplicates };
    bool representation = false; // return=representation
    Resolution resolution = Resolution::None;
    bool count = false; // count=exact (or planned/estimated, which are exact here)
};

Preferences readPreferences(const std::string& header);

// The reply's form that the "Accept" header asks for: a JSON array, or the single object of
// application/vnd.pgrst.object+json. Nothing when no type in the header is served.
enum class MediaType { Json, SingleObject };
std::optional<MediaType> readAccept(const std::string& header);

constexpr const char* kSingleObjectType = "application/vnd.pgrst.object+json; charset=utf-8";

} // namespace postgrest
