/*
 * Helpers for a shader pass: constants are set only where the program has them, and a scope object
 * switches blending and alpha test off for a plain copy.
 */
#include "common/ShaderPass.h"

#include "render/RenderDeviceInterface.h"
#include "render/ShaderProgram.h"

void SetVertexConstantIfUsed(Render::ShaderProgram& program, const char* name, const float* values, int count)
{
    if (program.HasVertexConstant(name))
        program.SetVertexConstant(name, values, count);
}

void SetPixelConstantIfUsed(Render::ShaderProgram& program, const char* name, const float* values, int count)
{
    if (program.HasPixelConstant(name))
        program.SetPixelConstant(name, values, count);
}

void SetModelViewProjConstant(Render::ShaderProgram& program)
{
    // Read at the time of the call, so the matrices must be set first.
    const math::Matrix4 m = Render::device->GetWorldViewProjectionMatrix();
    SetVertexConstantIfUsed(program, "mModelViewProj", m.m, 16);
}

OpaqueCopy::OpaqueCopy() : alphaTest(Render::device->GetAlphaTest())
{
    Render::device->SetAlphaBlending(false);
    Render::device->SetAlphaTest(0);
}

OpaqueCopy::~OpaqueCopy()
{
    Render::device->SetAlphaTest(alphaTest);
    // Blending is switched on whatever it was before; only the alpha test is remembered.
    Render::device->SetAlphaBlending(true);
}
