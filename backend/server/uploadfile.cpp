#include "uploadfile.h"

#include "randomhex.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

bool UploadFile::open(const std::filesystem::path& folder) {
    try {
        path_ = folder / (".upload-" + randomHex(8));
    } catch (const std::exception&) {
        return false; // no random name to be had
    }
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0)
        path_.clear();
    return fd_ >= 0;
}

void UploadFile::add(std::string_view bytes) {
    digest_.add(bytes);
    size_ += bytes.size();
    while (!failed_ && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        failed_ = n <= 0;
        bytes.remove_prefix(n > 0 ? size_t(n) : 0);
    }
}

std::filesystem::path UploadFile::keep(std::string& md5) {
    failed_ = ::close(fd_) != 0 || failed_;
    fd_ = -1;
    md5 = digest_.hex();
    if (failed_) {
        discard();
        return {};
    }
    return std::exchange(path_, {});
}

void UploadFile::discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!path_.empty())
        ::unlink(path_.c_str());
    path_.clear();
}
