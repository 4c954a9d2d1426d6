#pragma once

#include <string>

namespace Platform {

// Holds an exclusive lock on the file "<fileName>.lock" beside a file for the
// object's lifetime, so that changes that read a file, change it and write it
// back (threads of one program or several programs) follow each other instead
// of losing one another's updates. The lock file and a missing folder are
// made for the user alone; a lock file this object made is removed as it
// lets go (one that was there before is left). Readers need no lock: writers
// replace the file atomically (platform/AtomicFile.h).
class ScopedFileLock {
public:
    explicit ScopedFileLock(const std::string& fileName);
    ~ScopedFileLock();
    ScopedFileLock(const ScopedFileLock&) = delete;
    ScopedFileLock& operator=(const ScopedFileLock&) = delete;

    // False when the lock file could not be made or locked.
    bool IsHeld() const { return held; }

private:
    std::string lockName;
    int fd = -1;
    bool made = false;  // this object created the lock file
    bool held = false;
};

enum class FileRead {
    Missing,     // no such file: contents empty
    Read,        // contents hold the whole file
    Unreadable,  // the file exists but cannot be read (no rights, a folder, an I/O error)
};

FileRead ReadWholeFile(const std::string& fileName, std::string& contents);

}  // namespace Platform
