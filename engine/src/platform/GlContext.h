#pragma once

#include <memory>
#include <string>

namespace Platform {

class NativeWindow;

// An OpenGL 3.3 core context on a window, current on the calling thread
// while it lives. The GL layer (render/gl) calls GL through libepoxy and
// checks the version it gets.
class GlContext {
public:
    // Null (with the reason in error) when no core context can be had.
    static std::unique_ptr<GlContext> Create(NativeWindow& window, std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    void MakeCurrent();
    void SwapBuffers();
    void SetSwapInterval(int interval);

private:
    GlContext(NativeWindow& window, void* context);

    NativeWindow& window;
    void* context;
};

}  // namespace Platform
