/*
 * Loads the vertex and pixel stages of a shader program and passes its constants to the render
 * device. Registers enter the two tables first from the description, in the constructor, and then
 * from the compiler, in Load, whose register replaces a described one of the same name. Load keeps
 * the source of each stage that compiled, and Create and Release hand the whole program to the
 * device, which makes and frees the shader objects. The setters look a name up in the stage's
 * table and send the floats to that register.
 */
#include "render/ShaderProgram.h"

#include "core/Log.h"
#include "core/files/Files.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"

#include <memory>

namespace Render {

namespace {

// An element without a "register" is entered with register 0.
void ReadParameters(const rapidxml::xml_node<>* description, const char* element, std::map<std::string, int>& table)
{
    if (!description)
        return;
    for (const auto* parameter = description->first_node(element); parameter;
         parameter = parameter->next_sibling(element))
        table[Xml::ReadString(parameter, "name")] = Xml::ReadScannedIntOr(parameter, "register", 0);
}

}  // namespace

ShaderProgramDX9::ShaderProgramDX9(const rapidxml::xml_node<>* description)
{
    ReadParameters(description, "VSParam", vertexConstants);
    ReadParameters(description, "PSParam", pixelConstants);
}

ShaderProgramDX9::~ShaderProgramDX9()
{
    ShaderProgramDX9::Release();
}

bool ShaderProgramDX9::Load(const std::string& vertexPath, const std::string& pixelPath)
{
    bool loaded = true;
    // The vertex stage is compiled against the pixel source just when the pixel stage can run on
    // this device.
    const bool pixelStageRuns = !pixelPath.empty() && device->SupportsPixelShader(2, 0);
    if (!vertexPath.empty())
        loaded = LoadStage(false, vertexPath, pixelStageRuns ? ReadSource(pixelPath) : std::string()) && loaded;
    // LoadStage stands left of the &&, so the pixel stage is still loaded after the vertex stage
    // has failed.
    if (!pixelPath.empty())
        loaded = LoadStage(true, pixelPath, std::string()) && loaded;
    return loaded;
}

// A file that cannot be read reaches the compiler empty, whose failure is
// logged like any other.
std::string ShaderProgramDX9::ReadSource(const std::string& path)
{
    int size = 0;
    std::unique_ptr<char[]> text = Core::ReadFileToMemory(path, &size);
    return text ? std::string(text.get(), static_cast<std::size_t>(size)) : std::string();
}

bool ShaderProgramDX9::LoadStage(bool pixelStage, const std::string& path, const std::string& pixelSource)
{
    if (pixelStage ? !device->SupportsPixelShader(2, 0) : !device->SupportsVertexShader(2, 0))
        return false;
    Core::LogWrite("Loading shader file " + path);
    const std::string source = ReadSource(path);
    Core::LogWrite("Compiling shader...");
    std::map<std::string, int> table;
    std::string errors;
    // A failed compile returns before the source and the constants are stored, so the stage keeps
    // what it held before.
    if (!device->CompileShader(pixelStage, source, pixelSource, table, errors)) {
        Core::LogWrite("Shader Failed!");
        if (!errors.empty())
            Core::LogWrite(errors);
        return false;
    }
    (pixelStage ? pixelCode : vertexCode) = source;
    std::map<std::string, int>& constants = pixelStage ? pixelConstants : vertexConstants;
    for (const auto& [name, index] : table)
        constants[name] = index;
    Core::LogWrite("Shader Successful!");
    return true;
}

void ShaderProgramDX9::Create()
{
    device->CreateShaders(this);
}

void ShaderProgramDX9::Release()
{
    device->ReleaseShaders(this);
}

void ShaderProgramDX9::Bind()
{
    device->SetShaderProgram(this);
}

void ShaderProgramDX9::Unbind()
{
    device->SetShaderProgram(nullptr);
}

void ShaderProgramDX9::SetVertexConstant(const std::string& name, const float* values, int floatCount)
{
    device->SetVertexShaderConstants(vertexConstants[name], values, floatCount);
}

bool ShaderProgramDX9::HasVertexConstant(const std::string& name)
{
    // count leaves the table as it is, where operator[] would enter the name.
    return vertexConstants.count(name) != 0;
}

void ShaderProgramDX9::SetPixelConstant(const std::string& name, const float* values, int floatCount)
{
    device->SetPixelShaderConstants(pixelConstants[name], values, floatCount);
}

bool ShaderProgramDX9::HasPixelConstant(const std::string& name)
{
    return pixelConstants.count(name) != 0;
}

int ShaderProgramDX9::GetPixelConstantRegister(const std::string& name)
{
    // An unknown name gives 0 and is entered, so HasPixelConstant finds it afterwards.
    return pixelConstants[name];
}

}  // namespace Render
