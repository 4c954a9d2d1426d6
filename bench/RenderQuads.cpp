// Textured, alpha-blended 32 x 32 quads a frame (1,000 and 10,000): through
// the render device's vertex-buffer path (one indexed vertex buffer written,
// uploaded and drawn per frame), through its per-quad path (one DrawQuad a
// quad, as sprites, chips, text and panels draw), and a minimal raw OpenGL
// program that does the same work with one buffer and one draw call. All
// draw into an offscreen 1024 x 768 surface, clear it first and wait for the
// drawing to finish. The CPU time of the benchmark's thread is reported
// beside the wall time ("main_cpu_ms" a frame), and the GL draw calls a
// frame ("draws") of the device's paths.

#include "OffscreenDevice.h"
#include "platform/GlContext.h"
#include "platform/NativeWindow.h"
#include "render/RenderDeviceImpl.h"
#include "render/Texture.h"
#include "render/VertexBuffer.h"
#include "render/gl/GlDevice.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures the cost of drawing the same moving quads in three ways, one benchmark function for
// each. They share QuadPosition for the layout and Picture for the texels, so the figures differ
// by drawing path and not by workload. Each function sets up its surface and texture first,
// creates a FrameCounters just before the timed loop, and draws one frame per iteration. Report
// follows the loop, because it divides the totals by the finished iteration count.
constexpr int kSize = 32;
constexpr int kWidth = 1024, kHeight = 768;

// Where quad i lies in a frame: spread over the screen, moving a little
// every frame so that the vertices must be written again.
void QuadPosition(int i, int frame, float& x, float& y)
{
    // The remainder keeps the whole quad inside the surface: x stays in 0 to 991 and y in 0 to
    // 735. Quad 27 at frame 0 has 999 % 992 = 7 and 1431 % 736 = 695.
    x = static_cast<float>((i * 37 + frame) % (kWidth - kSize));
    y = static_cast<float>((i * 53 + frame * 2) % (kHeight - kSize));
}

// A 32 x 32 picture with an alpha ramp, bottom row first.
std::vector<std::uint8_t> Picture()
{
    std::vector<std::uint8_t> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            std::uint8_t* p = &pixels[(y * kSize + x) * 4];
            // The factors suit a side of 32 and still fit a byte: the colour ramps end at 31 * 8 =
            // 248 and alpha at 64 + 31 * 6 = 250. The bytes are in blue, green, red, alpha order,
            // which RawGl states as GL_BGRA when it uploads them.
            p[0] = static_cast<std::uint8_t>(x * 8);
            p[1] = static_cast<std::uint8_t>(y * 8);
            p[2] = 200;
            p[3] = static_cast<std::uint8_t>(64 + x * 6);
        }
    return pixels;
}

// The clock covers just the calling thread, so two readings can be subtracted only when both are
// taken on the same thread. Work done by driver threads is not in it.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Per frame: the thread's CPU time and, for the device, its draw calls.
class FrameCounters {
public:
    // Takes both starting values at construction, so anything done earlier, such as texture
    // upload, stays out of the figures. Draws() reads device, which must therefore remain declared
    // before drawsStart: members are initialised in declaration order.
    explicit FrameCounters(const Render::RenderDeviceImpl* device = nullptr)
        : device(device), cpuStart(ThreadCpuSeconds()), drawsStart(Draws())
    {
    }
    void Report(benchmark::State& state, int quads) const
    {
        const double frames = double(state.iterations());
        state.counters["main_cpu_ms"] = benchmark::Counter((ThreadCpuSeconds() - cpuStart) * 1000.0 / frames);
        // Without a device there is no draw count to read, so the counter is left out instead of
        // being shown as zero.
        if (device)
            state.counters["draws"] = benchmark::Counter(double(Draws() - drawsStart) / frames);
        state.SetItemsProcessed(state.iterations() * quads);
    }

private:
    std::uint64_t Draws() const { return device ? device->GetGlDevice()->GetDrawCallCount() : 0; }
    const Render::RenderDeviceImpl* device;
    double cpuStart;
    std::uint64_t drawsStart;
};

class PictureTexture : public Render::Texture {
public:
    // The pixels member is filled before the body runs, so Load has its 32 * 32 * 4 = 4096 bytes
    // ready. The image fields describe that same layout and must change with it.
    PictureTexture() : pixels(Picture())
    {
        image.width = image.height = kSize;
        image.bytesPerPixel = 4;
        image.pixelType = 1;
        image.hasAlpha = true;
        Load(std::string());
    }
    // Ignores the file name and copies the generated picture into the shared pixel buffer,
    // replacing what was at its start.
    void Load(const std::string&) override { std::memcpy(Render::SharedPixelBuffer(), pixels.data(), pixels.size()); }

private:
    std::vector<std::uint8_t> pixels;
};

void DevicePath(benchmark::State& state)
{
    const int kQuads = static_cast<int>(state.range(0));
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    {
        PictureTexture texture;
        texture.Upload(true);
        VertexBufferIndexed buffer;
        buffer.InitQuads(kQuads);
        const Color colour = Color::FromRGBA(255, 255, 255, 220);
        int frame = 0;
        FrameCounters counters(&offscreen.device);
        for (auto _ : state) {
            offscreen.BeginFrame();
            texture.Bind(0, 0);
            // The vertices are rewritten every frame, inside the measured time, as in the other
            // two paths.
            for (int i = 0; i < kQuads; ++i) {
                float x, y;
                QuadPosition(i, frame, x, y);
                buffer.SetQuadRect(i, x, y, kSize, kSize, colour);
            }
            buffer.Upload(0);
            buffer.Draw(0);
            offscreen.EndFrame();
            ++frame;
        }
        counters.Report(state, kQuads);
        texture.Release();
    }
}

// One DrawQuad a quad with the texture bound once: the path of sprites,
// chips, text and panels.
void PerQuadPath(benchmark::State& state)
{
    const int kQuads = static_cast<int>(state.range(0));
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    {
        PictureTexture texture;
        texture.Upload(true);
        const std::uint32_t colour = Color::FromRGBA(255, 255, 255, 220).ToARGB();
        int frame = 0;
        FrameCounters counters(&offscreen.device);
        for (auto _ : state) {
            offscreen.BeginFrame();
            texture.Bind(0, 0);
            for (int i = 0; i < kQuads; ++i) {
                float x, y;
                QuadPosition(i, frame, x, y);
                // The corners go row by row, and the texture coordinates passed below follow the
                // same order: (0,0), (1,0), (0,1), (1,1).
                const math::Vector3 corners[4] = {
                    {x, y, 0.0f}, {x + kSize, y, 0.0f}, {x, y + kSize, 0.0f}, {x + kSize, y + kSize, 0.0f}};
                offscreen.device.DrawQuad(&corners[0], &corners[1], &corners[2], &corners[3], colour, colour, colour,
                                          colour, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
            }
            offscreen.EndFrame();
            ++frame;
        }
        counters.Report(state, kQuads);
        texture.Release();
    }
}

// Maps pixels to clip space with scale = 2 / size: x = 512 on a width of 1024 gives 512 * 2 / 1024
// - 1 = 0, the centre.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 coords;
uniform vec2 scale;
out vec4 vColour;
out vec2 vCoords;
void main()
{
    vColour = colour;
    vCoords = coords;
    gl_Position = vec4(position.xy * scale - 1.0, 0.0, 1.0);
}
)";

// The picture uniform is never set, so it keeps its default of 0 and samples texture unit 0, where
// RawGl binds its texture.
const char* kFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vCoords;
uniform sampler2D picture;
out vec4 result;
void main()
{
    result = vColour * texture(picture, vCoords);
}
)";

unsigned Compile(GLenum type, const char* source)
{
    const unsigned shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The attribute pointers in RawGl rely on this layout: position at byte 0, colour at 12,
// coordinates at 16, 24 bytes in all.
struct RawVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

void RawGl(benchmark::State& state)
{
    const int kQuads = static_cast<int>(state.range(0));
    std::string error;
    auto window = Platform::NativeWindow::Create("bench", kWidth, kHeight, error);
    // The context is created from the window and declared after it, so it is destroyed first.
    auto context = window ? Platform::GlContext::Create(*window, error) : nullptr;
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    context->MakeCurrent();
    unsigned program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
    glLinkProgram(program);
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "scale"), 2.0f / kWidth, 2.0f / kHeight);

    unsigned framebuffer, colourBuffer, texture, vao, buffers[2];
    glGenRenderbuffers(1, &colourBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
    glViewport(0, 0, kWidth, kHeight);

    const std::vector<std::uint8_t> pixels = Picture();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Level 0 is the only one supplied; the limit and the filter without mipmaps let the texture
    // be sampled with it alone.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    glGenVertexArrays(1, &vao);
    // The vertex array must be bound before the buffers are set up, since it records the element
    // buffer binding and the attribute pointers.
    glBindVertexArray(vao);
    glGenBuffers(2, buffers);
    // Indices are 16 bits wide, which allows at most 16384 quads; 10,000 quads end at index 39999.
    std::vector<std::uint16_t> indices(kQuads * 6);
    for (int q = 0; q < kQuads; ++q) {
        // Two triangles sharing the edge between corners 1 and 2, wound the same way. Quad 2
        // becomes 8, 9, 10, 9, 11, 10.
        const std::uint16_t pattern[6] = {0, 1, 2, 1, 3, 2};
        for (int k = 0; k < 6; ++k)
            indices[q * 6 + k] = static_cast<std::uint16_t>(4 * q + pattern[k]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 2, indices.data(), GL_STATIC_DRAW);
    // This buffer stays bound from here on: the attribute pointers capture it and the per-frame
    // glBufferData writes to it.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RawVertex), nullptr);
    // GL_BGRA as the size reads the packed 0xAARRGGBB colour from little-endian memory, and it
    // requires normalised unsigned bytes. The alpha 0xDC arrives as 220 / 255, about 0.86.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RawVertex), reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), reinterpret_cast<void*>(16));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    std::vector<RawVertex> vertices(kQuads * 4);
    const std::uint32_t colour = 0xDCFFFFFF;
    int frame = 0;
    FrameCounters counters;
    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < kQuads; ++i) {
            float x, y;
            QuadPosition(i, frame, x, y);
            RawVertex* q = &vertices[i * 4];
            q[0] = {x, y, 0, colour, 0, 0};
            q[1] = {x + kSize, y, 0, colour, 1, 0};
            q[2] = {x, y + kSize, 0, colour, 0, 1};
            q[3] = {x + kSize, y + kSize, 0, colour, 1, 1};
        }
        // Respecifies the whole store each frame, 960,000 bytes for 10,000 quads.
        glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(RawVertex), vertices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
        // Waits for the drawing, so that its cost falls within this iteration.
        glFinish();
        ++frame;
    }
    counters.Report(state, kQuads);
    // The GL objects are deleted while the context is still current; it goes only when the
    // function returns.
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &texture);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colourBuffer);
    glDeleteProgram(program);
}

}  // namespace

// Real time: the drawing runs on the rasteriser's threads while this one waits.
BENCHMARK(DevicePath)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(3.0))->UseRealTime();
BENCHMARK(PerQuadPath)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(3.0))->UseRealTime();
// An argument above 16384 would wrap the 16-bit indices built in RawGl.
BENCHMARK(RawGl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(3.0))->UseRealTime();

QUILLAR_BENCHMARK_MAIN()
