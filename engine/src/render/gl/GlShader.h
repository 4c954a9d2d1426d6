#pragma once

#include "render/gl/Resource.h"

#include <cstdint>
#include <string>
#include <vector>

// Programmable stages written in GLSL, where Direct3D 9 ran compiled HLSL.
//
// A stage's source is GLSL 3.30 whose entry point is main(); a "#version"
// line, when present, must be its first line. The device runs it in the
// conventions of the fixed pipeline it stands beside:
// - vertex inputs are named as the fixed pipeline's: aPosition (vec3),
//   aWeights (vec4), aIndices (vec4 of the byte bone indices), aNormal,
//   aDiffuse (vec4 colour), aTexCoord0 .. aTexCoord7 (vec2);
// - a vertex shader writes gl_Position in Direct3D's clip space (depth 0 to
//   1, pixel centres at whole coordinates); the device maps it onto GL's and
//   onto the surface drawn into. Outputs read by the fixed pixel stages are
//   vDiffuse (vec4), vTexCoord0 .. vTexCoord7 (vec4) and the fog factor
//   vFogFactor (float, as Direct3D's fog output: 1 no fog, 0 all fog
//   colour), which the fixed pixel stages blend with the fog colour while fog
//   is on and table fog is off. The device declares all of them: one the
//   stage does not write reads white, (0, 0, 0, 1) or 1 (no fog);
// - a pixel shader writes its colour to fragColor, which the device declares;
//   the alpha test applies to it as it would after a Direct3D pixel shader.
//
// Constants are uniforms. Each stage has its own file of four-float
// registers; a stage's uniforms take registers in the order of their names,
// each element of a float or vector one register, of a matrix one register
// per column, so that a row-order engine matrix set in four registers reads
// as its transpose (mul from the left gives the engine's v * M). Samplers
// take sampler stages, in the same order, from stage 0.
namespace Render::Gl {

enum class ShaderStage { Vertex, Pixel };

// Four-float registers of each stage's constant file.
constexpr int kShaderRegisters = 256;

// One uniform of a compiled stage and where it lives.
struct ShaderConstant {
    std::string name;   // as declared (arrays without "[0]")
    unsigned glType = 0;
    int elements = 1;   // array size the compiler kept
    int firstRegister = 0;  // register, or sampler stage for a sampler
    int registerCount = 0;  // registers spanned (0 for samplers)
    bool sampler = false;
};

using ShaderConstantTable = std::vector<ShaderConstant>;

// Compiles one stage, links it as the device draws with it and lists the
// constants it reads there; the GL context of a device must be current. A
// vertex stage's constants are those that feed its position or anything the
// fixed pixel stages read (fog factor included), and, when pixelSource is
// the game pixel stage of its program, anything that stage reads; a pixel
// stage's are those that reach its colour (pixelSource is not read). False
// with the compiler's or linker's messages in errors.
bool CompileShaderStage(ShaderStage stage, const std::string& source, const std::string& pixelSource,
                        ShaderConstantTable& constants, std::string& errors);

// A compiled stage (the stand-in for a vertex or pixel shader object).
class Shader : public Resource {
public:
    ShaderStage GetStage() const { return stage; }
    unsigned GetGlName() const { return name; }
    const ShaderConstantTable& GetConstants() const { return constants; }
    const ShaderConstant* FindConstant(const std::string& constantName) const;
    // Unique among the shaders of the process (GL names are reused).
    std::uint32_t GetSerial() const { return serial; }

private:
    friend class Device;
    Shader(Device& device, ShaderStage stage, unsigned name, ShaderConstantTable constants);
    ~Shader() override;
    void FreeGlObjects() override;

    ShaderStage stage;
    unsigned name;
    ShaderConstantTable constants;
    std::uint32_t serial;
};

// The GLSL text the device compiles for a stage's source (the entry point
// renamed, the device's declarations added).
std::string WrapShaderSource(ShaderStage stage, const std::string& source);
// Compiles one GL shader object; 0 with the messages in errors.
unsigned CompileGlShader(unsigned type, const std::string& text, std::string& errors);
// The entry points that call a wrapped stage's main and apply the device's
// conventions after it: the vertex epilogue maps gl_Position, the pixel
// epilogue runs the alpha test of the given Cmp (0: none).
std::string VertexEpilogueSource();
std::string PixelEpilogueSource(int alphaFunc);
// Binds the vertex input names to the device's attribute locations; call
// before linking.
void BindVertexInputs(unsigned program);

}  // namespace Render::Gl
