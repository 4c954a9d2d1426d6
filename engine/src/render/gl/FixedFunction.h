#pragma once

#include "render/gl/GlTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

// The fixed-function pipeline of Direct3D 9 emulated with generated GLSL:
// the draw-time state (vertex format, lighting, vertex blending, texture
// stages with their combine operations, alpha test, fog, user clip planes)
// is reduced to a key, and each distinct key gets one program, compiled on
// first use and kept.
namespace Render::Gl {

class Shader;

enum class TextureKind : std::uint8_t { None = 0, Plain = 1, Cube = 2, Volume = 3 };

struct StageKey {
    std::uint8_t colorOp = 0;
    std::uint8_t colorArg1 = 0;
    std::uint8_t colorArg2 = 0;
    std::uint8_t alphaOp = 0;
    std::uint8_t alphaArg1 = 0;
    std::uint8_t alphaArg2 = 0;
    TextureKind texture = TextureKind::None;
    std::uint8_t coordSet = 0;         // texture-coordinate set of the vertex
    std::uint8_t cameraSpaceCoords = 0;  // generated from the camera-space position
    std::uint8_t transformCount = 0;   // texture matrix applied to this many components (0: none)
    std::uint8_t projected = 0;        // divide by the last transformed component
    std::uint8_t padding = 0;
};

// Everything that changes the generated code. Zero-initialised and compared
// bytewise, so unused fields must stay zero. A program of the game's own
// stages (their shaders' serials, 0 for none) takes only the other stage from
// the fixed pipeline.
struct PipelineKey {
    std::uint32_t vertexShader = 0;
    std::uint32_t pixelShader = 0;
    std::uint32_t fvf = 0;
    std::uint8_t lighting = 0;
    std::uint8_t lightTypes[kMaxLights] = {};  // LightType per enabled light, 0 for none
    std::uint8_t blendMatrices = 0;  // vertex blending over this many matrices (0: off)
    std::uint8_t indexedBlend = 0;
    std::uint8_t fogTableMode = 0;   // per-pixel fog (FogMode), 0 none
    std::uint8_t fogVertexMode = 0;  // per-vertex fog (FogMode), 0 none; beside a game vertex stage, its fog factor
    std::uint8_t alphaFunc = 0;      // Cmp of the alpha test, 0 when off
    std::uint8_t clipPlaneMask = 0;
    std::uint8_t stageCount = 0;
    std::uint8_t padding[4] = {};
    StageKey stages[kMaxTextureStages] = {};

    bool operator==(const PipelineKey& other) const;
};
static_assert(std::has_unique_object_representations_v<PipelineKey>, "the key is compared bytewise: no padding");

struct PipelineKeyHash {
    std::size_t operator()(const PipelineKey& key) const;
};

// A uniform of a game shader fed from a constant register file.
struct ConstantBinding {
    int location = -1;
    unsigned glType = 0;
    int elements = 1;
    int firstRegister = 0;
    bool pixelFile = false;  // the pixel stage's registers, else the vertex stage's
};

// A linked program of one key, with the locations of its uniforms (-1 where
// the program does not use one) and the version of each uniform group it
// holds, so that unchanged values are not sent again.
struct Program {
    enum Group {
        Transforms,
        Viewport,
        Constants,
        Fog,
        Lights,
        ClipPlanes,
        TextureMatrices,
        VertexConstants,
        PixelConstants,
        GroupCount
    };

    unsigned name = 0;
    int worldViewProj = -1, worldView = -1, world = -1, view = -1, projection = -1, worlds = -1;
    int normalMatrix = -1;
    int pixelOffset = -1;
    int textureFactor = -1, alphaRef = -1;
    int fogColor = -1, fogParams = -1;
    int clipPlanes = -1;
    int textureMatrices = -1;
    int ambient = -1;
    int materialDiffuse = -1, materialAmbient = -1, materialEmissive = -1;
    int lightDiffuse = -1, lightAmbient = -1, lightPosition = -1, lightDirection = -1;
    int lightAttenuation = -1, lightSpot = -1;
    std::vector<ConstantBinding> constants;  // of the game's shaders
    std::uint64_t versions[GroupCount] = {};
};

std::string BuildVertexShader(const PipelineKey& key);
std::string BuildFragmentShader(const PipelineKey& key);

class ProgramCache {
public:
    ProgramCache() = default;
    ~ProgramCache();
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    // The program of the key, with the game's shaders the key names (null
    // for a fixed-pipeline stage); null when it cannot be built (logged once).
    Program* Get(const PipelineKey& key, const Shader* vertexShader = nullptr, const Shader* pixelShader = nullptr);
    // Drops the programs linked with the shader of this serial.
    void Forget(std::uint32_t shaderSerial);
    std::size_t Size() const { return programs.size(); }

private:
    std::unordered_map<PipelineKey, std::unique_ptr<Program>, PipelineKeyHash> programs;
};

}  // namespace Render::Gl
