#pragma once

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <string>

namespace Render {

namespace Gl {
class Shader;
}

// A pair of programmable stages (a vertex and a pixel shader) drawn with in
// place of the fixed pipeline, with a table of named constants per stage:
// the resource of a "Shaders" element of a resource description file.
// Constants are set by name; a name missing from a stage's table counts as
// register 0 (and is entered there).
class ShaderProgram {
public:
    virtual ~ShaderProgram() = default;

    // Compiles the two sources; an empty path leaves its stage out. True
    // unless a wanted stage failed or the device lacks shader model 2.0.
    virtual bool Load(const std::string& vertexPath, const std::string& pixelPath) = 0;
    // Makes and frees the device's shader objects.
    virtual void Create() = 0;
    virtual void Release() = 0;
    // Draws with this program from now on; Unbind returns to the fixed pipeline.
    virtual void Bind() = 0;
    virtual void Unbind() = 0;
    // floatCount floats from the constant's register, whole registers of four.
    virtual void SetVertexConstant(const std::string& name, const float* values, int floatCount) = 0;
    virtual bool HasVertexConstant(const std::string& name) = 0;
    virtual void SetPixelConstant(const std::string& name, const float* values, int floatCount) = 0;
    virtual bool HasPixelConstant(const std::string& name) = 0;
    // A sampler's register is its texture stage.
    virtual int GetPixelConstantRegister(const std::string& name) = 0;
    virtual int Reserved() { return 0; }
};

// The program as the render device runs it: GLSL sources compiled by the
// device (render/gl/GlShader.h gives the conventions), kept to make the
// device's objects again after a reset.
class ShaderProgramDX9 : public ShaderProgram {
public:
    // Reads the constants of the description's "VSParam" and "PSParam"
    // children ("name", "register"); a later one of a name replaces the
    // earlier. Null reads none.
    explicit ShaderProgramDX9(const rapidxml::xml_node<>* description);
    ~ShaderProgramDX9() override;
    ShaderProgramDX9(const ShaderProgramDX9&) = delete;
    ShaderProgramDX9& operator=(const ShaderProgramDX9&) = delete;

    bool Load(const std::string& vertexPath, const std::string& pixelPath) override;
    void Create() override;
    void Release() override;
    void Bind() override;
    void Unbind() override;
    void SetVertexConstant(const std::string& name, const float* values, int floatCount) override;
    bool HasVertexConstant(const std::string& name) override;
    void SetPixelConstant(const std::string& name, const float* values, int floatCount) override;
    bool HasPixelConstant(const std::string& name) override;
    int GetPixelConstantRegister(const std::string& name) override;

    const std::map<std::string, int>& GetVertexConstants() const { return vertexConstants; }
    const std::map<std::string, int>& GetPixelConstants() const { return pixelConstants; }

    // What the device makes and frees: the compiled sources, and the device's
    // shader objects (null until made).
    std::string vertexCode;
    std::string pixelCode;
    Gl::Shader* vertexShader = nullptr;
    Gl::Shader* pixelShader = nullptr;

private:
    // Loads one stage; false when it is not loaded. A vertex stage's
    // constants are listed as drawn with pixelSource, the pixel stage's source
    // (empty: none).
    bool LoadStage(bool pixelStage, const std::string& path, const std::string& pixelSource);
    static std::string ReadSource(const std::string& path);

    std::map<std::string, int> vertexConstants;
    std::map<std::string, int> pixelConstants;
};

}  // namespace Render
