#pragma once

#include "render/gl/GlTypes.h"

#include <cstddef>

namespace Render::Gl {

class Device;

// Base of every object a Device hands out. The creator owns it and ends it
// with Release. Default-pool objects must all be released before the device
// can be reset (the rule Direct3D 9 has, so that the render device's loss
// handling is tested here too). Objects still held when the device goes lose
// their GL objects and do nothing more; releasing them stays safe.
class Resource {
public:
    virtual ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    void Release() { delete this; }
    Pool GetPool() const { return pool; }
    // Bytes this object holds in (simulated) video memory.
    std::size_t GetVideoBytes() const { return videoBytes; }
    // False once the device is gone.
    bool IsAlive() const { return device != nullptr; }
    // Frees the GL objects and forgets the device (the device is going).
    void Orphan();

protected:
    Resource(Device& device, Pool pool, std::size_t videoBytes);
    // Frees the GL objects; called once, by the destructor of the derived
    // class while alive, or by Orphan.
    virtual void FreeGlObjects() {}

    Device* device;

private:
    Pool pool;
    std::size_t videoBytes;
};

// Deleter for holding resources in smart pointers.
struct ReleaseResource {
    void operator()(Resource* resource) const { resource->Release(); }
};

}  // namespace Render::Gl
