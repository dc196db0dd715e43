#include "formfile.h"

#include "uploadfile.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <strings.h>

namespace {

constexpr size_t kPiece = 64 * 1024;
// A part's head (its Content-Disposition and Content-Type lines) is short; a field is a word.
constexpr size_t kMaxPartHead = 16 * 1024;
constexpr size_t kMaxField = 4 * 1024;

std::string trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t");
    const size_t end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// The value of key=value or key="value" among a header value's parameters; empty when absent.
std::string parameter(const std::string& value, const std::string& key) {
    size_t at = 0;
    while ((at = value.find(';', at)) != std::string::npos) {
        ++at;
        const std::string item = trimmed(value.substr(at, value.find(';', at) - at));
        const size_t equals = item.find('=');
        if (equals == std::string::npos ||
            ::strcasecmp(trimmed(item.substr(0, equals)).c_str(), key.c_str()) != 0)
            continue;
        std::string found = trimmed(item.substr(equals + 1));
        if (found.size() >= 2 && found.front() == '"' && found.back() == '"')
            found = found.substr(1, found.size() - 2);
        return found;
    }
    return {};
}

// Where one part's bytes go: a file of its own (the form's file), a field's text, or nowhere.
struct PartSink {
    std::unique_ptr<UploadFile> file;
    bool text = false;
    std::string field;

    void add(std::string_view bytes) {
        if (file)
            file->add(bytes);
        else if (text)
            field.append(bytes.substr(0, kMaxField - std::min(kMaxField, field.size())));
    }
};

} // namespace

std::optional<FormFile> cutFormFile(const std::filesystem::path& body,
                                    const std::string& contentType) {
    const std::string boundary = parameter(contentType, "boundary");
    std::ifstream in(body, std::ios::binary);
    if (boundary.empty() || !in)
        return std::nullopt;
    // Every part ends at CR LF "--" boundary; the first delimiter has no CR LF before it, which
    // is put in front so that all read alike.
    const std::string delimiter = "\r\n--" + boundary;
    std::string buffer = "\r\n";
    const auto more = [&] {
        char piece[kPiece];
        in.read(piece, sizeof piece);
        buffer.append(piece, size_t(in.gcount()));
        return in.gcount() > 0;
    };
    // The bytes up to the next delimiter go to sink; false when there is none.
    const auto until = [&](PartSink* sink) {
        while (true) {
            const size_t at = buffer.find(delimiter);
            const size_t sure = at != std::string::npos ? at
                                : buffer.size() >= delimiter.size()
                                    ? buffer.size() - delimiter.size() + 1
                                    : 0;
            if (sink)
                sink->add(std::string_view(buffer).substr(0, sure));
            buffer.erase(0, at != std::string::npos ? at + delimiter.size() : sure);
            if (at != std::string::npos)
                return true;
            if (!more())
                return false;
        }
    };
    if (!until(nullptr))
        return std::nullopt;

    std::unique_ptr<UploadFile> file;
    bool named = false; // the file kept came with a file name
    std::string fileType;
    std::string cacheControl;
    while (true) {
        while (buffer.size() < 4 && more()) {
        }
        if (buffer.compare(0, 2, "--") == 0)
            break; // the form's end
        size_t headEnd;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (buffer.size() > kMaxPartHead || !more())
                return std::nullopt;
        }
        std::string name;
        std::string filename;
        std::string type;
        size_t line = buffer.find("\r\n") + 2;
        while (line < headEnd + 2) {
            const size_t end = buffer.find("\r\n", line);
            const std::string header = buffer.substr(line, end - line);
            line = end + 2;
            const size_t colon = header.find(':');
            const std::string key = header.substr(0, colon);
            const std::string value = colon == std::string::npos ? "" : header.substr(colon + 1);
            if (::strcasecmp(key.c_str(), "content-disposition") == 0) {
                name = parameter(value, "name");
                filename = parameter(value, "filename");
            } else if (::strcasecmp(key.c_str(), "content-type") == 0) {
                type = trimmed(value);
            }
        }
        buffer.erase(0, headEnd + 4);
        PartSink part;
        const bool takes = (!filename.empty() && !named) || (name.empty() && !file);
        if (takes) {
            part.file = std::make_unique<UploadFile>();
            if (!part.file->open(body.parent_path()))
                return std::nullopt;
        }
        part.text = name == "cacheControl";
        if (!until(&part))
            return std::nullopt;
        if (takes) {
            file = std::move(part.file);
            named = !filename.empty();
            fileType = type;
        } else if (part.text) {
            cacheControl = part.field;
        }
    }
    if (!file)
        return std::nullopt;
    FormFile found;
    found.size = file->size();
    found.path = file->keep(found.md5);
    if (found.path.empty())
        return std::nullopt;
    found.contentType = fileType;
    found.cacheControl = cacheControl;
    return found;
}
