// The game's programmable stages on the device: creation, setting, the
// constant register files and their upload into a linked program.

#include "render/gl/GlDeviceState.h"

#include "core/Log.h"
#include "render/gl/GlCheck.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace Render::Gl {

// The source goes through two compilers in turn: CompileShaderStage checks it and fills the
// constant table, then the wrapped form is compiled by GL. The out pointer is nulled first, so a
// caller sees null after either failure. Only a shader that passed both steps is allocated and
// tracked.
Result Device::CreateShader(ShaderStage stage, const std::string& source, const std::string& pixelSource,
                            Shader*& shader)
{
    shader = nullptr;
    ShaderConstantTable constants;
    std::string errors;
    if (!CompileShaderStage(stage, source, pixelSource, constants, errors)) {
        Core::LogError("GL device: shader does not compile: " + errors);
        return Err::InvalidCall;
    }
    const unsigned type = stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
    const unsigned name = CompileGlShader(type, WrapShaderSource(stage, source), errors);
    if (!name)
        return Err::InvalidCall;
    shader = new Shader(*this, stage, name, std::move(constants));
    Track(shader);
    return Err::Ok;
}

Result Device::CreateVertexShader(const std::string& source, Shader*& shader, const std::string& pixelSource)
{
    return CreateShader(ShaderStage::Vertex, source, pixelSource, shader);
}

Result Device::CreatePixelShader(const std::string& source, Shader*& shader)
{
    return CreateShader(ShaderStage::Pixel, source, std::string(), shader);
}

// Null is accepted and unbinds the stage, while a shader built for the other stage is ignored. The
// flush has to precede the assignment so that geometry already batched is drawn with the old
// shader. Setting the same shader again leaves both the batch and the program key alone.
void Device::SetVertexShader(Shader* shader)
{
    if (shader && shader->GetStage() != ShaderStage::Vertex)
        return;
    if (state->vertexShader != shader) {
        FlushBatch();
        state->vertexShader = shader;
        state->keyDirty = true;
    }
}

void Device::SetPixelShader(Shader* shader)
{
    if (shader && shader->GetStage() != ShaderStage::Pixel)
        return;
    if (state->pixelShader != shader) {
        FlushBatch();
        state->pixelShader = shader;
        state->keyDirty = true;
    }
}

Shader* Device::GetVertexShader() const
{
    return state->vertexShader;
}

Shader* Device::GetPixelShader() const
{
    return state->pixelShader;
}

namespace {

Result CopyRegisters(float (*file)[4], int first, const float* values, int count)
{
    // The limit is tested by subtraction because first + count could overflow for large arguments.
    // With count 4 the highest accepted first is kShaderRegisters - 4. A null pointer passes only
    // with a count of zero, which copies nothing.
    if (first < 0 || count < 0 || first > kShaderRegisters - count || (!values && count > 0))
        return Err::InvalidCall;
    // Registers lie back to back, four floats each, so one copy can run across several: first 2
    // and count 3 write 12 floats into registers 2 to 4.
    std::copy(values, values + 4 * count, file[first]);
    return Err::Ok;
}

}  // namespace

Result Device::SetVertexShaderConstantF(int firstRegister, const float* values, int registerCount)
{
    // Pending draws must read the old registers, so the batch is flushed before the copy. This
    // happens even when the range is then rejected, but the version is bumped only on success.
    FlushBatch();
    const Result result = CopyRegisters(state->vertexConstants, firstRegister, values, registerCount);
    if (!Failed(result))
        state->Bump(Program::VertexConstants);
    return result;
}

Result Device::SetPixelShaderConstantF(int firstRegister, const float* values, int registerCount)
{
    FlushBatch();
    const Result result = CopyRegisters(state->pixelConstants, firstRegister, values, registerCount);
    if (!Failed(result))
        state->Bump(Program::PixelConstants);
    return result;
}

void Device::ForgetShader(const Shader& shader)
{
    // Flushing comes first, while the shader is still bound and its programs still exist, because
    // batched draws may need them.
    FlushBatch();
    if (state->vertexShader == &shader)
        state->vertexShader = nullptr;
    if (state->pixelShader == &shader)
        state->pixelShader = nullptr;
    // The programs linked with it go; the one in use may be among them.
    programs->Forget(shader.GetSerial());
    state->program = nullptr;
    state->keyDirty = true;
    // GL may hand out a deleted program's name again, so a remembered name could match a new
    // program that was never made current.
    gl->cache.currentProgram = 0;
}

// The glUniform calls write to whichever program is current, so the given program must already be
// in use. Each call uploads one register file and skips bindings that belong to the other.
void Device::UploadConstants(const Program& program, bool pixelFile)
{
    const float(*file)[4] = pixelFile ? state->pixelConstants : state->vertexConstants;
    std::vector<float> values;
    for (const ConstantBinding& binding : program.constants) {
        if (binding.pixelFile != pixelFile)
            continue;
        const float* first = file[binding.firstRegister];
        const int n = binding.elements;
        // Each element starts a register; matrices take one per column.
        auto gather = [&](int perElement, int components) {
            // Packs the leading components of each register tightly, as GL expects. Two vec3
            // elements take floats 0 to 2 and 4 to 6, giving six; one mat3 reads three registers
            // and gives nine. The buffer is shared, so the returned pointer holds only until the
            // next gather.
            values.clear();
            for (int e = 0; e < n * perElement; ++e)
                values.insert(values.end(), first + 4 * e, first + 4 * e + components);
            return values.data();
        };
        switch (binding.glType) {
        case GL_FLOAT: glUniform1fv(binding.location, n, gather(1, 1)); break;
        case GL_FLOAT_VEC2: glUniform2fv(binding.location, n, gather(1, 2)); break;
        case GL_FLOAT_VEC3: glUniform3fv(binding.location, n, gather(1, 3)); break;
        // A vec4 fills its register, so the file is already packed and can be passed directly; the
        // same goes for mat4.
        case GL_FLOAT_VEC4: glUniform4fv(binding.location, n, first); break;
        case GL_FLOAT_MAT2: glUniformMatrix2fv(binding.location, n, GL_FALSE, gather(2, 2)); break;
        case GL_FLOAT_MAT3: glUniformMatrix3fv(binding.location, n, GL_FALSE, gather(3, 3)); break;
        case GL_FLOAT_MAT4: glUniformMatrix4fv(binding.location, n, GL_FALSE, first); break;
        // Integers and booleans are stored as floats in the first component of their register. The
        // cast truncates toward zero, so 2.7 uploads as 2.
        case GL_INT:
        case GL_BOOL: {
            std::vector<GLint> integers;
            for (int e = 0; e < n; ++e)
                integers.push_back(static_cast<GLint>(first[4 * e]));
            glUniform1iv(binding.location, n, integers.data());
            break;
        }
        default: break;
        }
    }
    CheckGlError("shader constants");
}

}  // namespace Render::Gl
