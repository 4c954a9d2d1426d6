#pragma once

#include <memory>
#include <string>

namespace Platform {

class NativeWindow;

// An OpenGL 3.3 core context on a window, current on the calling thread
// while it lives. GL functions are reached through libepoxy.
class GlContext {
public:
    // Null (with the reason in error) when no 3.3 core context can be had.
    static std::unique_ptr<GlContext> Create(NativeWindow& window, std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    void MakeCurrent();
    void SwapBuffers();
    void SetSwapInterval(int interval);

    std::string Renderer() const;  // "vendor, renderer, version"

private:
    GlContext(NativeWindow& window, void* context);

    NativeWindow& window;
    void* context;
};

}  // namespace Platform
