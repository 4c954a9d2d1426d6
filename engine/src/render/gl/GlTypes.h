#pragma once

#include <cstdint>
#include <cstring>

// Types of the device layer that stands in for Direct3D 9 on OpenGL 3.3 core.
// Names and numeric values follow the Direct3D 9 ones the render device is
// written against (result codes, FVF bits, primitive types, present
// intervals), so that the device's own logic and log texts stay unchanged.
namespace Render::Gl {

// HRESULT-style result: 0 success, negative failure.
using Result = std::int32_t;

namespace Err {
constexpr Result Ok = 0;
constexpr Result OutOfVideoMemory = static_cast<Result>(0x8876017C);
constexpr Result NotFound = static_cast<Result>(0x88760866);
constexpr Result DeviceLost = static_cast<Result>(0x88760868);
constexpr Result DeviceNotReset = static_cast<Result>(0x88760869);
constexpr Result NotAvailable = static_cast<Result>(0x8876086A);
constexpr Result InvalidCall = static_cast<Result>(0x8876086C);
constexpr Result OutOfMemory = static_cast<Result>(0x8007000E);
constexpr Result Fail = static_cast<Result>(0x80004005);
}  // namespace Err

inline bool Failed(Result result) { return result < 0; }

enum class Format {
    Unknown,
    A8R8G8B8,  // bytes in memory: blue, green, red, alpha
    X8R8G8B8,  // as A8R8G8B8, the fourth byte unused (alpha reads 1)
    R5G6B5,
    A1R5G5B5,
    A4R4G4B4,
    A8,        // alpha only; colour reads 0
    L8,        // luminance; alpha reads 1
    A8L8,      // bytes: luminance, alpha
    Dxt1,
    Dxt3,
    Dxt5,
    D16,       // depth buffer
};

bool IsBlockCompressed(Format format);
// Bytes per pixel of an uncompressed format; 0 for block formats.
int BytesPerPixel(Format format);
// Bytes of one 4x4 block (8 or 16); 0 for uncompressed formats.
int BlockBytes(Format format);
// Bytes of one row of pixels (or of 4-pixel-high blocks) of the given width.
int RowPitch(Format format, int width);
// Number of rows (pixel rows, or block rows) of the given height.
int RowCount(Format format, int height);
const char* FormatName(Format format);  // "D3DFMT_A8R8G8B8", ...

enum class Pool { Default, Managed, SystemMem };

namespace Usage {
constexpr std::uint32_t RenderTarget = 0x1;
constexpr std::uint32_t DepthStencil = 0x2;
constexpr std::uint32_t WriteOnly = 0x8;
constexpr std::uint32_t SoftwareProcessing = 0x10;
constexpr std::uint32_t Dynamic = 0x200;
}  // namespace Usage

namespace Lock {
constexpr std::uint32_t ReadOnly = 0x10;
constexpr std::uint32_t Discard = 0x2000;
}  // namespace Lock

namespace Clear {
constexpr std::uint32_t Target = 0x1;
constexpr std::uint32_t ZBuffer = 0x2;
}  // namespace Clear

constexpr std::uint32_t kPresentIntervalOne = 0x1;
constexpr std::uint32_t kPresentIntervalImmediate = 0x80000000;

enum class PrimitiveType { PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4, TriangleStrip = 5, TriangleFan = 6 };

// Flexible vertex format bits.
namespace Fvf {
constexpr std::uint32_t PositionMask = 0x400E;
constexpr std::uint32_t Xyz = 0x002;
constexpr std::uint32_t Xyzb1 = 0x006;
constexpr std::uint32_t Xyzb5 = 0x00E;
constexpr std::uint32_t Normal = 0x010;
constexpr std::uint32_t Diffuse = 0x040;
constexpr std::uint32_t Specular = 0x080;
constexpr std::uint32_t TexCountMask = 0xF00;
constexpr std::uint32_t TexCountShift = 8;
constexpr std::uint32_t LastBetaUByte4 = 0x1000;
}  // namespace Fvf

enum class RenderState {
    ZEnable,
    ZWriteEnable,
    ZFunc,
    CullMode,
    Lighting,
    Ambient,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    AlphaTestEnable,
    AlphaRef,
    AlphaFunc,
    FogEnable,
    FogColor,
    FogTableMode,
    FogVertexMode,
    FogStart,  // float bits
    FogEnd,    // float bits
    FogDensity,  // float bits
    ColorWriteEnable,
    TextureFactor,
    ClipPlaneEnable,
    VertexBlend,
    IndexedVertexBlendEnable,
    Count
};

enum class Cull : std::uint32_t { None = 1, Cw = 2, Ccw = 3 };
enum class Cmp : std::uint32_t { Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class Blend : std::uint32_t {
    Zero = 1,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
};
enum class FogMode : std::uint32_t { None = 0, Exp = 1, Exp2 = 2, Linear = 3 };
enum class VertexBlendFlags : std::uint32_t { Disable = 0, Weights1 = 1, Weights2 = 2, Weights3 = 3 };

enum class StageState { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2, TexCoordIndex, TextureTransformFlags, Count };

enum class TextureOp : std::uint32_t {
    Disable = 1,
    SelectArg1 = 2,
    SelectArg2 = 3,
    Modulate = 4,
    Add = 7,
    Subtract = 10,
    BlendDiffuseAlpha = 12,
    BlendTextureAlpha = 13,
};

// Texture-stage argument: a source in the low bits, optional modifiers.
namespace Arg {
constexpr std::uint32_t SelectMask = 0xF;
constexpr std::uint32_t Diffuse = 0x0;
constexpr std::uint32_t Current = 0x1;
constexpr std::uint32_t Texture = 0x2;
constexpr std::uint32_t TFactor = 0x3;
constexpr std::uint32_t Complement = 0x10;
constexpr std::uint32_t AlphaReplicate = 0x20;
}  // namespace Arg

// Texture-coordinate index: the set number, or generated coordinates.
namespace TexCoord {
constexpr std::uint32_t IndexMask = 0xFFFF;
constexpr std::uint32_t CameraSpacePosition = 0x10000;
}  // namespace TexCoord

namespace TextureTransform {
constexpr std::uint32_t Disable = 0;
constexpr std::uint32_t Count2 = 2;
constexpr std::uint32_t Count4 = 4;
constexpr std::uint32_t Projected = 256;
}  // namespace TextureTransform

enum class SamplerState { AddressU, AddressV, AddressW, MagFilter, MinFilter, MipFilter, Count };
enum class Address : std::uint32_t { Wrap = 1, Mirror = 2, Clamp = 3 };
enum class Filter : std::uint32_t { None = 0, Point = 1, Linear = 2 };

// Transform slots: world, view, projection, the eight texture matrices and
// the indexed world matrices of vertex blending (WorldMatrix(i)).
enum class TransformState : std::uint32_t {
    View = 2,
    Projection = 3,
    Texture0 = 16,
    World = 256,
};
inline TransformState TextureTransformSlot(int stage) { return static_cast<TransformState>(16 + stage); }
inline TransformState WorldMatrix(int index) { return static_cast<TransformState>(256 + index); }

constexpr int kMaxTextureStages = 8;
constexpr int kMaxClipPlanes = 8;
constexpr int kMaxLights = 8;
constexpr int kMaxBlendMatrices = 48;

struct Viewport {
    int x = 0, y = 0;  // from the top-left corner of the surface
    int width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

struct LockedRect {
    int pitch = 0;
    void* bits = nullptr;
};

// A rectangle of surface pixels, left and top inclusive, right and bottom exclusive.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct DisplayMode {
    int width = 0, height = 0, refreshRate = 0;
    Format format = Format::X8R8G8B8;
};

struct PresentParameters {
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    Format backBufferFormat = Format::X8R8G8B8;
    int multiSampleType = 0;  // samples per pixel; 0 none
    std::uint32_t multiSampleQuality = 0;
    bool windowed = true;
    bool enableAutoDepthStencil = true;
    Format autoDepthStencilFormat = Format::D16;
    std::uint32_t presentationInterval = kPresentIntervalImmediate;
};

namespace DevCaps {
constexpr std::uint32_t HwTransformAndLight = 0x10000;
}
namespace TextureCaps {
constexpr std::uint32_t Pow2 = 0x2;
constexpr std::uint32_t CubeMap = 0x800;
constexpr std::uint32_t VolumeMap = 0x2000;
constexpr std::uint32_t NonPow2Conditional = 0x100;
}  // namespace TextureCaps
namespace Caps2 {
constexpr std::uint32_t DynamicTextures = 0x20000000;
}

struct Caps {
    std::uint32_t devCaps = 0;
    std::uint32_t textureCaps = 0;
    std::uint32_t caps2 = 0;
    std::uint32_t vertexShaderVersion = 0;  // 0xFFFE0000 + major * 256 + minor
    std::uint32_t pixelShaderVersion = 0;   // 0xFFFF0000 + major * 256 + minor
    int maxSimultaneousTextures = 0;
};

struct AdapterIdentifier {
    char driver[512] = {};
    char description[512] = {};
    std::uint32_t driverVersionHigh = 0;  // high word: first part, low word: second
    std::uint32_t driverVersionLow = 0;   // high word: third part, low word: fourth
};

struct ColorValue {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

enum class LightType : std::uint32_t { Point = 1, Spot = 2, Directional = 3 };

struct Light {
    LightType type = LightType::Directional;
    ColorValue diffuse, specular, ambient;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, 1.0f};
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f, attenuation1 = 0.0f, attenuation2 = 0.0f;
    float theta = 0.0f;  // inner cone angle, radians
    float phi = 0.0f;    // outer cone angle, radians
};

struct Material {
    ColorValue diffuse, ambient, specular, emissive;
    float power = 0.0f;
};

inline std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float BitsFloat(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace Render::Gl
