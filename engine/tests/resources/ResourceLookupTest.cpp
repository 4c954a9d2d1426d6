// Looking resources up by id, and what the manager writes and frees at exit.
#include "fixtures/ResourceFixture.h"

#include "core/files/Files.h"
#include "render/CubeTexture.h"
#include "render/Texture.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"

#include <gmock/gmock.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class ResourceLookup : public ResourceFixture {};

TEST_F(ResourceLookup, LeadingHashAndAliasChainsReachTheDeclaredTexture)
{
    // The leading hash is optional in aliasOf as well as in the id asked for. "#a" loses its hash,
    // leads to "b", from there over "#c" to "c", and so ends at the same texture object as a plain
    // "c".
    Load(R"(<Resources><Textures upload="false">
      <texture id="c" path="c.png"/>
      <texture id="b" aliasOf="#c"/>
      <texture id="a" aliasOf="b"/>
    </Textures></Resources>)");
    Render::Texture* texture = manager.GetTexture("c");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(manager.GetTexture("#c"), texture);
    EXPECT_EQ(manager.GetTexture("a"), texture);
    EXPECT_EQ(manager.GetTexture("#a"), texture);
    EXPECT_TRUE(manager.HasTexture("#b"));
    EXPECT_FALSE(manager.HasTexture("d"));
}

TEST_F(ResourceLookup, UndeclaredIdLoadsThePictureOfThatNameOnce)
{
    std::string fish = SourceDataFolder() + "textures/fish.png";
    // The alias points to a picture path instead of a declared id. The first raw string stops
    // right after the hash so that the path can be spliced in, and the second one begins with the
    // quote that closes the attribute.
    Load(R"(<Resources><Textures><texture id="pet" aliasOf="#)" + fish + R"("/></Textures></Resources>)");
    Render::Texture* texture = manager.GetTexture("pet", true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->path, fish);
    EXPECT_GT(texture->imageWidth, 0) << "decoded";
    EXPECT_TRUE(texture->uploaded);
    // Asking by the path itself must give the texture that the alias produced. The single "Upload"
    // counted next covers both lookups, so a second decode or a second object per name would break
    // the test.
    EXPECT_EQ(manager.GetTexture("#" + fish), texture);
    EXPECT_EQ(device.Count("Upload"), 1) << "kept for the rest of the run";
    EXPECT_TRUE(manager.HasTexture(fish));
    EXPECT_THAT(TakeEvents(), Not(Contains(HasSubstr("upload texture")))) << "it belongs to no group";
}

TEST_F(ResourceLookup, AliasesRunningInACircleStopWhereTheyComeBack)
{
    LogCapture log;
    Load(R"(<Resources><Textures><texture id="a" aliasOf="b"/><texture id="b" aliasOf="#a"/></Textures></Resources>)");
    // The walk goes from "b" to "a" and back to "b", where it ends. The id reached is then used as
    // a path like an undeclared one, so the caller gets a texture with path "b" instead of null.
    Render::Texture* texture = manager.GetTexture("b");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->path, "b");
    EXPECT_THAT(log.Text(), HasSubstr("Texture aliases run in a circle at b"));
}

TEST_F(ResourceLookup, FilterAsksForBilinearFiltering)
{
    Load(R"(<Resources><Textures upload="false"><texture id="t" path="t.png"/></Textures></Resources>)");
    Render::Texture* texture = manager.GetTexture("t");
    // Setting 0 by hand gives a known start: still 0 after the call with false means that the
    // argument leaves the filter alone, and 1 after true means that the call wrote it.
    texture->filter = 0;
    manager.GetTexture("t", false);
    EXPECT_EQ(texture->filter, 0);
    manager.GetTexture("t", true);
    EXPECT_EQ(texture->filter, 1);
}

TEST_F(ResourceLookup, CubeTextureIdsWithAHashAreLookedUpWithoutIt)
{
    LogCapture log;
    Load(R"(<Resources><TexturesCube upload="false"><textureCube id="sky" path="sky.dds"/></TexturesCube></Resources>)");
    Render::CubeTexture* sky = manager.GetCubeTexture("sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->name, "sky");
    // The section names no group, so its contents go to "Common".
    EXPECT_EQ(sky->group, "Common");
    sky->filter = 0;
    EXPECT_EQ(manager.GetCubeTexture("#sky", true), sky);
    EXPECT_EQ(sky->filter, 1);

    // A cube id without a hash misses quietly, while one with a hash is logged, and without its
    // hash. The quiet case has to come first because the captured log keeps growing.
    EXPECT_EQ(manager.GetCubeTexture("sea"), nullptr);
    EXPECT_THAT(log.Text(), Not(HasSubstr("sea")));
    EXPECT_EQ(manager.GetCubeTexture("#sea"), nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("Resource not found. id=sea"));
}

TEST_F(ResourceLookup, UndeclaredIdsAreLoggedAndGiveNothing)
{
    LogCapture log;
    // HasShader only asks and logs nothing. It has to be checked before GetShader, which writes
    // "glow" to the same log.
    EXPECT_FALSE(manager.HasShader("glow"));
    EXPECT_THAT(log.Text(), Not(HasSubstr("glow")));
    EXPECT_EQ(manager.GetShader("glow"), nullptr);
    EXPECT_EQ(manager.GetAnimation("swim"), nullptr);
    EXPECT_EQ(manager.GetModelAnimation("fish3d"), nullptr);
    std::string text = log.Text();
    EXPECT_THAT(text, HasSubstr("Resource not found. id=glow"));
    EXPECT_THAT(text, HasSubstr("Resource not found. id=swim"));
    EXPECT_THAT(text, HasSubstr("Resource not found. id=fish3d"));
}

TEST_F(ResourceLookup, DeclaredShaderIsFound)
{
    // A Shaders section takes "program" elements as well as the "shader" elements that other tests
    // declare.
    Load(R"(<Resources><Shaders><program id="SkinningDefault" vs="s.vs" ps="s.ps"/></Shaders></Resources>)");
    EXPECT_TRUE(manager.HasShader("SkinningDefault"));
    EXPECT_NE(manager.GetShader("SkinningDefault"), nullptr);
}

TEST_F(ResourceLookup, ParticleGroupsAreListedByGroupName)
{
    // "Tank" is asked for first but expected second in the file, since the groups are written in
    // order of their names. The spark picture is used by two groups and is listed under both.
    manager.GetParticleTexture("Textures/Particles/spark.png", "Tank", false);
    manager.GetParticleTexture("Textures/Particles/smoke.png", "Menu", false);
    manager.GetParticleTexture("Textures/Particles/spark.png", "Menu", false);
    // WriteParticleGroups takes no path and writes to the current folder. The folder belongs to
    // the whole process, so it is put back before the result is read.
    std::string folder = Core::GetCurrentDirectoryPath();
    ASSERT_TRUE(Core::SetCurrentFolder(dir.Path()));
    manager.WriteParticleGroups();
    Core::SetCurrentFolder(folder);
    std::string text = TestSupport::ReadWholeFile(dir.File("ParticleGroups.xml"));
    EXPECT_THAT(text, HasSubstr("<Groups>\n"
                                "    <group name=\"Menu\">\n"
                                "        <texture path=\"Textures/Particles/smoke.png\" />\n"
                                "        <texture path=\"Textures/Particles/spark.png\" />\n"
                                "    </group>\n"
                                "    <group name=\"Tank\">\n"
                                "        <texture path=\"Textures/Particles/spark.png\" />\n"
                                "    </group>\n"
                                "</Groups>"));
}

TEST_F(ResourceLookup, AParticleGroupsFileThatCannotBeWrittenWholeIsKept)
{
    TestSupport::ScopedCurrentFolder folder(dir.Path());
    TestSupport::WriteWholeFile(dir.File("ParticleGroups.xml"), "<Groups/>\n");
    // Forty entries of more than 50 characters each make a list of over 2000, well past the limit
    // of 1000 below, so the write fails partway.
    for (int i = 0; i < 40; ++i)
        manager.GetParticleTexture("Textures/Particles/p" + std::to_string(i) + ".png", "Tank", false);
    {
        // The limit lasts only for this block. It has to be gone before the second write, which
        // must succeed.
        TestSupport::FileSizeLimit fullDisk(1000);
        manager.WriteParticleGroups();
    }
    // A failed write must leave the former file whole, neither cut short nor emptied. The groups
    // also stay in memory, so the next call can write them all.
    EXPECT_EQ(TestSupport::ReadWholeFile(dir.File("ParticleGroups.xml")), "<Groups/>\n");
    manager.WriteParticleGroups();
    EXPECT_THAT(TestSupport::ReadWholeFile(dir.File("ParticleGroups.xml")), HasSubstr("p39.png"));
}

TEST_F(ResourceLookup, ReleaseAllTexturesReleasesAndFreesEveryDeclaredTexture)
{
    Load(R"(<Resources><Textures><texture id="a" path="a.png"/></Textures>
      <Textures upload="false"><texture id="b" path="b.png"/></Textures></Resources>)");
    // Drops the events recorded while loading, so that the exact list below holds nothing but the
    // release.
    TakeEvents();
    manager.ReleaseAllTextures();
    // Only "a" went up to the device; "b" comes from a section with upload="false" and therefore
    // has nothing to release.
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:a"));
    EXPECT_EQ(manager.GetTexture("a"), nullptr) << "declared, but its texture is gone";
    // The group still lists both ids after their textures are freed. Uploading it has to pass over
    // them, leaving only the sounds step between begin and end.
    manager.UploadGroup("Common");
    EXPECT_THAT(TakeEvents(), ElementsAre("begin:Common", "upload sounds:Common", "end"));
}

}  // namespace
