#include "app/lib/OutputFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace app {

bool CheckOutputFile(const std::string& path, const std::string& what, std::string& error) {
    namespace fs = std::filesystem;
    auto refuse = [&](const std::string& why) {
        error = "cannot write the " + what + " " + path + ": " + why;
        return false;
    };
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return refuse("it is a folder");
    if (fs::is_regular_file(status)) {
        // Opened for writing without O_TRUNC or O_CREAT: nothing changes.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return refuse(std::strerror(errno));
        ::close(fd);
        return true;
    }
    // A pipe or a device: opening it could wait for a reader or mean
    // something to it, so only the permission is asked.
    if (fs::exists(status))
        return ::access(path.c_str(), W_OK) == 0 ? true : refuse(std::strerror(errno));
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) return refuse("its folder does not exist");
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return refuse(std::strerror(errno));
    return true;
}

}  // namespace app
