#pragma once

#include "core/Log.h"

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// Who the tests run as while a folder is read-only, when they run as root.
constexpr uid_t kReadOnlyFolderUser = 65534;

// The folder becomes read-only; when the tests run as root, the calling
// thread's file accesses are checked as an ordinary user meanwhile (who may
// still write the log).
class ReadOnlyFolder {
public:
    ReadOnlyFolder(const std::string& folder, const std::string& top) : folder(folder)
    {
        for (std::filesystem::path up = folder; up.string().size() >= top.size(); up = up.parent_path())
            ::chmod(up.c_str(), 0755);
        const std::string& log = Core::htmlLog.GetFileName();
        ::chmod(std::filesystem::path(log).parent_path().c_str(), 0777);
        ::chmod(log.c_str(), 0666);
        ::chmod(folder.c_str(), 0555);
        if (::geteuid() == 0)
            previousUser = ::setfsuid(kReadOnlyFolderUser);
    }
    ~ReadOnlyFolder()
    {
        if (previousUser >= 0)
            ::setfsuid(static_cast<uid_t>(previousUser));
        ::chmod(folder.c_str(), 0755);
    }

private:
    std::string folder;
    int previousUser = -1;
};
