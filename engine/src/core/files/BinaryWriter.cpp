#include "core/files/BinaryWriter.h"

#include "core/files/Files.h"

#include <cstdio>
#include <cstring>

namespace Core {

BinaryWriter::BinaryWriter()
{
    data.reserve(102400);
}

void BinaryWriter::WriteBits(uint32_t bits)
{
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
    std::size_t kept = strnlen(text.c_str(), text.size());
    data.insert(data.end(), text.begin(), text.begin() + kept);
    data.insert(data.end(), text.size() - kept, 0);
}

bool BinaryWriter::SaveToFile(const std::string& path) const
{
    std::FILE* file = std::fopen(ResolveDiskPath(path).c_str(), "wb");
    if (!file)
        return false;
    // A short write or a failed close (a full disk) loses the data: report it.
    bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace Core
