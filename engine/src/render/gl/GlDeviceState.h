#pragma once

// Inside of the GL device, shared by its source files only.

#include "render/gl/GlDevice.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Render::Gl {

struct Device::State {
    std::uint32_t render[static_cast<int>(RenderState::Count)] = {};
    std::uint32_t stage[kMaxTextureStages][static_cast<int>(StageState::Count)] = {};
    std::uint32_t sampler[kMaxTextureStages][static_cast<int>(SamplerState::Count)] = {};
    Texture* textures[kMaxTextureStages] = {};

    math::Matrix4 worlds[kMaxBlendMatrices];
    math::Matrix4 view;
    math::Matrix4 projection;
    math::Matrix4 textureMatrices[kMaxTextureStages];
    Viewport viewport;
    float clipPlanes[kMaxClipPlanes][4] = {};
    Light lights[kMaxLights];
    bool lightEnabled[kMaxLights] = {};
    Material material;
    Shader* vertexShader = nullptr;
    Shader* pixelShader = nullptr;
    float vertexConstants[kShaderRegisters][4] = {};
    float pixelConstants[kShaderRegisters][4] = {};

    std::uint32_t fvf = 0;
    VertexBuffer* stream = nullptr;
    std::size_t streamOffset = 0;
    int streamStride = 0;
    IndexBuffer* indices = nullptr;
    Surface* renderTarget = nullptr;
    Surface* depthStencil = nullptr;

    // Version of each uniform group; programs hold the version they last got.
    std::uint64_t versions[Program::GroupCount] = {};
    std::uint64_t versionCounter = 0;
    bool keyDirty = true;
    bool fixedDirty = true;
    bool framebufferDirty = true;
    bool samplerDirty[kMaxTextureStages] = {};
    Program* program = nullptr;
    int activeStages = 0;  // texture stages the program uses

    std::uint32_t Render(RenderState s) const { return render[static_cast<int>(s)]; }
    void Bump(Program::Group group) { versions[group] = ++versionCounter; }
};

struct Device::GlObjects {
    unsigned vao = 0;
    unsigned drawFramebuffer = 0;
    unsigned readFramebuffer = 0;
    unsigned resolveFramebuffer = 0;
    unsigned resolveRenderbuffer = 0;  // single-sample copy of a multisampled back buffer
    unsigned samplers[kMaxTextureStages] = {};
    unsigned streamBuffer = 0;       // vertices drawn from memory
    unsigned streamIndexBuffer = 0;  // and the indices of gathered triangles

    // Triangles drawn from memory that wait to go to GL as one draw: their
    // vertices in the layout of the current FVF, and the indices of their
    // triangles, kept from one batch to the next. The batch is drawn under
    // the world matrix it opened with; triangles drawn after the world
    // matrix moved have their positions moved into that world.
    struct Batch {
        math::Matrix4 world;
        std::vector<std::uint8_t> vertices;
        std::vector<std::uint16_t> indices;
        std::size_t vertexBytes = 0;
        std::size_t indexCount = 0;
        int vertexCount = 0;
        int stride = 0;
    } batch;
    int scratchUnit = 0;  // texture unit for uploads and reads, never used by drawing
    // The fence of the last frame presented, waited for at the next present.
    GLsync presentedFrame = nullptr;

    // What GL currently has, to skip repeated calls.
    struct Cache {
        unsigned boundTextures[kMaxTextureStages] = {};
        unsigned currentProgram = 0;
        unsigned attribBuffer = 0;
        std::size_t attribOffset = 0;
        std::uint32_t attribFvf = 0;
        int attribStride = -1;
    } cache;
};

// Vertex layout of a flexible vertex format (offsets in bytes; -1 absent).
struct VertexLayout {
    int stride = 0;
    int weights = 0;
    int weightsOffset = -1;
    int indicesOffset = -1;
    int normalOffset = -1;
    int diffuseOffset = -1;
    int texCoordSets = 0;
    int texCoordOffset = -1;
};

VertexLayout LayoutOf(std::uint32_t fvf);

}  // namespace Render::Gl
