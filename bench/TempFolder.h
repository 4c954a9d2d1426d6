#pragma once

// A temporary folder that is removed however the benchmark ends: by its
// destructor on a normal exit, and by a watcher process forked when the
// folder is made, once the benchmark's process is gone, so that Ctrl+C,
// SIGTERM or a crash leave nothing behind either. Make it before any thread
// starts (the watcher is a fork of the process).

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix)
    {
        namespace fs = std::filesystem;
        path = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
        fs::create_directories(path);
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        const pid_t watcher = ::fork();
        if (watcher == 0) {
            // The watcher: waits until every writer of the pipe is gone (the
            // benchmark's process ended), removes the folder and leaves.
            ::close(ends[1]);
            ::signal(SIGINT, SIG_IGN);
            ::signal(SIGTERM, SIG_IGN);
            char byte;
            while (::read(ends[0], &byte, 1) > 0) {
            }
            std::error_code ignored;
            fs::remove_all(path, ignored);
            ::_exit(0);
        }
        ::close(ends[0]);
        if (watcher > 0)
            ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
        keepAlive = ends[1];
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
    int keepAlive = -1;  // the write end the watcher waits on; closed only by the process's end
};
