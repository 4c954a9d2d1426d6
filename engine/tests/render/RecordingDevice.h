/*
 * Stands in for the real renderer so that a test can run drawing code and then inspect what it
 * asked for. Construction puts the object into the global device pointer, and destruction puts the
 * former pointer back. The overridden calls append to public vectors, keep the latest value or
 * give a preset answer, without drawing. DrawQuadAltUV feeds the same list as DrawQuad. Each
 * vector keeps the order of its own calls, but the order between different vectors is not
 * recorded.
 */
#pragma once

#include "core/Color.h"
#include "core/Vector3.h"
#include "render/RenderDeviceImpl.h"
#include "render/Vertex.h"

#include <array>
#include <cstdint>
#include <vector>

// A render device without a window that records the 2D drawing calls and
// texture requests it gets, installed as Render::device for its lifetime.
class RecordingDevice : public Render::RenderDeviceImpl {
public:
    struct Quad {
        std::array<math::Vector3, 4> corners;  // bottom-left, bottom-right, top-left, top-right
        std::array<uint32_t, 4> colours;
        std::array<float, 8> uv;  // (u, v) of each corner in the same order
    };
    struct Line {
        math::Vector3 from, to;
    };

    // Recorders may be nested, but must then go in reverse order of creation, since each puts back
    // the pointer it found.
    RecordingDevice() : previous(Render::device) { Render::device = this; }
    ~RecordingDevice() override { Render::device = previous; }

    void DrawQuad(const math::Vector3* p0, const math::Vector3* p1, const math::Vector3* p2, const math::Vector3* p3,
                  uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, float u0, float v0, float u1, float v1,
                  float u2, float v2, float u3, float v3) override
    {
        // The corners are copied, so the caller's vectors need not outlive the call.
        quads.push_back(Quad{{*p0, *p1, *p2, *p3}, {c0, c1, c2, c3}, {u0, v0, u1, v1, u2, v2, u3, v3}});
    }
    void DrawQuadAltUV(const math::Vector3* p0, const math::Vector3* p1, const math::Vector3* p2,
                       const math::Vector3* p3, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, float uStart,
                       float uEnd, float vStart, float vEnd) override
    {
        // Spreads the two ranges over the corners: u from 0 to 1 and v from 0 to 0.5 gives (0, 0),
        // (1, 0), (0, 0.5), (1, 0.5).
        DrawQuad(p0, p1, p2, p3, c0, c1, c2, c3, uStart, vStart, uEnd, vStart, uStart, vEnd, uEnd, vEnd);
    }
    void DrawLine(const math::Vector3* from, const math::Vector3* to) override { lines.push_back(Line{*from, *to}); }
    void DrawQuadTwoUV(const void* vertices) override
    {
        const auto* v = static_cast<const Render::VertexTwoUV*>(vertices);
        // The pointer must lead to four vertices in a row, which are copied as one entry.
        twoTextureQuads.emplace_back(v, v + 4);
    }
    void SetCurrentColor(const Color& colour) override { currentColour = colour.ToARGB(); }
    uint32_t GetCurrentColorArgb() override { return currentColour; }
    void SetBlendMode(int mode) override { blendModes.push_back(mode); }
    void SetTexturing(bool enabled) override { texturing.push_back(enabled); }
    // The pointer is not owned and the record may outlive the texture, so it is fit for comparing
    // but not for following once the texture is gone.
    void Bind(Render::Texture* texture, int stage, int mode) override { binds.push_back(Bound{texture, stage, mode}); }
    void Upload(Render::Texture* texture) override { uploads.push_back(texture); }
    void ReleaseTexture(Render::Texture* texture) override { releases.push_back(texture); }
    bool NeedsPowerOfTwoTextures() override { return powerOfTwo; }
    void RegisterDynamicTexture(Render::Texture* texture) override { dynamicTextures.push_back(texture); }
    void UnregisterDynamicTexture(Render::Texture* texture) override { unregistered.push_back(texture); }
    int GetWidth() override { return 1024; }
    int GetHeight() override { return 768; }

    struct Bound {
        Render::Texture* texture;
        int stage;
        int mode;
    };

    uint32_t currentColour = 0xFFFFFFFFu;
    bool powerOfTwo = false;
    std::vector<Quad> quads;
    std::vector<Line> lines;
    std::vector<std::vector<Render::VertexTwoUV>> twoTextureQuads;
    std::vector<int> blendModes;
    std::vector<bool> texturing;
    std::vector<Bound> binds;
    std::vector<Render::Texture*> uploads, releases, dynamicTextures, unregistered;

private:
    Render::RenderDeviceInterface* previous;
};
