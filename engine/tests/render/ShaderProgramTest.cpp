// Shader programs on the GL device: loading GLSL stages, constant tables,
// binding, constants by name and what they draw.
#include "fixtures/RenderTestSupport.h"

#include "render/Material.h"
#include "render/ShaderProgram.h"
#include "render/gl/GlDevice.h"
#include "fixtures/ResourceFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Draws in one flat colour, the sum of two registers of a two-element array
// (so that a constant setting only the first one shows).
const char* const kFlatVertex = R"(in vec3 aPosition;
uniform mat4 mModelViewProj;
void main()
{
    gl_Position = mModelViewProj * vec4(aPosition, 1.0);
}
)";
// Brings its own #version line where kFlatVertex has none, so loading has to take both forms.
// fragColor is used without a declaration here, as in the other pixel sources below.
const char* const kFlatPixel = R"(#version 330 core
uniform vec4 colours[2];
void main()
{
    fragColor = vec4(colours[0].rgb + colours[1].rgb, 1.0);
}
)";
// Two samplers: "aMask" takes stage 0, "diffuseTexture" stage 1.
const char* const kTwoSamplers = R"(in vec4 vTexCoord0;
uniform sampler2D aMask;
uniform sampler2D diffuseTexture;
void main()
{
    fragColor = texture(diffuseTexture, vTexCoord0.xy) * texture(aMask, vTexCoord0.xy).a;
}
)";

// Fixture that turns source strings into loaded programs. Make writes the sources to files, since
// programs load by path, and leaves the outcome of the load in a member, so that a test can also
// examine a program whose load failed.
class ShaderPrograms : public RenderTest::DeviceTest {
protected:
    // A program of the given sources (empty: no such stage) and description.
    std::unique_ptr<Render::ShaderProgramDX9> Make(const std::string& vertex, const std::string& pixel,
                                                   std::string description = "<shader/>")
    {
        // rapidxml parses in place: it needs a writable, zero-terminated buffer, and its nodes
        // point into that buffer. Both therefore live in the fixture rather than in Make, and last
        // until the next Make replaces them.
        document = std::make_unique<rapidxml::xml_document<>>();
        text.assign(description.begin(), description.end());
        text.push_back('\0');
        document->parse<0>(text.data());
        auto program = std::make_unique<Render::ShaderProgramDX9>(document->first_node());
        // An empty source becomes an empty path, which asks for no such stage. The counter moves
        // only when a file is written and is shared by both stages: a first Make with two sources
        // writes v1 and p2, and a following one with a pixel source alone writes p3.
        const std::string vertexPath = vertex.empty() ? "" : Write("v" + std::to_string(++files), vertex);
        const std::string pixelPath = pixel.empty() ? "" : Write("p" + std::to_string(++files), pixel);
        // Create runs whatever Load returned, so a half-loaded program goes through the same steps
        // as a whole one.
        loaded = program->Load(vertexPath, pixelPath);
        program->Create();
        return program;
    }

    std::string Write(const std::string& name, const std::string& contents)
    {
        TestSupport::WriteWholeFile(dir.File(name), contents);
        return dir.File(name);
    }

    // A sample program of the data folder in the source tree.
    static std::string SampleShader(const std::string& name)
    {
        return SourceDataFolder() + "shaders/" + name;
    }

    // A quad over (x, y, size, size) in the device's current state.
    void Square(float x, float y, float size, std::uint32_t argb = 0xFFFFFFFF) { DrawRect(x, y, size, size, argb); }

    // Takes the device's matrix as it is at the call, so it belongs after BeginFrame has set up
    // the screen projection. The 16 floats fill four registers, which another program's constants
    // may overwrite; a test that switches programs has to call it again.
    void SetModelViewProj(Render::ShaderProgram& program)
    {
        const math::Matrix4 m = device->GetWorldViewProjectionMatrix();
        program.SetVertexConstant("mModelViewProj", m.m, 16);
    }

    TestSupport::TempDir dir;
    std::unique_ptr<rapidxml::xml_document<>> document;
    // Backing store of the parsed description, which must stay unchanged for as long as its nodes
    // are read.
    std::vector<char> text;
    // Result of the latest Make only; a test that makes two programs checks it after each.
    bool loaded = false;
    int files = 0;
};

TEST_F(ShaderPrograms, LoadingLogsEachStageAndTheCompiledTableReplacesTheDescription)
{
    // The capture has to exist before Make, because the messages looked for are written during the
    // load.
    LogCapture log;
    auto program = Make(kFlatVertex, kFlatPixel,
                        R"(<shader><VSParam name="mModelViewProj" register=" 7x"/><VSParam name="extra" register="-3"/>
                           <PSParam name="colours" register="9"/><PSParam name="colours" register="12"/></shader>)");
    EXPECT_TRUE(loaded);
    // The description says \" 7x\" for this name, but the matrix is the stage's only uniform and
    // the compiled table puts it at 0.
    EXPECT_EQ(program->GetVertexConstants().at("mModelViewProj"), 0) << "the compiled table wins";
    EXPECT_EQ(program->GetVertexConstants().at("extra"), -3) << "names the stage does not use keep theirs";
    // Neither 9 nor 12 from the doubled description entry survives, as the stage uses the name
    // itself.
    EXPECT_EQ(program->GetPixelConstants().at("colours"), 0);
    const std::string text = log.Text();
    EXPECT_THAT(text, HasSubstr("Loading shader file " + dir.File("v1")));
    EXPECT_THAT(text, HasSubstr("Compiling shader..."));
    EXPECT_THAT(text, HasSubstr("Shader Successful!"));
    EXPECT_TRUE(program->HasVertexConstant("mModelViewProj"));
    // The order of these checks matters: asking for the register enters the name, so the same
    // question is answered no before the lookup and yes after it.
    EXPECT_FALSE(program->HasPixelConstant("nothing"));
    EXPECT_EQ(program->GetPixelConstantRegister("nothing"), 0);
    EXPECT_TRUE(program->HasPixelConstant("nothing")) << "a name looked up is entered with register 0";
}

TEST_F(ShaderPrograms, DescriptionRegistersWithoutACompiledTable)
{
    // The register text is read leniently: a plus sign and a trailing space still give 12, and
    // text without a number gives 0.
    auto program = Make("", "", R"(<shader><VSParam name="a" register="+12 "/><PSParam name="b" register="x"/></shader>)");
    EXPECT_TRUE(loaded) << "no stage wanted, none failed";
    EXPECT_EQ(program->GetVertexConstants().at("a"), 12);
    EXPECT_EQ(program->GetPixelConstants().at("b"), 0);
    EXPECT_EQ(program->vertexShader, nullptr);
}

TEST_F(ShaderPrograms, AStageThatDoesNotCompileOrCannotBeReadIsLoggedAndFailsTheLoad)
{
    LogCapture log;
    // The pixel source uses an undeclared identifier. Its name turning up in the log shows that
    // the compiler's own message is passed on, not just the failure line.
    auto broken = Make(kFlatVertex, "void main() { fragColor = nothing; }");
    EXPECT_FALSE(loaded);
    EXPECT_NE(broken->vertexShader, nullptr) << "the stage that compiled is kept";
    EXPECT_EQ(broken->pixelShader, nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("Shader Failed!"));
    EXPECT_THAT(log.Text(), HasSubstr("nothing"));

    auto program = std::make_unique<Render::ShaderProgramDX9>(nullptr);
    // The loading message is written even for a file that is not there, so the log names the path
    // that failed.
    EXPECT_FALSE(program->Load(dir.File("absent.vs"), ""));
    EXPECT_THAT(log.Text(), HasSubstr("Loading shader file " + dir.File("absent.vs")));
}

TEST_F(ShaderPrograms, AnEmptyPixelPathLoadsTheVertexStageAlone)
{
    auto program = Make(kFlatVertex, "");
    EXPECT_TRUE(loaded);
    EXPECT_NE(program->vertexShader, nullptr);
    EXPECT_EQ(program->pixelShader, nullptr);
}

TEST_F(ShaderPrograms, BindingSetsTheCurrentProgramUnlessItHasNoVertexStage)
{
    auto full = Make(kFlatVertex, kFlatPixel);
    // Make replaces the description document here while the first program is still in use.
    auto pixelOnly = Make("", kFlatPixel);
    full->Bind();
    EXPECT_EQ(device->GetShaderProgram(), full.get());
    // Binding has two separate effects: the pixel stage goes to the GL device in either case, but
    // the current program changes only if there is a vertex stage. The two checks that follow
    // therefore name different programs.
    pixelOnly->Bind();
    EXPECT_EQ(device->GetShaderProgram(), full.get()) << "a program without a vertex stage does not become current";
    EXPECT_EQ(device->GetGlDevice()->GetPixelShader(), pixelOnly->pixelShader);
    // Unbinding clears the pixel stage as well, although the one set at this point came from the
    // other program.
    full->Unbind();
    EXPECT_EQ(device->GetShaderProgram(), nullptr);
    EXPECT_EQ(device->GetGlDevice()->GetPixelShader(), nullptr);

    full->Bind();
    // Released while bound: the device must not keep a pointer to a program whose stages are gone.
    full->Release();
    EXPECT_EQ(device->GetShaderProgram(), nullptr) << "releasing the current program leaves none current";
    EXPECT_EQ(full->vertexShader, nullptr);
}

TEST_F(ShaderPrograms, ConstantsSetByNameShowInWhatTheProgramDraws)
{
    auto program = Make(kFlatVertex, kFlatPixel);
    BeginFrame();
    UseColourOnly();
    program->Bind();
    SetModelViewProj(*program);
    // Eight floats fill both registers. The shader adds (0, 0.5, 0) and (0, 0, 0.5), which gives
    // 0x008080.
    const float both[8] = {0.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f};
    program->SetPixelConstant("colours", both, 8);
    Square(0, 0, 100);
    // Only whole registers are written, 6 / 4 = 1, so colours[0] turns red and the last two floats
    // are dropped. The sum with the old colours[1] is 0xFF0080; had those two floats been written,
    // green would be full and the square 0xFFFF80.
    const float first[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    program->SetPixelConstant("colours", first, 6);  // 6 floats: one register
    Square(200, 0, 100);
    program->Unbind();
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(50, 50), 0x008080, 2));
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(250, 50), 0xFF0080, 2)) << "colours[1] kept its blue";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(150, 50), 0x000000, 0)) << "nothing drawn between";
}

TEST_F(ShaderPrograms, TheSamplePickProgramDrawsItsColourOverAnyTexture)
{
    auto program = std::make_unique<Render::ShaderProgramDX9>(nullptr);
    ASSERT_TRUE(program->Load(SampleShader("Pick.vs"), SampleShader("Pick.ps")));
    program->Create();
    auto texture = RenderTest::SolidTexture(4, 4, 0xFF0000FF);
    texture->Upload(true);

    BeginFrame();
    device->SetTexturing(true);
    texture->Bind(0, 0);
    // Drawn before the program is bound, this square is the control that shows the blue texture
    // really is in place.
    Square(0, 0, 64);
    program->Bind();
    SetModelViewProj(*program);
    // The alpha of 0.25 must not reach the screen: a blended result would be a darker green than
    // the 0x00FF00 expected below.
    const float pick[4] = {0.0f, 1.0f, 0.0f, 0.25f};
    program->SetPixelConstant("pickColor", pick, 4);
    Square(100, 0, 64);
    program->Unbind();
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(32, 32), 0x0000FF, 1)) << "the texture without the program";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(132, 32), 0x00FF00, 0)) << "opaque pick colour with it";
    // Columns 100 and 99 lie on either side of the square's left edge, so a vertex stage that is
    // half a pixel off would fail one of the two checks.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(100, 0), 0x00FF00, 0)) << "the program keeps the pixel grid";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(99, 0), 0x000000, 0));
    texture->Release();
}

TEST_F(ShaderPrograms, TheSampleGreyPixelStageRunsOverTheFixedVertexStage)
{
    auto program = std::make_unique<Render::ShaderProgramDX9>(nullptr);
    // No vertex path is given, so the fixed vertex stage supplies the coordinates by which the
    // pixel stage samples the texture.
    ASSERT_TRUE(program->Load("", SampleShader("Grayscale.ps")));
    program->Create();
    auto texture = RenderTest::SolidTexture(4, 4, 0xFFFF0000);
    texture->Upload(true);

    BeginFrame();
    device->SetTexturing(true);
    texture->Bind(0, 0);
    program->Bind();
    // The unnamed elements are zero; four floats are passed because fewer than a whole register
    // would set nothing.
    const float full[4] = {1.0f}, half[4] = {0.5f};  // a float takes a whole register
    program->SetPixelConstant("desaturation", full, 4);
    Square(0, 0, 64);
    program->SetPixelConstant("desaturation", half, 4);
    Square(100, 0, 64);
    program->Unbind();
    // Drawn after Unbind, this square turns red again only if the pixel stage is removed even for
    // a program that has no vertex stage.
    Square(200, 0, 64);
    EndFrame();
    // Red weighs 0.299 in the grey: 0.299 * 255 is about 76, or 0x4C. Half way from (255, 0, 0) to
    // that grey is about (165, 38, 38), or 0xA52626.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(32, 32), 0x4C4C4C, 2)) << "red's grey";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(132, 32), 0xA52626, 2)) << "half way";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(232, 32), 0xFF0000, 1)) << "the fixed pipeline again";
    texture->Release();
}

TEST_F(ShaderPrograms, TheAlphaTestAppliesAfterAPixelStage)
{
    auto program = Make(kFlatVertex, "uniform vec4 colour;\nvoid main() { fragColor = colour; }\n");
    BeginFrame();
    UseColourOnly();
    // An alpha of 0.25 is 64 of 255 and falls below 128, while 1.0 is 255 and passes. The value
    // tested is the one the pixel stage writes; the squares themselves are drawn with an alpha of
    // 255.
    device->SetAlphaTest(128);
    program->Bind();
    SetModelViewProj(*program);
    const float faint[4] = {1.0f, 1.0f, 1.0f, 0.25f};
    program->SetPixelConstant("colour", faint, 4);
    Square(0, 0, 64);
    const float solid[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    program->SetPixelConstant("colour", solid, 4);
    Square(100, 0, 64);
    program->Unbind();
    // Lowers the reference again before the frame ends, so that the strict test does not outlast
    // the two squares.
    device->SetAlphaTest(1);
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(32, 32), 0x000000, 0)) << "alpha 64 fails the test";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(132, 32), 0xFFFFFF, 0));
}

TEST_F(ShaderPrograms, ProgramsDrawAgainAfterTheDeviceIsReset)
{
    auto program = Make(kFlatVertex, kFlatPixel);
    Render::Gl::Shader* before = program->vertexShader;
    ASSERT_NE(before, nullptr);
    // Bound when the reset comes, so that the null check on the current program shows the reset
    // itself cleared it.
    program->Bind();
    device->ChangeDisplayMode(true, 1024, 768);
    EXPECT_NE(program->vertexShader, nullptr);
    EXPECT_NE(program->pixelShader, nullptr);
    EXPECT_EQ(device->GetShaderProgram(), nullptr) << "the reset leaves no program set";

    BeginFrame();
    UseColourOnly();
    // After the reset the same program object is used without another Load, but it has to be bound
    // again and its constants are all set afresh.
    program->Bind();
    SetModelViewProj(*program);
    const float colours[8] = {1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    program->SetPixelConstant("colours", colours, 8);
    Square(0, 0, 64);
    program->Unbind();
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(32, 32), 0xFFFF00, 0));
}

TEST_F(ShaderPrograms, AMaterialsPictureGoesToTheStageOfTheProgramsDiffuseSampler)
{
    auto program = Make(kFlatVertex, kTwoSamplers);
    // For a sampler the constant's register is its texture stage, and this is the number
    // SetMaterial goes by when it places the picture.
    EXPECT_EQ(program->GetPixelConstantRegister("aMask"), 0);
    EXPECT_EQ(program->GetPixelConstantRegister("diffuseTexture"), 1);
    auto texture = RenderTest::SolidTexture(2, 2, 0xFF00FF00);
    texture->Upload(true);
    auto material = std::make_shared<SceneGraph::Material>();
    material->SetTexture(texture.get());

    // The program has to be current before SetMaterial, which chooses the stage during the call.
    // For the same reason the material is set a second time after Unbind.
    program->Bind();
    device->SetMaterial(material);
    EXPECT_EQ(device->GetGlDevice()->GetTexture(1), texture->deviceHandle);
    program->Unbind();
    device->SetMaterial(material);
    EXPECT_EQ(device->GetGlDevice()->GetTexture(0), texture->deviceHandle) << "stage 0 without a program";
    texture->Release();
}

TEST_F(ShaderPrograms, ConstantsBeyondTheRegisterFileAreRefused)
{
    Render::Gl::Device* gl = device->GetGlDevice();
    const float values[8] = {};
    // A register file holds 256 registers: 254 and two more end exactly at 256, while 255 and two
    // more would need a 257th. A negative start is refused as well.
    EXPECT_EQ(gl->SetVertexShaderConstantF(254, values, 2), Render::Gl::Err::Ok);
    EXPECT_EQ(gl->SetVertexShaderConstantF(255, values, 2), Render::Gl::Err::InvalidCall);
    EXPECT_EQ(gl->SetPixelShaderConstantF(-1, values, 1), Render::Gl::Err::InvalidCall);
    // A stage needing more registers than a file has does not compile.
    Render::Gl::Shader* shader = nullptr;
    // The index comes from the vertex, so the compiler cannot cut the array down to a few used
    // elements and all 300 registers are needed.
    EXPECT_NE(gl->CreateVertexShader("uniform vec4 many[300];\nin vec3 aPosition;\n"
                                     "void main() { gl_Position = many[int(aPosition.x)]; }\n",
                                     shader),
              Render::Gl::Err::Ok);
    EXPECT_EQ(shader, nullptr);
}

// A plain TEST without the fixture, so no device is opened. Load has to give up before it reaches
// the files, which the absent loading message shows.
TEST(ShaderProgramWithoutDevice, LoadsNothingWhereShadersDoNotRun)
{
    LogCapture log;
    Render::ShaderProgramDX9 program(nullptr);
    EXPECT_FALSE(program.Load("a.vs", "a.ps"));
    EXPECT_THAT(log.Text(), Not(HasSubstr("Loading shader file")));
}

// The tank items' programs of the data folder compile on the device.
TEST_F(ShaderPrograms, TheSampleTankItemProgramsCompile)
{
    const std::pair<const char*, const char*> programs[] = {
        {"FishFog.vs", ""}, {"SpriteFog.vs", ""}, {"FishPick.vs", "FishPick.ps"},
        {"TutorialLight.vs", "TutorialLight.ps"}};
    for (const auto& [vertex, pixel] : programs) {
        Render::ShaderProgramDX9 program(nullptr);
        // An empty second name means no pixel stage. It must be passed on as an empty path, since
        // SampleShader would make it the path of the folder.
        EXPECT_TRUE(program.Load(SampleShader(vertex), *pixel ? SampleShader(pixel) : std::string())) << vertex;
    }
}

// Passes the vertex colour on, with the first float of "fogAmount" as its fog
// factor: that constant feeds nothing else.
const char* const kFoggedColourVertex = R"(in vec3 aPosition;
in vec4 aDiffuse;
uniform mat4 mModelViewProj;
uniform vec4 fogAmount;
out vec4 vDiffuse;
out float vFogFactor;
void main()
{
    gl_Position = mModelViewProj * vec4(aPosition, 1.0);
    vDiffuse = aDiffuse;
    vFogFactor = fogAmount.x;
}
)";
// "tint" reaches the colour only through an output that its own pixel stage
// reads; "scale" is the pixel stage's.
const char* const kTintVertex = R"(in vec3 aPosition;
uniform mat4 mModelViewProj;
uniform vec4 tint;
out vec4 vTint;
void main()
{
    gl_Position = mModelViewProj * vec4(aPosition, 1.0);
    vTint = tint;
}
)";
// Reads vTint by the name under which kTintVertex writes it; the two stages are compiled from
// separate files and meet only through that output.
const char* const kTintPixel = R"(in vec4 vTint;
uniform vec4 scale;
void main()
{
    fragColor = vec4(vTint.rgb * scale.rgb, 1.0);
}
)";

// Both calls pass the same range and colour and differ only in the fifth argument, 1 and then 0.
// The fog itself is not switched on here; callers do that with SetFogEnabled.
void SetFogColour(Render::RenderDeviceInterface& device, Color colour)
{
    device.SetFog(0.0f, 1.0f, 0.0f, 0, 1, colour);
    device.SetFog(0.0f, 1.0f, 0.0f, 0, 0, colour);
}

// A constant counts when it feeds anything the stage's pixel side reads: the
// fog factor for the fixed pixel stages, its own output for the program's
// pixel stage; each constant keeps a register of its own.
TEST_F(ShaderPrograms, ConstantsFeedingOnlyTheFogFactorOrTheOwnPixelStageAreListed)
{
    LogCapture log;
    auto fogged = Make(kFoggedColourVertex, "");
    // Streaming the log into the assertion puts the compiler's message into the test report.
    ASSERT_TRUE(loaded) << log.Text();
    EXPECT_TRUE(fogged->HasVertexConstant("fogAmount"));
    // fogAmount is declared after the matrix and still gets register 0, so registers do not follow
    // the order in the source. The matrix then takes 1 to 4.
    EXPECT_EQ(fogged->GetVertexConstants().at("fogAmount"), 0);
    EXPECT_EQ(fogged->GetVertexConstants().at("mModelViewProj"), 1);

    auto tinted = Make(kTintVertex, kTintPixel);
    ASSERT_TRUE(loaded) << log.Text();
    EXPECT_TRUE(tinted->HasVertexConstant("tint"));
    EXPECT_FALSE(tinted->HasVertexConstant("scale")) << "the pixel stage's own constant";
    EXPECT_TRUE(tinted->HasPixelConstant("scale"));

    for (const char* name : {"FishFog.vs", "SpriteFog.vs"}) {
        Render::ShaderProgramDX9 program(nullptr);
        ASSERT_TRUE(program.Load(SampleShader(name), ""));
        const auto& table = program.GetVertexConstants();
        // Presence is checked before at(), which would throw on a missing name. Two constants
        // sharing a register would overwrite each other, hence the comparison that follows.
        ASSERT_TRUE(table.count("fogBorder") && table.count("lightPos")) << name;
        EXPECT_NE(table.at("fogBorder"), table.at("lightPos")) << name;
    }

    BeginFrame();
    UseColourOnly();
    tinted->Bind();
    SetModelViewProj(*tinted);
    // The product is (1, 0.5, 0), or 0xFF8000: the half green can only come from tint and the
    // missing blue only from scale, so both constants must have arrived.
    const float tint[4] = {1.0f, 0.5f, 1.0f, 1.0f}, scale[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    tinted->SetVertexConstant("tint", tint, 4);
    tinted->SetPixelConstant("scale", scale, 4);
    Square(0, 0, 64);
    tinted->Unbind();
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(32, 32), 0xFF8000, 2)) << "each constant from its own stage's file";
}

// Beside a vertex stage the fixed pixel stages blend in the device's fog
// colour by the stage's fog factor, as fixed-function fog blends; a stage
// that writes none draws unfogged, and with fog off the factor does nothing.
TEST_F(ShaderPrograms, TheFixedPixelStagesFogByTheVertexStagesFogFactor)
{
    LogCapture log;
    auto fogged = Make(kFoggedColourVertex, "");
    ASSERT_TRUE(loaded) << log.Text();
    auto plain = Make(kFlatVertex, "");
    ASSERT_TRUE(loaded) << log.Text();
    BeginFrame();
    UseColourOnly();
    SetFogColour(*device, Color::FromRGB(0, 0, 255));
    device->SetFogEnabled(true);
    fogged->Bind();
    SetModelViewProj(*fogged);
    // The result is factor * colour + (1 - factor) * fog. With red squares and blue fog, 0.5 gives
    // half of each, 0x800080.
    const float amounts[3] = {1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        const float amount[4] = {amounts[i], 0.0f, 0.0f, 0.0f};
        fogged->SetVertexConstant("fogAmount", amount, 4);
        Square(100.0f * float(i), 0, 64, 0xFFFF0000);
    }
    plain->Bind();
    // This matrix goes to registers 0 to 3, over fogAmount in 0 and three of the four registers of
    // the other program's matrix in 1 to 4.
    SetModelViewProj(*plain);
    // The quad is red, but this vertex stage passes no colour on, so white is expected rather than
    // red.
    Square(300, 0, 64, 0xFFFF0000);
    device->SetFogEnabled(false);
    fogged->Bind();
    SetModelViewProj(*fogged);  // the register file is the device's: plain's matrix overlapped it
    const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // With fog on, a factor of 0 would turn the square wholly blue; red therefore shows that the
    // factor is ignored.
    fogged->SetVertexConstant("fogAmount", none, 4);
    Square(400, 0, 64, 0xFFFF0000);
    fogged->Unbind();
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(32, 32), 0xFF0000, 0)) << "factor 1: no fog";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(132, 32), 0x800080, 2)) << "factor 0.5: half the fog colour";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(232, 32), 0x0000FF, 0)) << "factor 0: the fog colour";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(332, 32), 0xFFFFFF, 0)) << "a stage without a fog factor: white, unfogged";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(432, 32), 0xFF0000, 0)) << "fog off";
}

// The tank items' flat program fogs a textured quad by the water between the
// glass (the plane through the origin facing the eye) and the quad against
// "fogBorder": under the screen projection the quad lies on the glass, with
// no water before it; nearer than the near border unfogged, beyond the far
// one all fog colour.
TEST_F(ShaderPrograms, TheSampleSpriteFogProgramFogsByItsFogBorder)
{
    auto program = std::make_unique<Render::ShaderProgramDX9>(nullptr);
    ASSERT_TRUE(program->Load(SampleShader("SpriteFog.vs"), ""));
    program->Create();
    auto texture = RenderTest::SolidTexture(4, 4, 0xFF00FF00);
    texture->Upload(true);

    BeginFrame();
    device->SetTexturing(true);
    texture->Bind(0, 0);
    SetFogColour(*device, Color::FromRGB(200, 150, 100));
    device->SetFogEnabled(true);
    program->Bind();
    // With an identity model matrix the quad's own coordinates, at z = 0, are what the fog is
    // measured from.
    const math::Matrix4 identity = math::Matrix4().SetIdentity();
    program->SetVertexConstant("mModel", identity.m, 16);
    const float light[4] = {0.0f, 0.0f, 1.0e6f, 0.0f};  // straight in front: fully lit
    program->SetVertexConstant("lightPos", light, 4);
    // The water depth is 0, so the factor is far / (far - near), held between 0 and 1: 2 / 1
    // becomes 1, 1 / 2 is 0.5 and 0 / 2 is 0. Half green (0, 255, 0) and half fog (200, 150, 100)
    // is about (100, 202, 50), or 0x64CA32.
    const float borders[3][4] = {{1.0f, 2.0f, 0, 0}, {-1.0f, 1.0f, 0, 0}, {-2.0f, 0.0f, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        program->SetVertexConstant("fogBorder", borders[i], 4);
        SetModelViewProj(*program);
        Square(100.0f * float(i), 0, 64);
    }
    program->Unbind();
    device->SetFogEnabled(false);
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(32, 32), 0x00FF00, 1)) << "before the near border";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(132, 32), 0x64CA32, 2)) << "half way";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(232, 32), 0xC89664, 1)) << "beyond the far border";
    texture->Release();
}

}  // namespace
