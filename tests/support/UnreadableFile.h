#pragma once

#include <string>

namespace TestSupport {

// Makes a file that exists but that the code under test cannot read: its
// mode becomes 0, and while the object lives the calling thread's file
// accesses are checked as an ordinary user (when the tests run as root, who
// may read anything). The file's folder is opened to everyone, so that a
// writer that wrongly replaced the file could do so. Restores both when it
// goes; the file itself is left for the test to inspect.
class UnreadableFile {
public:
    explicit UnreadableFile(const std::string& fileName);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    // Reads the file with the rights the test started with.
    std::string Contents() const;

private:
    std::string fileName;
    int previousAccessUser = -1;
};

}  // namespace TestSupport
