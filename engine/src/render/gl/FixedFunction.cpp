/*
 * Turns a pipeline key into GLSL text, compiles and links it, and keeps the resulting program.
 * ProgramCache::Get looks the key up and on a miss calls LinkProgram, which takes each stage
 * either from a game shader plus its epilogue or from BuildVertexShader and BuildFragmentShader.
 * The Write helpers append to one stream and share GLSL local names such as clip, viewPosition,
 * worldPosition and current, so their call order decides whether the text compiles. After linking,
 * uniform locations are read by name, so a uniform renamed in the text must also be renamed in the
 * lookups. The GL calls need a current context.
 */
#include "render/gl/FixedFunction.h"

#include "core/Log.h"
#include "render/gl/GlShader.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

namespace Render::Gl {

namespace {

// Vertex attribute locations, shared with the device's attribute set-up.
constexpr int kTexCoordLocation = 5;

int TexCoordSets(std::uint32_t fvf) { return static_cast<int>((fvf & Fvf::TexCountMask) >> Fvf::TexCountShift); }

// Tells whether the stage's operations can read its texel. An alpha operation of Disable ignores
// its arguments, so a texture argument there does not count, while colour arguments count whatever
// the operation. When this is false, WriteStages writes a constant white texel instead of a
// texture fetch.
bool StageSamples(const StageKey& stage)
{
    auto usesTexture = [](std::uint8_t arg) { return (arg & Arg::SelectMask) == Arg::Texture; };
    const bool colour = stage.colorOp == static_cast<std::uint8_t>(TextureOp::BlendTextureAlpha) ||
                        usesTexture(stage.colorArg1) || usesTexture(stage.colorArg2);
    const bool alpha = stage.alphaOp != static_cast<std::uint8_t>(TextureOp::Disable) &&
                       (stage.alphaOp == static_cast<std::uint8_t>(TextureOp::BlendTextureAlpha) ||
                        usesTexture(stage.alphaArg1) || usesTexture(stage.alphaArg2));
    return colour || alpha;
}

// Covers the uses of viewPosition in the unblended path: lighting, per-vertex fog and camera-space
// coordinates. BuildVertexShader declares the variable only when this returns true, so a new use
// must be added here or the generated text names an undeclared variable. The blended path declares
// it regardless.
bool NeedsViewPosition(const PipelineKey& key)
{
    if (key.lighting || key.fogVertexMode)
        return true;
    for (int i = 0; i < key.stageCount; ++i)
        if (key.stages[i].cameraSpaceCoords)
            return true;
    return false;
}

// Inputs are declared only for what the key says the vertices carry, but their locations are
// fixed, so a missing normal or colour does not move the others. Texture set i sits at location 5
// + i, for example set 2 at 7.
void WriteVertexInputs(std::ostringstream& s, const PipelineKey& key)
{
    s << "layout(location = 0) in vec3 aPosition;\n";
    if (key.blendMatrices) {
        s << "layout(location = 1) in vec4 aWeights;\n";
        if (key.indexedBlend)
            s << "layout(location = 2) in vec4 aIndices;\n";
    }
    if (key.fvf & Fvf::Normal)
        s << "layout(location = 3) in vec3 aNormal;\n";
    if (key.fvf & Fvf::Diffuse)
        s << "layout(location = 4) in vec4 aDiffuse;\n";
    for (int i = 0; i < TexCoordSets(key.fvf); ++i)
        s << "layout(location = " << kTexCoordLocation + i << ") in vec2 aTexCoord" << i << ";\n";
}

// Blended vertices need the separate world, view and projection matrices because the position is
// summed in world space first; otherwise the combined matrices are enough. The light arrays have a
// literal size of 8, so the loop over kMaxLights in WriteLighting relies on that constant being at
// most 8.
void WriteVertexUniforms(std::ostringstream& s, const PipelineKey& key)
{
    if (key.blendMatrices)
        s << "uniform mat4 uWorlds[" << kMaxBlendMatrices << "];\nuniform mat4 uView;\nuniform mat4 uProjection;\n";
    else
        s << "uniform mat4 uWorldViewProj;\nuniform mat4 uWorldView;\nuniform mat4 uWorld;\n";
    s << "uniform vec4 uPixelOffset;\n";
    if (key.clipPlaneMask)
        s << "uniform vec4 uClipPlanes[" << kMaxClipPlanes << "];\n";
    s << "uniform mat4 uTextureMatrices[" << kMaxTextureStages << "];\n";
    if (key.lighting) {
        s << "uniform mat3 uNormalMatrix;\nuniform vec4 uAmbient;\n"
             "uniform vec4 uMaterialDiffuse;\nuniform vec4 uMaterialAmbient;\nuniform vec4 uMaterialEmissive;\n"
             "uniform vec4 uLightDiffuse[8];\nuniform vec4 uLightAmbient[8];\n"
             "uniform vec4 uLightPosition[8];\nuniform vec4 uLightDirection[8];\n"
             "uniform vec4 uLightAttenuation[8];\nuniform vec4 uLightSpot[8];\n";
    }
    if (key.fogVertexMode)
        s << "uniform vec4 uFogParams;\n";
}

// World-space position (and normal) of the vertex, blended when vertex
// blending is on: the last weight is one minus the sum of the others.
void WriteBlending(std::ostringstream& s, const PipelineKey& key)
{
    const bool normal = (key.fvf & Fvf::Normal) != 0;
    s << "    vec4 worldPosition = vec4(0.0);\n";
    if (normal)
        s << "    vec3 worldNormal = vec3(0.0);\n";
    s << "    float weightSum = 0.0;\n";
    // With three matrices the weights are aWeights[0], aWeights[1] and 1.0 - weightSum; weights
    // 0.5 and 0.3 leave 0.2 for the last. With one matrix the sum is still zero, so that matrix
    // gets the full weight and no vertex weight is read.
    for (int i = 0; i < key.blendMatrices; ++i) {
        const bool last = i == key.blendMatrices - 1;
        const std::string weight = last ? "(1.0 - weightSum)" : "aWeights[" + std::to_string(i) + "]";
        const std::string matrix =
            key.indexedBlend ? "uWorlds[int(aIndices[" + std::to_string(i) + "])]" : "uWorlds[" + std::to_string(i) + "]";
        s << "    worldPosition += " << weight << " * (" << matrix << " * position);\n";
        if (normal)
            s << "    worldNormal += " << weight << " * (mat3(" << matrix << ") * aNormal);\n";
        if (!last)
            s << "    weightSum += aWeights[" << i << "];\n";
    }
    s << "    vec4 viewPosition = uView * worldPosition;\n"
         "    vec4 clip = uProjection * viewPosition;\n";
}

// Writes per-vertex lighting in camera space, so light positions and directions must be supplied
// in that space too. It reads viewPosition, and worldNormal when blending, which must already be
// written. The vertex colour, if present, replaces the material's diffuse colour and also supplies
// the resulting alpha.
void WriteLighting(std::ostringstream& s, const PipelineKey& key)
{
    const bool diffuseFromVertex = (key.fvf & Fvf::Diffuse) != 0;
    s << "    vec4 diffuseSource = " << (diffuseFromVertex ? "aDiffuse" : "uMaterialDiffuse") << ";\n";
    // Without a vertex normal a zero vector is used: every dot product becomes 0, so lights add no
    // diffuse part, but their ambient part still counts.
    if (!(key.fvf & Fvf::Normal))
        s << "    vec3 normal = vec3(0.0);\n";
    else if (key.blendMatrices)
        s << "    vec3 normal = mat3(uView) * worldNormal;\n";
    else
        s << "    vec3 normal = uNormalMatrix * aNormal;\n";
    s << "    vec3 lightDiffuse = vec3(0.0);\n    vec3 lightAmbient = vec3(0.0);\n";
    for (int i = 0; i < kMaxLights; ++i) {
        const int type = key.lightTypes[i];
        // Empty slots are skipped without renumbering, so light i keeps index i in the uniform
        // arrays even when there are gaps before it.
        if (!type)
            continue;
        const std::string n = std::to_string(i);
        // Each light gets its own GLSL block, so that names such as toLight and attenuation can be
        // declared again for the next one.
        s << "    {\n";
        if (type == static_cast<int>(LightType::Directional)) {
            s << "        vec3 toLight = -normalize(uLightDirection[" << n << "].xyz);\n"
                 "        float attenuation = 1.0;\n";
        } else {
            // The attenuation vector holds the constant, linear and quadratic factors in x, y, z
            // and the range in w. With (1, 0, 0.01, 100) a vertex at distance 10 gets 1 / (1 + 0 +
            // 1) = 0.5, and one beyond 100 gets 0. The 1e-6 floors prevent a division by zero when
            // the vertex lies on the light or all factors are zero.
            s << "        vec3 toLight = uLightPosition[" << n << "].xyz - viewPosition.xyz;\n"
                 "        float distance = length(toLight);\n"
                 "        toLight /= max(distance, 1e-6);\n"
                 "        vec4 a = uLightAttenuation[" << n << "];\n"
                 "        float attenuation = distance > a.w ? 0.0 : "
                 "1.0 / max(a.x + a.y * distance + a.z * distance * distance, 1e-6);\n";
            // spot.x and spot.y are cosines, so the inner cone has the larger value. With x = 0.9,
            // y = 0.7 and exponent z = 1, a rho of 0.8 gives (0.8 - 0.7) / 0.2 = 0.5; above 0.9
            // the light is full, and at 0.7 or below it is gone.
            if (type == static_cast<int>(LightType::Spot)) {
                s << "        vec4 spot = uLightSpot[" << n << "];\n"
                     "        float rho = dot(-toLight, normalize(uLightDirection[" << n << "].xyz));\n"
                     "        float cone = rho > spot.x ? 1.0 : (rho <= spot.y ? 0.0 : "
                     "pow(clamp((rho - spot.y) / max(spot.x - spot.y, 1e-6), 0.0, 1.0), spot.z));\n"
                     "        attenuation *= cone;\n";
            }
        }
        s << "        lightDiffuse += uLightDiffuse[" << n << "].rgb * max(dot(normal, toLight), 0.0) * attenuation;\n"
             "        lightAmbient += uLightAmbient[" << n << "].rgb * attenuation;\n"
             "    }\n";
    }
    s << "    vDiffuse = clamp(vec4(uMaterialEmissive.rgb + uMaterialAmbient.rgb * (uAmbient.rgb + lightAmbient)"
         " + diffuseSource.rgb * lightDiffuse, diffuseSource.a), 0.0, 1.0);\n";
}

// Returns a GLSL expression for the share of the unfogged colour that remains: 1 is clear, 0 is
// full fog. Modes other than Exp and Exp2 are linear between uFogParams.x and y: with 10 and 110,
// depth 60 gives (110 - 60) / 100 = 0.5. The value can leave 0..1, so callers clamp it. The depth
// text may be inserted twice and should be a plain variable name.
std::string FogFactor(int mode, const std::string& depth)
{
    switch (static_cast<FogMode>(mode)) {
    case FogMode::Exp:
        return "exp(-" + depth + " * uFogParams.z)";
    case FogMode::Exp2:
        return "exp(-(" + depth + " * uFogParams.z) * (" + depth + " * uFogParams.z))";
    default:
        return "(uFogParams.y - " + depth + ") / (uFogParams.y - uFogParams.x)";
    }
}

// Two-component coordinates are widened to (u, v, 1, 0). The 1 in third place makes the third
// column of the texture matrix act as a translation, and the 0 keeps the fourth column out.
void WriteTexCoords(std::ostringstream& s, const PipelineKey& key)
{
    for (int i = 0; i < key.stageCount; ++i) {
        const StageKey& stage = key.stages[i];
        if (stage.texture == TextureKind::None)
            continue;
        const std::string n = std::to_string(i);
        if (stage.cameraSpaceCoords)
            s << "    vec4 coords" << n << " = vec4(viewPosition.xyz, 1.0);\n";
        else if (stage.coordSet < TexCoordSets(key.fvf))
            s << "    vec4 coords" << n << " = vec4(aTexCoord" << int(stage.coordSet) << ", 1.0, 0.0);\n";
        // A stage whose coordinate set the vertices lack reads the first set,
        // so that a second picture bound over a one-set quad (the alpha
        // picture of a combined texture) lies where the first one does.
        else if (TexCoordSets(key.fvf) > 0)
            s << "    vec4 coords" << n << " = vec4(aTexCoord0, 1.0, 0.0);\n";
        else
            s << "    vec4 coords" << n << " = vec4(0.0, 0.0, 1.0, 0.0);\n";
        // The whole matrix is applied whatever the count. The count matters later, when
        // SampleExpression picks the component to divide by.
        if (stage.transformCount)
            s << "    coords" << n << " = uTextureMatrices[" << n << "] * coords" << n << ";\n";
        s << "    vTexCoord" << n << " = coords" << n << ";\n";
    }
}

// Called with "out" for the vertex stage and "in" for the fragment stage, so that both declare the
// same names and types from one key. Table fog takes precedence over vertex fog, the same order
// WriteFog uses.
void WriteVaryings(std::ostringstream& s, const PipelineKey& key, const char* direction)
{
    s << direction << " vec4 vDiffuse;\n";
    for (int i = 0; i < key.stageCount; ++i)
        if (key.stages[i].texture != TextureKind::None)
            s << direction << " vec4 vTexCoord" << i << ";\n";
    if (key.fogTableMode)
        s << direction << " float vFogDepth;\n";
    else if (key.fogVertexMode)
        s << direction << " float vFogFactor;\n";
}

// Builds the argument from the inside out: source, alpha replication, component selection,
// complement. Texture with both modifiers on stage 1 gives (1.0 - (texel1.aaaa).rgb) for colour.
// Replication must come before the selection, as it needs all four components. Selectors not
// listed read the running result.
std::string StageArgument(std::uint8_t arg, int stage, bool alpha)
{
    std::string value;
    switch (arg & Arg::SelectMask) {
    case Arg::Diffuse: value = "vDiffuse"; break;
    case Arg::Texture: value = "texel" + std::to_string(stage); break;
    case Arg::TFactor: value = "uTextureFactor"; break;
    default: value = "current"; break;
    }
    if (arg & Arg::AlphaReplicate)
        value += ".aaaa";
    value = "(" + value + ")";
    value += alpha ? ".a" : ".rgb";
    if (arg & Arg::Complement)
        value = "(1.0 - " + value + ")";
    return value;
}

// The blend operations put a1 second in mix, so an alpha of 1 yields a1 and 0 yields a2: a1 = 0.8,
// a2 = 0.2 and alpha 0.25 give 0.35. Disable and operations not listed pass the running value
// through. Results carry no outer parentheses, so they fit as constructor arguments but not inside
// a larger product.
std::string StageOperation(std::uint8_t op, const std::string& a1, const std::string& a2, int stage, bool alpha)
{
    const std::string texelAlpha = "texel" + std::to_string(stage) + ".a";
    switch (static_cast<TextureOp>(op)) {
    case TextureOp::SelectArg1: return a1;
    case TextureOp::SelectArg2: return a2;
    case TextureOp::Modulate: return a1 + " * " + a2;
    case TextureOp::Add: return a1 + " + " + a2;
    case TextureOp::Subtract: return a1 + " - " + a2;
    case TextureOp::BlendDiffuseAlpha: return "mix(" + a2 + ", " + a1 + ", vDiffuse.a)";
    case TextureOp::BlendTextureAlpha: return "mix(" + a2 + ", " + a1 + ", " + texelAlpha + ")";
    default: return alpha ? "current.a" : "current.rgb";
    }
}

std::string SamplerType(TextureKind kind)
{
    switch (kind) {
    case TextureKind::Cube: return "samplerCube";
    case TextureKind::Volume: return "sampler3D";
    default: return "sampler2D";
    }
}

// Expects a stage that has a texture, since the default case builds a 2D fetch. Cube lookups
// ignore the projected flag because they take a direction.
std::string SampleExpression(const StageKey& stage, int n)
{
    const std::string sampler = "uTexture" + std::to_string(n);
    const std::string coords = "vTexCoord" + std::to_string(n);
    switch (stage.texture) {
    case TextureKind::Cube:
        return "texture(" + sampler + ", " + coords + ".xyz)";
    case TextureKind::Volume:
        return stage.projected ? "texture(" + sampler + ", " + coords + ".xyz / " + coords + ".w)"
                               : "texture(" + sampler + ", " + coords + ".xyz)";
    default:
        break;
    }
    if (!stage.projected)
        return "texture(" + sampler + ", " + coords + ".xy)";
    // A three-component transform divides by z, others by w. For count 3, coordinates (2, 1, 4)
    // sample at (0.5, 0.25).
    const char* last = stage.transformCount == 3 ? ".z" : ".w";
    return "texture(" + sampler + ", " + coords + ".xy / " + coords + last + ")";
}

void WriteStages(std::ostringstream& s, const PipelineKey& key)
{
    // The running result starts as the vertex colour, so stage 0 sees it under both Current and
    // Diffuse, and a key with no stages outputs it unchanged.
    s << "    vec4 current = vDiffuse;\n";
    for (int i = 0; i < key.stageCount; ++i) {
        const StageKey& stage = key.stages[i];
        const std::string n = std::to_string(i);
        // A stage without a texture reads white, as the fixed pipeline does.
        if (stage.texture != TextureKind::None && StageSamples(stage))
            s << "    vec4 texel" << n << " = " << SampleExpression(stage, i) << ";\n";
        else
            s << "    vec4 texel" << n << " = vec4(1.0);\n";
        // Colour and alpha are both built from the running value of the previous stage and
        // assigned together, so the alpha half never sees this stage's new colour. The clamp after
        // each stage matters too: 0.2 - 0.5 goes on as 0, not as -0.3, to the next stage.
        const std::string colour = StageOperation(stage.colorOp, StageArgument(stage.colorArg1, i, false),
                                                  StageArgument(stage.colorArg2, i, false), i, false);
        const std::string alpha = StageOperation(stage.alphaOp, StageArgument(stage.alphaArg1, i, true),
                                                 StageArgument(stage.alphaArg2, i, true), i, true);
        s << "    current = clamp(vec4(" << colour << ", " << alpha << "), 0.0, 1.0);\n";
    }
}

// Has two special results that WriteAlphaTest tells apart: null means no pixel passes, and an
// empty string means no test is needed.
const char* CompareOperator(int func)
{
    switch (static_cast<Cmp>(func)) {
    case Cmp::Never: return nullptr;
    case Cmp::Less: return "<";
    case Cmp::Equal: return "==";
    case Cmp::LessEqual: return "<=";
    case Cmp::Greater: return ">";
    case Cmp::NotEqual: return "!=";
    case Cmp::GreaterEqual: return ">=";
    default: return "";
    }
}

// Alpha is rounded to the 0..255 scale before comparing, so uAlphaRef must be on that scale. Alpha
// 0.5 becomes floor(127.5 + 0.5) = 128 and passes GreaterEqual 128. The rounding keeps Equal and
// NotEqual from depending on tiny interpolation errors.
void WriteAlphaTest(std::ostringstream& s, const PipelineKey& key)
{
    if (!key.alphaFunc)
        return;
    const char* op = CompareOperator(key.alphaFunc);
    if (!op)
        s << "    discard;\n";
    else if (*op)
        s << "    if (!(floor(current.a * 255.0 + 0.5) " << op << " uAlphaRef)) discard;\n";
}

void WriteFog(std::ostringstream& s, const PipelineKey& key)
{
    if (key.fogTableMode)
        s << "    float fog = clamp(" << FogFactor(key.fogTableMode, "vFogDepth") << ", 0.0, 1.0);\n";
    else if (key.fogVertexMode)
        s << "    float fog = clamp(vFogFactor, 0.0, 1.0);\n";
    else
        return;
    // Only the colour is mixed, so alpha leaves the shader as the stages and the alpha test saw
    // it.
    s << "    current.rgb = mix(uFogColor.rgb, current.rgb, fog);\n";
}

// GL returns -1 for a name the linked program does not use, and that is the normal case for most
// keys, since the text declares only what the key needs. Array names without an index give the
// location of element 0.
void FindLocations(Program& p)
{
    auto at = [&](const char* name) { return glGetUniformLocation(p.name, name); };
    p.worldViewProj = at("uWorldViewProj");
    p.worldView = at("uWorldView");
    p.world = at("uWorld");
    p.view = at("uView");
    p.projection = at("uProjection");
    p.worlds = at("uWorlds");
    p.normalMatrix = at("uNormalMatrix");
    p.pixelOffset = at("uPixelOffset");
    p.textureFactor = at("uTextureFactor");
    p.alphaRef = at("uAlphaRef");
    p.fogColor = at("uFogColor");
    p.fogParams = at("uFogParams");
    p.clipPlanes = at("uClipPlanes");
    p.textureMatrices = at("uTextureMatrices");
    p.ambient = at("uAmbient");
    p.materialDiffuse = at("uMaterialDiffuse");
    p.materialAmbient = at("uMaterialAmbient");
    p.materialEmissive = at("uMaterialEmissive");
    p.lightDiffuse = at("uLightDiffuse");
    p.lightAmbient = at("uLightAmbient");
    p.lightPosition = at("uLightPosition");
    p.lightDirection = at("uLightDirection");
    p.lightAttenuation = at("uLightAttenuation");
    p.lightSpot = at("uLightSpot");
}

// The uniforms of the game's shaders and the register files they read.
void BindConstants(Program& program, const Shader* vertexShader, const Shader* pixelShader)
{
    GLint count = 0;
    glGetProgramiv(program.name, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program.name, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        std::string text = name;
        // GL reports an array uniform as name[0], while constants are looked up by the bare name,
        // so the index is cut off.
        const std::size_t bracket = text.find('[');
        if (bracket != std::string::npos)
            text.erase(bracket);
        // The vertex shader is asked first, so a name found in both shaders is fed from the vertex
        // register file. Uniforms known to neither shader, such as those of a generated stage, are
        // skipped.
        const ShaderConstant* constant = vertexShader ? vertexShader->FindConstant(text) : nullptr;
        const bool pixelFile = !constant;
        if (!constant && pixelShader)
            constant = pixelShader->FindConstant(text);
        if (!constant)
            continue;
        const int location = glGetUniformLocation(program.name, text.c_str());
        // A sampler's texture unit is its register number. It never changes, so it is set once
        // here and gets no binding; this needs the program to be current already.
        if (constant->sampler) {
            glUniform1i(location, constant->firstRegister);
            continue;
        }
        // The linker may keep fewer elements than the shader declares, so the smaller count is
        // stored: 4 declared and 2 active give 2, and an upload stays inside the uniform.
        program.constants.push_back(
            ConstantBinding{location, type, std::min(size, constant->elements), constant->firstRegister, pixelFile});
    }
}

// The shader objects of each stage: the game's stage with its epilogue, or
// the fixed pipeline's generated stage. The made objects are returned for deletion.
bool AttachStages(unsigned program, const PipelineKey& key, const Shader* vertexShader, const Shader* pixelShader,
                  std::vector<unsigned>& made)
{
    std::string errors;
    // Only objects compiled here go into made. The game shaders' own objects are attached
    // separately and left out of it, so the caller's clean-up does not delete them.
    auto attach = [&](unsigned type, const std::string& text) {
        const unsigned shader = CompileGlShader(type, text, errors);
        if (!shader) {
            Core::LogError("GL shader compile failed: " + errors);
            return false;
        }
        made.push_back(shader);
        glAttachShader(program, shader);
        return true;
    };
    if (vertexShader)
        glAttachShader(program, vertexShader->GetGlName());
    if (pixelShader)
        glAttachShader(program, pixelShader->GetGlName());
    // A game stage consists of two shader objects, the shader itself and its epilogue, which GL
    // links into one stage. If the vertex part fails, the fragment part is not compiled; whatever
    // was made before the failure is still in the list.
    return (vertexShader ? attach(GL_VERTEX_SHADER, VertexEpilogueSource())
                         : attach(GL_VERTEX_SHADER, BuildVertexShader(key))) &&
           (pixelShader ? attach(GL_FRAGMENT_SHADER, PixelEpilogueSource(key.alphaFunc))
                        : attach(GL_FRAGMENT_SHADER, BuildFragmentShader(key)));
}

std::unique_ptr<Program> LinkProgram(const PipelineKey& key, const Shader* vertexShader, const Shader* pixelShader)
{
    auto program = std::make_unique<Program>();
    program->name = glCreateProgram();
    std::vector<unsigned> made;
    const bool attached = AttachStages(program->name, key, vertexShader, pixelShader, made);
    if (attached) {
        // Attribute bindings take effect only at the next link, so they have to come before it.
        BindVertexInputs(program->name);
        glLinkProgram(program->name);
    }
    // Runs on success and failure alike. GL only marks an attached shader for deletion and frees
    // it once the program goes, so the linked program is not harmed.
    for (unsigned shader : made)
        glDeleteShader(shader);
    GLint ok = 0;
    if (attached)
        glGetProgramiv(program->name, GL_LINK_STATUS, &ok);
    // ok is still 0 when attaching failed, so both failures delete the program here. The link log
    // is fetched only after a link attempt, as compile errors were logged already.
    if (!ok) {
        if (attached) {
            char log[2048] = {};
            glGetProgramInfoLog(program->name, sizeof log, nullptr, log);
            Core::LogError(std::string("GL program link failed: ") + log);
        }
        glDeleteProgram(program->name);
        return nullptr;
    }
    FindLocations(*program);
    // glUniform1i writes to the current program, so this must precede the sampler set-up below and
    // BindConstants. The new program stays current afterwards, which means a cache miss changes GL
    // state.
    glUseProgram(program->name);
    for (int i = 0; i < kMaxTextureStages; ++i) {
        const int location = glGetUniformLocation(program->name, ("uTexture" + std::to_string(i)).c_str());
        if (location >= 0)
            glUniform1i(location, i);
    }
    BindConstants(*program, vertexShader, pixelShader);
    return program;
}

}  // namespace

// Bytes left nonzero in an unused field make two equal states differ, which costs a second program
// for the same code.
bool PipelineKey::operator==(const PipelineKey& other) const
{
    return std::memcmp(this, &other, sizeof(PipelineKey)) == 0;
}

// FNV-1a over the same bytes that operator== compares, so equal keys hash alike. The unsigned
// multiplication wraps by design.
std::size_t PipelineKeyHash::operator()(const PipelineKey& key) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
    std::size_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < sizeof(PipelineKey); ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

std::string BuildVertexShader(const PipelineKey& key)
{
    std::ostringstream s;
    s << "#version 330 core\n";
    WriteVertexInputs(s, key);
    WriteVertexUniforms(s, key);
    WriteVaryings(s, key, "out");
    if (key.clipPlaneMask)
        s << "out float gl_ClipDistance[" << kMaxClipPlanes << "];\n";
    s << "void main()\n{\n    vec4 position = vec4(aPosition, 1.0);\n";
    // Both branches must leave clip defined. Blending also leaves worldPosition and viewPosition
    // behind; the other branch declares each only if a later part reads it.
    if (key.blendMatrices) {
        WriteBlending(s, key);
    } else {
        s << "    vec4 clip = uWorldViewProj * position;\n";
        if (NeedsViewPosition(key))
            s << "    vec4 viewPosition = uWorldView * position;\n";
        if (key.clipPlaneMask)
            s << "    vec4 worldPosition = uWorld * position;\n";
    }
    // Only planes in the mask get a distance: mask 5 writes elements 0 and 2. The rest stay
    // unwritten, so the device must not enable clipping for them.
    for (int i = 0; i < kMaxClipPlanes; ++i)
        if (key.clipPlaneMask & (1 << i))
            s << "    gl_ClipDistance[" << i << "] = dot(uClipPlanes[" << i << "], worldPosition);\n";
    if (key.lighting)
        WriteLighting(s, key);
    else
        s << "    vDiffuse = " << ((key.fvf & Fvf::Diffuse) ? "aDiffuse" : "vec4(1.0)") << ";\n";
    WriteTexCoords(s, key);
    if (key.fogTableMode) {
        // Eye depth under a perspective projection, device depth otherwise.
        s << "    vFogDepth = uPixelOffset.z > 0.5 ? clip.w : clip.z / clip.w;\n";
    } else if (key.fogVertexMode) {
        // The absolute value makes the fog independent of whether the camera looks along positive
        // or negative z.
        s << "    float fogDepth = abs(viewPosition.z);\n"
          << "    vFogFactor = clamp(" << FogFactor(key.fogVertexMode, "fogDepth") << ", 0.0, 1.0);\n";
    }
    // Direct3D samples pixel centres at whole coordinates: shift by half a
    // pixel right and down. uPixelOffset.w is -1 for top-down surfaces (flip
    // y) and +1 for the window's framebuffer. Depth 0..1 maps to -1..1.
    s << "    gl_Position = vec4(clip.x + clip.w * uPixelOffset.x, uPixelOffset.w * clip.y + clip.w * uPixelOffset.y,"
         " 2.0 * clip.z - clip.w, clip.w);\n}\n";
    return s.str();
}

std::string BuildFragmentShader(const PipelineKey& key)
{
    std::ostringstream s;
    s << "#version 330 core\n";
    WriteVaryings(s, key, "in");
    for (int i = 0; i < key.stageCount; ++i)
        if (key.stages[i].texture != TextureKind::None)
            s << "uniform " << SamplerType(key.stages[i].texture) << " uTexture" << i << ";\n";
    s << "uniform vec4 uTextureFactor;\nuniform float uAlphaRef;\nuniform vec4 uFogColor;\nuniform vec4 uFogParams;\n"
         "out vec4 fragColor;\nvoid main()\n{\n";
    WriteStages(s, key);
    WriteAlphaTest(s, key);
    WriteFog(s, key);
    s << "    fragColor = current;\n}\n";
    return s.str();
}

// Program has no destructor that frees its GL name, so it is deleted by hand here and in Forget.
// The GL context must still be current at this point.
ProgramCache::~ProgramCache()
{
    for (auto& entry : programs)
        if (entry.second)
            glDeleteProgram(entry.second->name);
}

// Only the key is looked up, so the shaders passed must be those whose serials it holds. The cache
// owns the result; the pointer survives later insertions, because the map stores unique_ptrs, and
// ends with Forget or the cache.
Program* ProgramCache::Get(const PipelineKey& key, const Shader* vertexShader, const Shader* pixelShader)
{
    auto found = programs.find(key);
    if (found != programs.end())
        return found->second.get();
    // A null result is stored as well, so a key that failed to build is not compiled again on each
    // draw.
    auto inserted = programs.emplace(key, LinkProgram(key, vertexShader, pixelShader));
    return inserted.first->second.get();
}

// A key matches if either stage has the serial. Serial 0 stands for a fixed-pipeline stage, so
// passing 0 would drop every program with at least one such stage.
void ProgramCache::Forget(std::uint32_t shaderSerial)
{
    for (auto entry = programs.begin(); entry != programs.end();) {
        if (entry->first.vertexShader != shaderSerial && entry->first.pixelShader != shaderSerial) {
            ++entry;
            continue;
        }
        if (entry->second)
            glDeleteProgram(entry->second->name);
        // erase returns the next entry, so the loop advances by itself only for entries it keeps.
        entry = programs.erase(entry);
    }
}

}  // namespace Render::Gl
