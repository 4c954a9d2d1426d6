#pragma once
// Helpers for the full-picture shader passes (post effects, ripples) and for
// setting a program's constants by name.

namespace Render {
class ShaderProgram;
}

// A constant the compiled program dropped has no register of its own: set by
// name it would land on register 0, over another constant. These set only the
// constants the program uses.
void SetVertexConstantIfUsed(Render::ShaderProgram& program, const char* name, const float* values, int count);
void SetPixelConstantIfUsed(Render::ShaderProgram& program, const char* name, const float* values, int count);
// "mModelViewProj" from the device's current world, view and projection.
void SetModelViewProjConstant(Render::ShaderProgram& program);

// Alpha blending and the alpha test are off while a pass copies a picture
// whole; the test's reference and blending come back afterwards.
class OpaqueCopy {
public:
    OpaqueCopy();
    ~OpaqueCopy();
    OpaqueCopy(const OpaqueCopy&) = delete;
    OpaqueCopy& operator=(const OpaqueCopy&) = delete;

private:
    int alphaTest;
};
