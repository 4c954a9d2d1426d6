#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

// Makes the folder unwritable for this process: by its permissions for an
// ordinary user, and for root (whom permissions do not stop) by a read-only
// bind mount in a mount namespace of the process's own. Use it in a process
// of its own (a death-test child). False when the system allows neither.
inline bool MakeFolderReadOnly(const std::string& folder)
{
    if (::geteuid() != 0)
        return ::chmod(folder.c_str(), 0500) == 0;
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Undoes MakeFolderReadOnly.
inline void MakeFolderWritableAgain(const std::string& folder)
{
    if (::geteuid() != 0)
        ::chmod(folder.c_str(), 0700);
    else
        ::umount2(folder.c_str(), MNT_DETACH);
}
