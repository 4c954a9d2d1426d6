#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Core {

// Builds bytes in the engine's binary encoding (see BinaryReader) and saves
// them to a file.
class BinaryWriter {
public:
    BinaryWriter();  // reserves 102,400 bytes

    void WriteByte(unsigned char value);
    void WriteInt(int value);
    void WriteFloat(float value);
    void WriteBool(bool value);
    // The length, then the bytes; bytes after an embedded zero byte are
    // written as zeros.
    void WriteString(const std::string& text);

    // Replaces the file with every byte at once (a new file written beside it
    // and renamed over it); false, with the old file kept, when its folder is
    // missing or the bytes cannot be written.
    bool SaveToFile(const std::string& path) const;

    const std::vector<unsigned char>& GetData() const { return data; }

private:
    void WriteBits(uint32_t bits);

    std::vector<unsigned char> data;
};

}  // namespace Core
