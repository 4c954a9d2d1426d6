/*
 * Appends values to one growing byte buffer in the encoding BinaryReader reads back, and writes
 * that buffer out in one go in SaveToFile. Integers, floats and string lengths pass through
 * WriteBits, which fixes the byte order whatever the host's is. Saving leaves the buffer as it
 * was.
 */
#include "core/files/BinaryWriter.h"

#include "core/files/Files.h"
#include "platform/AtomicFile.h"

#include <cstring>
#include <filesystem>

namespace Core {

BinaryWriter::BinaryWriter()
{
    data.reserve(102400);
}

void BinaryWriter::WriteBits(uint32_t bits)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        data.push_back(static_cast<unsigned char>(bits >> shift));
}

void BinaryWriter::WriteByte(unsigned char value)
{
    data.push_back(value);
}

void BinaryWriter::WriteInt(int value)
{
    WriteBits(static_cast<uint32_t>(value));
}

void BinaryWriter::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteBits(bits);
}

void BinaryWriter::WriteBool(bool value)
{
    data.push_back(value ? 1 : 0);
}

void BinaryWriter::WriteString(const std::string& text)
{
    WriteInt(static_cast<int>(text.size()));
    // For the five bytes 'a', 'b', 0, 'c', 'd' kept is 2: two letters and three zeros follow the
    // length 5.
    std::size_t kept = strnlen(text.c_str(), text.size());
    data.insert(data.end(), text.begin(), text.begin() + kept);
    data.insert(data.end(), text.size() - kept, 0);
}

bool BinaryWriter::SaveToFile(const std::string& path) const
{
    const std::string file = ResolveDiskPath(path);
    const std::string::size_type slash = file.rfind('/');
    if (slash != std::string::npos && !std::filesystem::is_directory(file.substr(0, slash + 1)))
        return false;
    // Written beside the file and renamed over it: a failure (a full disk, a
    // crash) leaves the old file whole instead of a truncated one.
    return Platform::WriteFileAtomically(file, std::string(data.begin(), data.end()));
}

}  // namespace Core
