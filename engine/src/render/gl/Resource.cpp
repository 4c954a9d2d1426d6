/*
 * Manages the link between a resource and its device: Orphan frees the GL objects and clears the
 * pointer, after which a second Orphan or the destructor leaves the device alone.
 */
#include "render/gl/Resource.h"

#include "render/gl/GlDevice.h"

namespace Render::Gl {

Resource::Resource(Device& owner, Pool resourcePool, std::size_t bytes)
    : device(&owner), pool(resourcePool), videoBytes(bytes)
{
}

Resource::~Resource()
{
    if (device)
        device->Untrack(this);
}

void Resource::Orphan()
{
    if (!device)
        return;
    FreeGlObjects();
    device = nullptr;
}

}  // namespace Render::Gl
