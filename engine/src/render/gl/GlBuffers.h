#pragma once

#include "render/gl/Resource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Render::Gl {

// A GL buffer with a copy in main memory, so that a lock without discard
// sees the current contents; the locked range is sent to GL on unlock.
class Buffer : public Resource {
public:
    // size 0 locks from offset to the end.
    Result Lock(std::size_t offset, std::size_t size, void** data, std::uint32_t flags);
    Result Unlock();

    std::size_t GetLength() const { return shadow.size(); }
    std::uint32_t GetUsage() const { return usage; }
    unsigned GetGlName() const { return name; }

protected:
    Buffer(Device& device, std::size_t length, std::uint32_t usage, Pool pool);
    ~Buffer() override;
    void FreeGlObjects() override;

private:
    std::vector<std::uint8_t> shadow;
    std::uint32_t usage;
    unsigned name = 0;
    bool locked = false;
    bool readOnly = false;
    std::size_t lockOffset = 0, lockSize = 0;
};

class VertexBuffer : public Buffer {
public:
    std::uint32_t GetFvf() const { return fvf; }

private:
    friend class Device;
    VertexBuffer(Device& device, std::size_t length, std::uint32_t usage, std::uint32_t fvf, Pool pool)
        : Buffer(device, length, usage, pool), fvf(fvf)
    {
    }
    std::uint32_t fvf;
};

class IndexBuffer : public Buffer {
public:
    bool Is32Bit() const { return is32Bit; }

private:
    friend class Device;
    IndexBuffer(Device& device, std::size_t length, std::uint32_t usage, bool is32Bit, Pool pool)
        : Buffer(device, length, usage, pool), is32Bit(is32Bit)
    {
    }
    bool is32Bit;
};

}  // namespace Render::Gl
