#include "render/gl/GlShader.h"

#include "render/gl/GlCheck.h"
#include "render/gl/GlDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <set>
#include <sstream>

namespace Render::Gl {

namespace {

// Attribute locations of the vertex inputs, as the fixed pipeline's vertex
// set-up feeds them.
constexpr const char* kInputNames[] = {"aPosition", "aWeights", "aIndices", "aNormal", "aDiffuse"};
constexpr int kTexCoordLocation = 5;

std::atomic<std::uint32_t> nextSerial{1};

// Registers one element of a uniform of this GL type spans (a matrix one per
// column); 0 for a type the register files cannot feed.
int RegistersPerElement(unsigned type)
{
    switch (type) {
    case GL_FLOAT:
    case GL_FLOAT_VEC2:
    case GL_FLOAT_VEC3:
    case GL_FLOAT_VEC4:
    case GL_INT:
    case GL_BOOL:
        return 1;
    case GL_FLOAT_MAT2:
        return 2;
    case GL_FLOAT_MAT3:
        return 3;
    case GL_FLOAT_MAT4:
        return 4;
    default:
        return 0;
    }
}

bool IsSampler(unsigned type)
{
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_3D || type == GL_SAMPLER_CUBE;
}

std::string ProgramLog(unsigned program)
{
    char log[4096] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    return log;
}

// The uniforms of a linked program with their types and kept sizes, names
// without "[0]", sorted by name; the device's own uniforms left out.
ShaderConstantTable ActiveUniforms(unsigned program, const std::set<std::string>& deviceNames)
{
    ShaderConstantTable table;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        std::string text = name;
        const std::size_t bracket = text.find('[');
        if (bracket != std::string::npos)
            text.erase(bracket);
        if (deviceNames.count(text) || text.compare(0, 3, "gl_") == 0)
            continue;
        ShaderConstant constant;
        constant.name = text;
        constant.glType = type;
        constant.elements = size;
        table.push_back(constant);
    }
    std::sort(table.begin(), table.end(),
              [](const ShaderConstant& a, const ShaderConstant& b) { return a.name < b.name; });
    return table;
}

// Gives each constant its registers (or sampler stage) in name order; false
// when the stage needs more registers than a file has, or a type it cannot feed.
bool AssignRegisters(ShaderConstantTable& table, std::string& errors)
{
    int nextRegister = 0, nextSampler = 0;
    for (ShaderConstant& constant : table) {
        if (IsSampler(constant.glType)) {
            constant.sampler = true;
            constant.firstRegister = nextSampler;
            nextSampler += constant.elements;
            continue;
        }
        const int perElement = RegistersPerElement(constant.glType);
        if (perElement == 0) {
            errors = "uniform \"" + constant.name + "\" has a type the constant registers cannot hold";
            return false;
        }
        constant.firstRegister = nextRegister;
        constant.registerCount = perElement * constant.elements;
        nextRegister += constant.registerCount;
    }
    if (nextRegister > kShaderRegisters) {
        errors = "the constants need " + std::to_string(nextRegister) + " registers, more than " +
                 std::to_string(kShaderRegisters);
        return false;
    }
    return true;
}

// Links the compiled shader objects into a throw-away program and lists the
// constants it keeps active.
bool LinkAndList(std::initializer_list<unsigned> shaders, ShaderConstantTable& table, std::string& errors)
{
    const unsigned program = glCreateProgram();
    for (unsigned shader : shaders)
        glAttachShader(program, shader);
    BindVertexInputs(program);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked)
        table = ActiveUniforms(program, {"uPixelOffset", "uAlphaRef"});
    else
        errors = ProgramLog(program);
    glDeleteProgram(program);
    return linked != 0;
}

// What the fixed pixel stages can read of a game vertex stage, all of it at
// once: a vertex constant counts when it feeds any of these.
std::string FixedPixelReadsSource()
{
    std::ostringstream s;
    s << "#version 330 core\nin vec4 vDiffuse;\nin float vFogFactor;\nout vec4 fragColor;\n";
    for (int i = 0; i < kMaxTextureStages; ++i)
        s << "in vec4 vTexCoord" << i << ";\n";
    s << "void main()\n{\n    fragColor = vDiffuse + vec4(vFogFactor)";
    for (int i = 0; i < kMaxTextureStages; ++i)
        s << " + vTexCoord" << i;
    s << ";\n}\n";
    return s.str();
}

bool Listed(const ShaderConstantTable& table, const std::string& name)
{
    return std::any_of(table.begin(), table.end(), [&](const ShaderConstant& c) { return c.name == name; });
}

// Adds the vertex stage's constants that feed only what its program's own
// pixel stage reads: those the two stages linked together keep beyond the
// pixel stage's own (a name both stages declare is the pixel stage's unless
// the table has it already). A pixel stage that does not compile or link
// with it adds none (the program then draws without it, or not at all).
void AddConstantsReadByPixelStage(unsigned vertex, unsigned vertexEpilogue, const std::string& pixelSource,
                                  ShaderConstantTable& table)
{
    std::string ignored;
    const unsigned pixel = CompileGlShader(GL_FRAGMENT_SHADER, WrapShaderSource(ShaderStage::Pixel, pixelSource), ignored);
    const unsigned pixelEpilogue = pixel ? CompileGlShader(GL_FRAGMENT_SHADER, PixelEpilogueSource(0), ignored) : 0;
    ShaderConstantTable pixelOwn, pair;
    if (pixelEpilogue && LinkAndList({pixel, pixelEpilogue}, pixelOwn, ignored) &&
        LinkAndList({vertex, vertexEpilogue, pixel, pixelEpilogue}, pair, ignored)) {
        for (const ShaderConstant& constant : pair)
            if (!Listed(pixelOwn, constant.name) && !Listed(table, constant.name))
                table.push_back(constant);
        std::sort(table.begin(), table.end(),
                  [](const ShaderConstant& a, const ShaderConstant& b) { return a.name < b.name; });
    }
    glDeleteShader(pixel);
    glDeleteShader(pixelEpilogue);
}

// Links the stage as the device draws with it (GlShader.h) and reads its
// constants.
bool ProbeStage(ShaderStage stage, unsigned shader, const std::string& pixelSource, ShaderConstantTable& table,
                std::string& errors)
{
    const bool vertex = stage == ShaderStage::Vertex;
    const unsigned epilogue = CompileGlShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER,
                                              vertex ? VertexEpilogueSource() : PixelEpilogueSource(0), errors);
    if (!epilogue)
        return false;
    bool ok = false;
    if (vertex) {
        const unsigned fixedPixel = CompileGlShader(GL_FRAGMENT_SHADER, FixedPixelReadsSource(), errors);
        ok = fixedPixel && LinkAndList({shader, epilogue, fixedPixel}, table, errors);
        glDeleteShader(fixedPixel);
        if (ok && !pixelSource.empty())
            AddConstantsReadByPixelStage(shader, epilogue, pixelSource, table);
    } else {
        ok = LinkAndList({shader, epilogue}, table, errors);
    }
    glDeleteShader(epilogue);
    return ok && AssignRegisters(table, errors);
}

}  // namespace

std::string WrapShaderSource(ShaderStage stage, const std::string& source)
{
    std::string version = "#version 330 core\n";
    std::string body = source;
    int firstLine = 1;
    const std::size_t start = source.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && source.compare(start, 8, "#version") == 0) {
        const std::size_t end = source.find('\n', start);
        version = source.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
        body = end == std::string::npos ? std::string() : source.substr(end + 1);
        firstLine = 1 + static_cast<int>(std::count(source.begin(), source.begin() + static_cast<long>(start), '\n')) + 1;
    }
    std::ostringstream s;
    s << version;
    if (stage == ShaderStage::Pixel)
        s << "out vec4 fragColor;\n";
    s << "#define main UserMain\n#line " << firstLine << "\n" << body << "\n";
    return s.str();
}

std::string VertexEpilogueSource()
{
    // Direct3D's clip space: depth 0..1 and pixel centres at whole
    // coordinates. uPixelOffset is shared with the fixed pipeline's programs.
    // The outputs the fixed pixel stages read are declared here too, so that
    // they always exist, and start as white, no fog and (0, 0, 0, 1) for
    // whichever the stage does not write.
    std::ostringstream s;
    s << "#version 330 core\nvoid UserMain();\nuniform vec4 uPixelOffset;\nout vec4 vDiffuse;\nout float vFogFactor;\n";
    for (int i = 0; i < kMaxTextureStages; ++i)
        s << "out vec4 vTexCoord" << i << ";\n";
    s << "void main()\n{\n    vDiffuse = vec4(1.0);\n    vFogFactor = 1.0;\n";
    for (int i = 0; i < kMaxTextureStages; ++i)
        s << "    vTexCoord" << i << " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    s << "    UserMain();\n    vec4 clip = gl_Position;\n"
         "    gl_Position = vec4(clip.x + clip.w * uPixelOffset.x, uPixelOffset.w * clip.y + clip.w * uPixelOffset.y,"
         " 2.0 * clip.z - clip.w, clip.w);\n}\n";
    return s.str();
}

std::string PixelEpilogueSource(int alphaFunc)
{
    static const char* const operators[] = {nullptr, "<", "==", "<=", ">", "!=", ">=", ""};
    std::ostringstream s;
    s << "#version 330 core\nvoid UserMain();\nout vec4 fragColor;\nuniform float uAlphaRef;\n"
         "void main()\n{\n    UserMain();\n";
    if (alphaFunc >= 1 && alphaFunc <= 8) {
        const char* op = operators[alphaFunc - 1];
        if (!op)
            s << "    discard;\n";
        else if (*op)
            s << "    if (!(floor(fragColor.a * 255.0 + 0.5) " << op << " uAlphaRef)) discard;\n";
    }
    s << "}\n";
    return s.str();
}

void BindVertexInputs(unsigned program)
{
    for (int location = 0; location < 5; ++location)
        glBindAttribLocation(program, static_cast<GLuint>(location), kInputNames[location]);
    for (int set = 0; set < 8; ++set)
        glBindAttribLocation(program, static_cast<GLuint>(kTexCoordLocation + set),
                             ("aTexCoord" + std::to_string(set)).c_str());
}

unsigned CompileGlShader(unsigned type, const std::string& text, std::string& errors)
{
    const unsigned shader = glCreateShader(type);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    char log[4096] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    errors = log;
    glDeleteShader(shader);
    return 0;
}

bool CompileShaderStage(ShaderStage stage, const std::string& source, const std::string& pixelSource,
                        ShaderConstantTable& constants, std::string& errors)
{
    const unsigned type = stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
    const unsigned shader = CompileGlShader(type, WrapShaderSource(stage, source), errors);
    if (!shader)
        return false;
    const bool ok = ProbeStage(stage, shader, pixelSource, constants, errors);
    glDeleteShader(shader);
    CheckGlError("shader compile");
    return ok;
}

Shader::Shader(Device& owner, ShaderStage shaderStage, unsigned glName, ShaderConstantTable table)
    : Resource(owner, Pool::Managed, 0),
      stage(shaderStage),
      name(glName),
      constants(std::move(table)),
      serial(nextSerial++)
{
}

Shader::~Shader()
{
    if (!device)
        return;
    device->ForgetShader(*this);
    FreeGlObjects();
}

void Shader::FreeGlObjects()
{
    glDeleteShader(name);
    name = 0;
}

const ShaderConstant* Shader::FindConstant(const std::string& constantName) const
{
    for (const ShaderConstant& constant : constants)
        if (constant.name == constantName)
            return &constant;
    return nullptr;
}

}  // namespace Render::Gl
