/*
 * Drains GL's pending errors in debug builds, logging each with the name of the call just made and
 * adding it to the count that GetGlErrorCount reports.
 */
#include "render/gl/GlCheck.h"

#include "core/Log.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace Render::Gl {

namespace {
unsigned errorCount = 0;
}

#ifndef NDEBUG
void CheckGlError(const char* call)
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        ++errorCount;
        char text[96];
        std::snprintf(text, sizeof text, "GL error 0x%04X after %s", error, call);
        Core::LogError(text);
    }
}
#endif

unsigned GetGlErrorCount()
{
    return errorCount;
}

}  // namespace Render::Gl
