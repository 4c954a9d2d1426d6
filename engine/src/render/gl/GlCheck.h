#pragma once

namespace Render::Gl {

// In debug and test builds, logs any pending GL error with the call that
// raised it and counts it; release builds skip the check.
#ifdef NDEBUG
inline void CheckGlError(const char*) {}
#else
void CheckGlError(const char* call);
#endif

// GL errors seen so far (always 0 in release builds).
unsigned GetGlErrorCount();

}  // namespace Render::Gl
