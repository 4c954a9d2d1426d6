#pragma once

#include "core/files/DiskFile.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Core {

// Reads a file either from memory (an entry of the mounted packs, read in
// place, or a whole disk file read into a buffer of its own) or from disk.
// The one way the engine opens a data file "from the packs, else from disk":
// streams, XML documents, scripts and pictures all open through it.
class InputStream {
public:
    // With readWholeDiskFile, Open reads the disk file whole into memory and
    // skips the packs.
    explicit InputStream(bool readWholeDiskFile = false);
    virtual ~InputStream();
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    // Closes first. Without readWholeDiskFile: the packs' entry when they hold
    // the path, else the disk file. With it: the disk file in memory, else the
    // disk file opened. Returns IsOpen.
    bool Open(const std::string& path);
    // Closes first, then reads the size bytes at data in place. The caller
    // keeps them alive and unchanged while the stream is open; any number of
    // streams may read one block, each at its own position.
    bool OpenView(const char* data, std::size_t size);
    void Close();
    bool IsOpen() const;

    // The whole content when it is in memory (GetSize bytes); null when the
    // file is read from disk, whose open file GetFile gives instead.
    const char* GetData() const { return packData; }
    std::FILE* GetFile() const { return disk.GetFile(); }

    // Bytes read: at most count, fewer at the end; 0 when nothing is open.
    std::size_t Read(void* buffer, std::size_t count);
    bool IsEof() const;  // also true when nothing is open
    long GetSize() const;
    void Rewind();

    // The next line without its line break; empty lines are skipped. The two
    // sources differ at the edges: in memory the breaks after a line are
    // consumed with it (so content that begins with a break gives one empty
    // line first), while on disk the breaks before a line are skipped and one
    // more read after a final break returns an empty string before IsEof.
    std::string ReadLine();

private:
    std::string ReadMemoryLine();
    std::string ReadDiskLine();

    DiskFile disk;
    const char* packData = nullptr;
    std::size_t packSize = 0;
    std::size_t packPosition = 0;
    bool readWholeDiskFile;
    std::unique_ptr<char[]> ownedData;
};

// An input stream opened on construction.
class InputFile : public InputStream {
public:
    explicit InputFile(const std::string& path, bool readWholeDiskFile = false);
};

}  // namespace Core
