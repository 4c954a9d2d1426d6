/*
 * Reads little-endian numbers, bools and length-prefixed strings one after another from a byte
 * buffer in memory. The reads all draw on Take, which checks the bytes left and advances the
 * position. A read that asks for too much moves to the end and sets the overrun flag, so it and
 * later reads give 0, false or an empty string.
 */
#include "core/files/BinaryReader.h"

#include "core/files/Files.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace Core {

namespace {

// The four bytes, least significant first, as the bits of a 4-byte value.
template <class T>
T FromLittleEndian32(const unsigned char* bytes)
{
    static_assert(sizeof(T) == 4, "a 4-byte type");
    // Shifts make the result independent of the host's byte order: bytes 1, 2, 0, 0 give 513.
    uint32_t bits = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

BinaryReader::BinaryReader(std::vector<unsigned char> bytes)
    : data(std::move(bytes))
{
}

bool BinaryReader::LoadFile(const std::string& path)
{
    int size = 0;
    std::unique_ptr<char[]> content = ReadFileToMemory(path, &size, 0);
    // A failed load returns before assign, so the earlier bytes stay.
    if (!content)
        return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(content.get());
    data.assign(bytes, bytes + size);
    return true;
}

void BinaryReader::Overrun()
{
    position = data.size();
    overrun = true;
}

const unsigned char* BinaryReader::Take(std::size_t count)
{
    // Comparing with the bytes left avoids a sum that could overflow. A short read is refused
    // whole: with 3 bytes left, ReadInt gives 0 and those 3 are skipped.
    if (count > BytesLeft()) {
        Overrun();
        return nullptr;
    }
    const unsigned char* bytes = data.data() + position;
    position += count;
    return bytes;
}

unsigned char BinaryReader::ReadByte()
{
    const unsigned char* bytes = Take(1);
    return bytes ? bytes[0] : 0;
}

int BinaryReader::ReadInt()
{
    const unsigned char* bytes = Take(4);
    return bytes ? FromLittleEndian32<int32_t>(bytes) : 0;
}

float BinaryReader::ReadFloat()
{
    const unsigned char* bytes = Take(4);
    return bytes ? FromLittleEndian32<float>(bytes) : 0.0f;
}

float BinaryReader::ReadFloatSnapped()
{
    float value = ReadFloat();
    // The bound is strict: 0.05 and -0.05 become 0, while 0.1f is kept.
    return std::fabs(value) < 0.1f ? 0.0f : value;
}

bool BinaryReader::ReadBool()
{
    return ReadByte() != 0;
}

std::string BinaryReader::ReadString()
{
    int length = ReadInt();
    // Converted to size_t, a negative length would become a huge count, so it is handled as an
    // overrun here.
    if (length < 0) {
        Overrun();
        return std::string();
    }
    const unsigned char* bytes = Take(std::size_t(length));
    if (!bytes)
        return std::string();
    const char* text = reinterpret_cast<const char*>(bytes);
    // The text ends at the first zero byte, but Take has already passed the full length: with
    // length 5 and "ab", zero, "cd", the result is "ab" and the next read starts after "cd".
    return std::string(text, strnlen(text, std::size_t(length)));
}

}  // namespace Core
