#pragma once

#include "digest.h"

#include <filesystem>
#include <string>
#include <string_view>

// A file an upload's bytes are written to as they come, under a random ".upload-" name in a
// folder, for its owner alone, their MD5 taken on the way. Removed with the object unless it was
// kept (or the file was moved elsewhere).
class UploadFile {
public:
    UploadFile() = default;
    ~UploadFile() { discard(); }
    UploadFile(const UploadFile&) = delete;
    UploadFile& operator=(const UploadFile&) = delete;

    // False when no file can be made there.
    bool open(const std::filesystem::path& folder);
    bool isOpen() const { return fd_ >= 0; }
    // A failed write (a full disk) is remembered; the bytes are counted all the same.
    void add(std::string_view bytes);
    unsigned long long size() const { return size_; }

    // Closes the file and keeps it: its path, or an empty one (and the file gone) when it could
    // not be written whole. md5: the bytes'.
    std::filesystem::path keep(std::string& md5);
    void discard();

private:
    int fd_ = -1;
    std::filesystem::path path_;
    Md5Digest digest_;
    unsigned long long size_ = 0;
    bool failed_ = false;
};
