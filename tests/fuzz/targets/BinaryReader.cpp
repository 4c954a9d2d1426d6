// Reads driven by the input itself (each byte picks the next read) must never
// leave the buffer, and the position must stay inside it.
#include "FuzzTargets.h"

#include "core/files/BinaryReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

int FuzzBinaryReader(const uint8_t* data, std::size_t size)
{
    Core::BinaryReader reader(std::vector<unsigned char>(data, data + size));
    while (reader.BytesLeft() > 0) {
        switch (reader.ReadByte() % 6) {
        case 0: reader.ReadInt(); break;
        case 1: reader.ReadFloat(); break;
        case 2: reader.ReadFloatSnapped(); break;
        case 3: reader.ReadBool(); break;
        case 4: reader.ReadString(); break;
        default: break;
        }
        if (reader.GetPosition() > size)
            std::abort();
    }
    return 0;
}
