/*
 * Keeps a buffer's bytes both in main memory and in a GL buffer, and carries changes from the
 * first to the second. Lock hands out a pointer into the main memory copy and Unlock uploads the
 * locked range, so GL sees nothing of a write until Unlock. One lock can be open at a time.
 */
#include "render/gl/GlBuffers.h"

#include "render/gl/GlCheck.h"
#include "render/gl/GlDevice.h"

#include <epoxy/gl.h>

namespace Render::Gl {

namespace {
GLenum UsageHint(std::uint32_t usage) { return (usage & Usage::Dynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW; }
}  // namespace

Buffer::Buffer(Device& owner, std::size_t length, std::uint32_t bufferUsage, Pool pool)
    : Resource(owner, pool, length), shadow(length), usage(bufferUsage)
{
    glGenBuffers(1, &name);
    // The copy-write target is not part of the vertex array's state, so uploads leave the index
    // buffer binding alone.
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(length), shadow.data(),
                 UsageHint(usage));
    CheckGlError("glBufferData");
}

Buffer::~Buffer()
{
    if (!device)
        return;
    // ForgetBuffer compares GL names, so it must run before FreeGlObjects sets the name to 0.
    device->ForgetBuffer(*this);
    FreeGlObjects();
}

void Buffer::FreeGlObjects()
{
    glDeleteBuffers(1, &name);
    name = 0;
}

Result Buffer::Lock(std::size_t offset, std::size_t size, void** data, std::uint32_t flags)
{
    if (!device || locked || offset > shadow.size())
        return Err::InvalidCall;
    // A range past the end is cut to it: offset 60 and size 10 in a 64-byte buffer lock 4 bytes.
    if (size == 0 || offset + size > shadow.size())
        size = shadow.size() - offset;
    locked = true;
    readOnly = (flags & Lock::ReadOnly) != 0;
    lockOffset = offset;
    lockSize = size;
    *data = shadow.data() + offset;
    return Err::Ok;
}

Result Buffer::Unlock()
{
    if (!locked)
        return Err::InvalidCall;
    locked = false;
    if (!device || readOnly || lockSize == 0)
        return Err::Ok;
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    if (lockOffset == 0 && lockSize == shadow.size()) {
        // A whole rewrite gets fresh storage, so that draws still reading
        // the old contents do not hold it up.
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(lockSize), shadow.data(),
                     UsageHint(usage));
    } else {
        glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(lockOffset), static_cast<GLsizeiptr>(lockSize),
                        shadow.data() + lockOffset);
    }
    CheckGlError("glBufferSubData");
    return Err::Ok;
}

}  // namespace Render::Gl
