// Texture sheets, atlas pieces, frame animations and streaming animations as
// the resource manager declares and hands them out.
#include "fixtures/ResourceFixture.h"

#include "render/anim/Animation.h"
#include "render/anim/Atlas.h"
#include "render/PartialTexture.h"
#include "render/Texture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class SheetsAndAnimations : public ResourceFixture {
protected:
    // A frames file in the temporary folder naming its frames after the paths.
    std::string WriteFrames(const std::string& name, std::initializer_list<const char*> paths)
    {
        // The frames stand side by side in one row, 32 apart: two paths get x = 0 and x = 32, both
        // with y = 0. The result is the full path of the file, ready for an xml attribute.
        std::string text = "<Frames frameWidth=\"32\" frameHeight=\"32\">";
        int x = 0;
        for (const char* path : paths) {
            text += std::string("<frame path=\"") + path + "\" x=\"" + std::to_string(x) +
                    "\" y=\"0\" width=\"32\" height=\"32\" innerX=\"0\" innerY=\"0\"/>";
            x += 32;
        }
        TestSupport::WriteWholeFile(dir.File(name), text + "</Frames>");
        return dir.File(name);
    }

    // As a member, the capture is in place before the test body starts, so messages written while
    // loading are caught too.
    LogCapture log;
};

TEST_F(SheetsAndAnimations, TexturesHeldByASheetOfTheirGroupArePiecesOfIt)
{
    std::string frames = WriteFrames("tank.xml", {"gfx/fish.png", "gfx/coin.png"});
    // A texture is matched with a sheet by its full path: basePath "gfx/" plus "fish.png" gives
    // "gfx/fish.png", the name of a frame in tank.xml. The sheet is declared ahead of the textures
    // that are cut from it.
    Load(R"(<Resources>
      <Sheets group="Tank"><sheet path="tank.png" xml=")" + frames + R"(" upload="false"/></Sheets>
      <Textures group="Tank" basePath="gfx/" upload="false">
        <texture id="fish" path="fish.png"/><texture id="other" path="other.png"/>
      </Textures>
      <Textures2D group="Tank" basePath="gfx/" upload="false">
        <texture2D id="coin" path="coin.png" alphaLimit="128"/>
      </Textures2D>
      <Textures group="Lake" basePath="gfx/" upload="false"><texture id="lakeFish" path="fish.png"/></Textures>
    </Resources>)");
    auto* fish = dynamic_cast<Render::PartialTexture*>(manager.GetTexture("fish"));
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->path, "gfx/fish.png");
    EXPECT_EQ(fish->atlas, manager.GetTexture("tank.png")) << "the sheet's picture is declared under its group";
    EXPECT_EQ(manager.GetTexture("tank.png")->group, "Tank");
    // A piece of a sheet can have an alpha map as well: the alphaLimit of a Textures2D entry must
    // reach it, just as it would a texture with a picture of its own.
    auto* coin = dynamic_cast<Render::PartialTexture*>(manager.GetTexture("coin"));
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->hasAlphaMap);
    EXPECT_EQ(coin->alphaLimit, 128);
    // "gfx/other.png" is not a frame of the sheet, so this id gets an ordinary texture although
    // its group has a sheet.
    EXPECT_EQ(dynamic_cast<Render::PartialTexture*>(manager.GetTexture("other")), nullptr);
    EXPECT_EQ(dynamic_cast<Render::PartialTexture*>(manager.GetTexture("lakeFish")), nullptr)
        << "only the sheets of the texture's own group are searched";
    EXPECT_EQ(std::count(factory.createdPaths.begin(), factory.createdPaths.end(), "gfx/fish.png"), 1)
        << "made for the lake's texture only";
}

TEST_F(SheetsAndAnimations, ParticleSheetsServeTexturesByFileNameOncePerPiece)
{
    // One frame is named by its bare file name in the group "Particles", the other by a longer
    // path in a section without a group, which means "Common". The lookups below reach them by
    // different routes.
    std::string particles = WriteFrames("particles.xml", {"spark.png"});
    std::string effects = WriteFrames("effects.xml", {"textures/particles/glow.png"});
    Load(R"(<Resources>
      <Sheets group="Particles"><sheet path="particles.png" xml=")" + particles + R"("/></Sheets>
      <Sheets><sheet path="effects.png" xml=")" + effects + R"("/></Sheets>
    </Resources>)");
    // "spark.png" is declared nowhere as a texture; the frame in the particle sheet is enough for
    // HasTexture to say yes.
    EXPECT_TRUE(manager.HasTexture("spark.png"));
    EXPECT_FALSE(manager.HasTexture("smoke.png"));
    Render::Texture* spark = manager.GetTexture("spark.png");
    EXPECT_NE(dynamic_cast<Render::PartialTexture*>(spark), nullptr);
    EXPECT_EQ(manager.GetTexture("spark.png"), spark);

    // The path is asked for with backslashes while the frame is named with forward slashes, so
    // both forms have to count as the same name. "Fx" has no sheets of its own.
    Render::Texture* glow = manager.GetParticleTexture("textures\\particles\\glow.png", "Fx", false);
    EXPECT_NE(dynamic_cast<Render::PartialTexture*>(glow), nullptr) << "found in the sheets of \"Common\"";
    EXPECT_EQ(manager.GetParticleTexture("textures\\particles\\glow.png", "Fx", false), glow)
        << "the same piece, not a new one per call";
    // The caller owns what FindSheetTexture returns, hence the unique_ptr. The name also matches
    // without its ".png" ending.
    std::unique_ptr<Render::PartialTexture> own(manager.FindSheetTexture("textures/particles/glow", "Common"));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own.get(), glow) << "FindSheetTexture makes a piece for its caller";
    // Unlike GetParticleTexture, this call searches only the group it is given and does not go on
    // to "Common". It returns null, so there is nothing to free.
    EXPECT_EQ(manager.FindSheetTexture("textures/particles/glow", "Fx"), nullptr);
}

TEST_F(SheetsAndAnimations, EveryUserGetsItsOwnCopyOfAnAnimation)
{
    // The second "swim" differs in its frame count, so the 4 expected below can only come from the
    // first.
    Load(R"(<Resources>
      <Textures upload="false"><texture id="sheet" path="sheet.png"/></Textures>
      <Animations group="Tank">
        <animation id="swim" texture="sheet"><frames width="64" height="64" count="4"/><playback fps="10" loop="true"/></animation>
        <animation id="swim" texture="sheet"><frames width="32" height="32" count="2"/></animation>
      </Animations>
    </Resources>)");
    std::shared_ptr<Render::Animation> one = manager.GetAnimation("swim");
    std::shared_ptr<Render::Animation> two = manager.GetAnimation("swim");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->sheet, manager.GetTexture("sheet"));
    EXPECT_EQ(one->frameCount, 4) << "the first declaration of an id stays";
    // The current frame belongs to the copy: moving one user's animation to frame 3 must leave the
    // other at 0. With a shared object, two users would advance each other's playback.
    one->SetCurrentFrame(3);
    EXPECT_EQ(two->currentFrame, 0);
    EXPECT_EQ(manager.GetAnimation("nope"), nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("Resource not found. id=nope"));
}

TEST_F(SheetsAndAnimations, AtlasAnimationsOfOnePathShareOneAtlasDeclaredInTheirGroup)
{
    WriteFrames("fish.xml", {"fish1.png", "fish2.png", "fish3.png"});
    // The path has no ending. The frames are read from it with ".xml" added, and the picture is
    // declared under it with ".png" added.
    const std::string path = dir.File("fish");
    Load(R"(<Resources><Animations>
      <animation id="a" group="Tank" path=")" + path + R"("/><animation id="b" group="Tank" path=")" + path + R"("/>
    </Animations></Resources>)");
    std::shared_ptr<Render::Animation> a = manager.GetAnimation("a");
    std::shared_ptr<Render::Animation> b = manager.GetAnimation("b");
    ASSERT_NE(a->atlas, nullptr);
    // Each animation is an object of its own, but both point to one atlas. Its three frames give
    // the frame count, as the elements state none.
    EXPECT_EQ(a->atlas, b->atlas);
    EXPECT_EQ(a->frameCount, 3);
    // The group comes from the animation element here, not from the section, and the atlas picture
    // must follow it. Otherwise uploading "Tank" would leave the animation without its picture.
    Render::Texture* picture = manager.GetTexture(path + ".png");
    EXPECT_EQ(picture->group, "Tank");
    manager.UploadGroup("Tank");
    EXPECT_THAT(TakeEvents(), Contains("upload texture:" + path + ".png"));
}

TEST(SheetsAndAnimationsEngineFactory, AStreamingAnimationWhoseIndexIsDamagedIsNotDeclared)
{
    // Built by hand because the fixture of the other tests brings its own factory, and this case
    // needs the engine's. The factory is installed before the manager is made and removed after
    // the manager is destroyed.
    ResourceTestDevice device;
    LogCapture log;
    ResourceFactory engineFactory;
    ScopedResourceFactory installed(engineFactory);
    Core::ResourceManager manager;
    TestSupport::TempDir dir;
    // For an animation with the path "bad", the index is looked for in the folder "bad_anim".
    std::filesystem::create_directories(dir.File("bad_anim"));
    // The text ends inside its opening tag, so it cannot be parsed as XML.
    TestSupport::WriteWholeFile(dir.File("bad_anim/index.xml"), "<Frames count=\"1\"");
    TestSupport::WriteWholeFile(dir.File("r.xml"), R"(<Resources><StreamingAnimations>
      <animation id="bad" path=")" + dir.File("bad") + R"("/></StreamingAnimations></Resources>)");
    manager.LoadResourceFile(dir.File("r.xml"));
    EXPECT_THAT(log.Text(), HasSubstr("Streaming animation bad not declared"));
    // Nothing is checked afterwards; the call only has to return for an id that was never
    // declared.
    manager.UploadResource("bad");  // declares nothing, so nothing to upload
}

}  // namespace
