// Shader programs declared in resource description files, made by the
// engine's factory on the GL device.
#include "fixtures/RenderTestSupport.h"
#include "fixtures/ResourceFixture.h"

#include "core/files/Files.h"
#include "render/ShaderProgram.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Runs real shader files through a manager of its own, with the engine's factory in place of a
// recording one. Each test writes a description into the temporary folder with Load and then looks
// at the programs that the manager made from it.
class ShaderResources : public RenderTest::DeviceTest {
protected:
    void Load(const std::string& text)
    {
        TestSupport::WriteWholeFile(dir.File("Resources.xml"), text);
        manager.LoadResourceFile(dir.File("Resources.xml"));
    }

    std::string Sample(const std::string& name) const { return SourceDataFolder() + "shaders/" + name; }

    // The order of these members matters. The factory must exist before it is installed, and as
    // members are destroyed in reverse, the manager goes while the factory is still installed.
    ResourceFactory engineFactory;
    ScopedResourceFactory installed{engineFactory};
    Core::ResourceManager manager;
    TestSupport::TempDir dir;
};

TEST_F(ShaderResources, ASampleProgramFromAShadersSectionDrawsWithItsConstantsSetByName)
{
    Load(R"(<Resources><Shaders group="Lab">
      <shader id="Pick" vs=")" + Sample("Pick.vs") + R"(" ps=")" + Sample("Pick.ps") + R"("/>
    </Shaders></Resources>)");
    ASSERT_TRUE(manager.HasShader("Pick"));
    Render::ShaderProgram* pick = manager.GetShader("Pick");
    ASSERT_NE(pick, nullptr);
    // Only the concrete type shows vertexShader, which tells whether the program exists on the
    // device. It is null for "Lab" until UploadGroup and null again after ReleaseGroup, while the
    // program object itself stays the same.
    auto* made = dynamic_cast<Render::ShaderProgramDX9*>(pick);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->vertexShader, nullptr) << "made on the device with the group's upload";
    manager.UploadGroup("Lab");
    EXPECT_NE(made->vertexShader, nullptr);

    BeginFrame();
    UseColourOnly();
    pick->Bind();
    const math::Matrix4 toScreen = device->GetWorldViewProjectionMatrix();
    // Constants are found by their names in the shader source, and the last argument counts
    // floats: 16 for the 4x4 matrix, 4 for the colour.
    pick->SetVertexConstant("mModelViewProj", toScreen.m, 16);
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    pick->SetPixelConstant("pickColor", colour, 4);
    FillRect(10, 10, 50, 50);
    pick->Unbind();
    EndFrame();
    // The point lies inside the filled area. Green is 0.5 * 255 = 127.5, which may round to 7F or
    // 80, so each channel may differ by 1.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(30, 30), 0xFF8000, 1));

    manager.ReleaseGroup("Lab");
    EXPECT_EQ(made->vertexShader, nullptr);
}

// The "Shaders" section of the data folder's description, read from the data
// folder as the game does (the other sections stay out of this test).
TEST_F(ShaderResources, TheDataFoldersProgramsLoad)
{
    const std::string data = TestSupport::ReadWholeFile(SourceDataFolder() + "Resources.xml");
    // The opening tag is searched without its closing bracket so that attributes do not matter.
    // "</Shaders>" has 10 characters, so end + 10 - begin takes in the whole closing tag.
    const std::size_t begin = data.find("<Shaders"), end = data.find("</Shaders>");
    ASSERT_TRUE(begin != std::string::npos && end != std::string::npos);
    TestSupport::WriteWholeFile(dir.File("Shaders.xml"),
                                "<Resources>" + data.substr(begin, end + 10 - begin) + "</Resources>");
    const std::string folder = Core::GetCurrentDirectoryPath();
    // The extract lies in the temporary folder, but the paths inside it are resolved from the
    // current folder, which therefore has to be the data folder during the load.
    ASSERT_TRUE(Core::SetCurrentFolder(SourceDataFolder()));
    LogCapture log;
    manager.LoadResourceFile(dir.File("Shaders.xml"));
    Core::SetCurrentFolder(folder);
    EXPECT_TRUE(manager.HasShader("Pick"));
    EXPECT_TRUE(manager.HasShader("Grayscale"));
    EXPECT_THAT(log.Text(), Not(HasSubstr("Shader Failed!")));
    manager.ReleaseGroup("Common");
}

TEST_F(ShaderResources, AProgramThatDoesNotLoadIsNotDeclared)
{
    LogCapture log;
    // Three cases in one section: a missing pixel shader file drops "Broken" without stopping the
    // ones after it, a complete "Pick" is declared, and a second "Pick" with an empty vs is
    // ignored. Had the second one won, vertexShader would not be set.
    Load(R"(<Resources><Shaders>
      <shader id="Broken" vs=")" + Sample("Pick.vs") + R"(" ps=")" + dir.File("missing.ps") + R"("/>
      <shader id="Pick" vs=")" + Sample("Pick.vs") + R"(" ps=")" + Sample("Pick.ps") + R"("/>
      <shader id="Pick" vs="" ps=")" + Sample("Grayscale.ps") + R"("/>
    </Shaders></Resources>)");
    EXPECT_FALSE(manager.HasShader("Broken"));
    EXPECT_THAT(log.Text(), HasSubstr("Shader Failed!"));
    auto* pick = dynamic_cast<Render::ShaderProgramDX9*>(manager.GetShader("Pick"));
    ASSERT_NE(pick, nullptr);
    EXPECT_NE(pick->vertexShader, nullptr) << "\"Common\" goes up at once; the first declaration of an id stays";
}

}  // namespace
