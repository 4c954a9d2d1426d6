#pragma once

#include <string>
#include <vector>

// Reads single members out of a zip archive on disk (OpenDocument sheets,
// streamed animations). Zip archives take no part in the engine's file lookup:
// they are opened by path. Every failure throws std::runtime_error.
class ZipArchive {
public:
    ZipArchive() = default;
    explicit ZipArchive(const std::string& fileName);  // Open (fileName)
    virtual ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Closes any open archive, then opens the one at the path; throws
    // "cannot open file <path>".
    void Open(const std::string& fileName);
    void Close();

    // The uncompressed bytes of the member (names compared ignoring case),
    // followed by extra zero bytes. Returns 0; every failure throws with the
    // step's message followed by the name. A member compressed with another
    // method than stored or deflate is logged with its method and refused
    // ("cannot open file ").
    int ReadFile(const std::string& name, std::vector<char>& out, int extra = 0);

private:
    void* archive = nullptr;  // minizip's unzFile
    std::string path;         // of the open archive, for log lines
};
