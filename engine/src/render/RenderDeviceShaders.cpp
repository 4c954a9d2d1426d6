// Shader programs: their device objects, the program drawn with, constants.

#include "render/RenderDeviceImpl.h"

#include "core/Log.h"
#include "render/ShaderProgram.h"
#include "render/gl/GlDevice.h"

namespace Render {

// On success constants is rebuilt from the compiled stage's table; a failed compile returns before
// the clear, so the caller keeps its earlier map. A name listed twice in the table ends with the
// later register.
bool RenderDeviceImpl::CompileShader(bool pixelStage, const std::string& source, const std::string& pixelSource,
                                     std::map<std::string, int>& constants, std::string& errors)
{
    if (!glDevice) {
        errors = "the render device is not open";
        return false;
    }
    Gl::ShaderConstantTable table;
    if (!Gl::CompileShaderStage(pixelStage ? Gl::ShaderStage::Pixel : Gl::ShaderStage::Vertex, source, pixelSource,
                                table, errors))
        return false;
    constants.clear();
    for (const Gl::ShaderConstant& constant : table)
        constants[constant.name] = constant.firstRegister;
    return true;
}

// A stage without its object and with compiled code gets the object.
void RenderDeviceImpl::CreateShaderObjects(ShaderProgramDX9& program)
{
    if (!glDevice)
        return;
    // An object that is already there is kept, so changed code takes effect only after
    // ReleaseShaderObjects. The vertex object is also given the pixel code, so both stages must be
    // compiled before this call.
    if (!program.vertexShader && !program.vertexCode.empty())
        LogD3DError("CreateVertexShader",
                    glDevice->CreateVertexShader(program.vertexCode, program.vertexShader, program.pixelCode));
    if (!program.pixelShader && !program.pixelCode.empty())
        LogD3DError("CreatePixelShader", glDevice->CreatePixelShader(program.pixelCode, program.pixelShader));
}

void RenderDeviceImpl::ReleaseShaderObjects(ShaderProgramDX9& program)
{
    if (program.vertexShader)
        program.vertexShader->Release();
    if (program.pixelShader)
        program.pixelShader->Release();
    // The null pointers let CreateShaderObjects make the objects again and turn a second release
    // into a no-op.
    program.vertexShader = nullptr;
    program.pixelShader = nullptr;
}

// The program is entered in shaderPrograms even when the device is closed and no object could be
// made. A program of another class is neither created nor entered.
void RenderDeviceImpl::CreateShaders(ShaderProgram* program)
{
    auto* made = dynamic_cast<ShaderProgramDX9*>(program);
    if (!made)
        return;
    CreateShaderObjects(*made);
    shaderPrograms.insert(program);
}

// Objects left by a device that was shut down are released all the same
// (they no longer hold anything of GL).
void RenderDeviceImpl::ReleaseShaders(ShaderProgram* program)
{
    if (!program)
        return;
    if (auto* made = dynamic_cast<ShaderProgramDX9*>(program))
        ReleaseShaderObjects(*made);
    if (currentShaderProgram == program)
        currentShaderProgram = nullptr;
    shaderPrograms.erase(program);
}

// A program without a vertex stage sets its pixel stage but does not become
// the current program.
void RenderDeviceImpl::SetShaderProgram(ShaderProgram* program)
{
    // Null clears both stages. Otherwise a stage the program lacks keeps the shader that was set
    // before it.
    if (!glDevice)
        return;
    if (!program) {
        glDevice->SetVertexShader(nullptr);
        glDevice->SetPixelShader(nullptr);
        currentShaderProgram = nullptr;
        return;
    }
    auto* made = dynamic_cast<ShaderProgramDX9*>(program);
    if (!made)
        return;
    if (made->vertexShader) {
        glDevice->SetVertexShader(made->vertexShader);
        currentShaderProgram = program;
    }
    if (made->pixelShader)
        glDevice->SetPixelShader(made->pixelShader);
}

// A register holds four floats, so floatCount / 4 is the register count: 16 floats fill 4
// registers, and 18 also fill 4, the last two being left out.
void RenderDeviceImpl::SetVertexShaderConstants(int firstRegister, const float* values, int floatCount)
{
    if (glDevice)
        glDevice->SetVertexShaderConstantF(firstRegister, values, floatCount / 4);
}

// Counts registers as SetVertexShaderConstants does: 4 floats give 1 register, fewer than 4 give
// none.
void RenderDeviceImpl::SetPixelShaderConstants(int firstRegister, const float* values, int floatCount)
{
    if (glDevice)
        glDevice->SetPixelShaderConstantF(firstRegister, values, floatCount / 4);
}

}  // namespace Render
