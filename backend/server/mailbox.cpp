#include "mailbox.h"

#include "randomhex.h"

#include <ctime>
#include <filesystem>
#include <fstream>

bool Mailbox::deliver(const std::string& to, const std::string& subject,
                      const std::string& text) const {
    if (folder_.empty())
        return true;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
    char date[64];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &parts);
    const std::filesystem::path file =
        std::filesystem::path(folder_) / (std::string(stamp) + "-" + randomHex(4) + ".eml");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The folder is the owner's alone already; the file is made so too before it is written.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace, error);
    out << "To: " << to << "\r\nSubject: " << subject << "\r\nDate: " << date
        << "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
        << text;
    return bool(out.flush());
}
