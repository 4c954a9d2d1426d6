#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Core {

// Reads the engine's binary encoding from a byte buffer: little-endian 32-bit
// ints and IEEE floats, one-byte bools (any non-zero byte is true), and strings
// as an int length followed by that many bytes.
//
// A damaged file can ask for more bytes than are left. Such a read never
// reaches past the buffer: it yields 0, 0.0f, false or an empty string, moves
// the position to the end (so every later read fails the same way) and sets
// the overrun flag. A string length below zero counts as such a read.
class BinaryReader {
public:
    BinaryReader() = default;
    explicit BinaryReader(std::vector<unsigned char> bytes);

    // Replaces the bytes with the whole disk file (ReadFileToMemory); false and
    // nothing changed when it cannot be read or is empty. The position and the
    // overrun flag are kept.
    bool LoadFile(const std::string& path);

    unsigned char ReadByte();
    int ReadInt();
    float ReadFloat();
    // As ReadFloat, but a value of magnitude below 0.1 reads as 0.
    float ReadFloatSnapped();
    bool ReadBool();
    // The bytes up to the first zero byte; the position still advances by the
    // full stored length.
    std::string ReadString();

    std::size_t GetPosition() const { return position; }
    std::size_t BytesLeft() const { return data.size() - position; }
    // Set once a read asked for more bytes than were left.
    bool HasOverrun() const { return overrun; }

private:
    void Overrun();
    // The next count bytes, advancing past them; null (and the overrun
    // handling above) when fewer are left.
    const unsigned char* Take(std::size_t count);

    std::size_t position = 0;
    std::vector<unsigned char> data;
    bool overrun = false;
};

}  // namespace Core
