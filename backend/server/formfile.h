#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The file a form upload carries, cut out of the form's body (written to a file as it arrived)
// into a file of its own beside it, the body read in pieces and never held whole: the form's
// first part with a file name (a browser's Blob is sent as "blob"), else its unnamed part;
// "cacheControl" is a field beside it.
struct FormFile {
    std::filesystem::path path; // the part's bytes: a new file, the caller's to move or remove
    unsigned long long size = 0;
    std::string md5;
    std::string contentType;
    std::string cacheControl;
};

// Nothing when the body does not read as a form of contentType ("multipart/form-data;
// boundary=..."), holds no such part, or the part cannot be written.
std::optional<FormFile> cutFormFile(const std::filesystem::path& body,
                                    const std::string& contentType);
