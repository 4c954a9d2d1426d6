// Resource description files: sections, attributes and their defaults, and
// damaged files and elements.
#include "fixtures/ResourceFixture.h"

#include "MM/SoundFile.h"
#include "app/Application.h"
#include "core/files/InputStream.h"
#include "render/anim/Animation.h"
#include "render/CombinedTexture.h"
#include "render/CubeTexture.h"
#include "render/image/ImageData.h"
#include "render/PartialTexture.h"
#include "render/Texture.h"
#include "render/VolumeTexture.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <chrono>
#include <future>
#include <vector>


namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Adds nothing to ResourceFixture; the separate name gives these tests a suite of their own.
// GoogleTest builds a new fixture object for each test, so the manager and the recorded events and
// samples start afresh.
class ResourceDescription : public ResourceFixture {};

TEST_F(ResourceDescription, BasePathIsJoinedAndSeenByEverythingReadingTheElement)
{
    // basePath brings its own trailing slash, so "gfx/" and "menu/bg.png" must give
    // "gfx/menu/bg.png" with a single slash at the joint.
    Load(R"(<Resources><Textures basePath="gfx/"><texture id="bg" path="menu/bg.png"/></Textures></Resources>)");
    EXPECT_THAT(factory.createdPaths, ElementsAre("gfx/menu/bg.png")) << "the factory reads the element's path";
    Render::Texture* texture = manager.GetTexture("bg");
    // ASSERT leaves the test here on a null texture; with EXPECT the lines below would dereference
    // it.
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->path, "gfx/menu/bg.png");
    EXPECT_EQ(texture->name, "bg");
    EXPECT_EQ(texture->group, "Common");
}

TEST_F(ResourceDescription, GroupsAndUploadFlagsComeFromTheElementOrElseTheSection)
{
    // Four cases in one file: "#a" takes both defaults and is found as "a" without its "#", "b"
    // overrides both group and upload, "c" inherits the group but overrides the section's upload,
    // and "x" has an element name that its section does not read.
    Load(R"(<Resources>
      <Textures><texture id="#a" path="a.png"/><texture id="b" path="b.png" group="Menu" upload="false"/></Textures>
      <Textures2D group="Level" upload="false"><texture2D id="c" path="c.png" upload="true"/><texture id="x" path="x.png"/></Textures2D>
    </Resources>)");
    // "a" goes up because nothing forbids it in Common, and "c" because its own upload="true"
    // beats the section's "false". "b" stays down by its own flag.
    EXPECT_THAT(TakeEvents(), ElementsAre("upload texture:a", "upload texture:c"));
    EXPECT_EQ(manager.GetTexture("a")->group, "Common");
    EXPECT_EQ(manager.GetTexture("b")->group, "Menu");
    EXPECT_EQ(manager.GetTexture("c")->group, "Level");
    EXPECT_FALSE(manager.HasTexture("x")) << "a Textures2D section reads texture2D elements only";
}

TEST_F(ResourceDescription, AliasElementDeclaresOnlyTheAlias)
{
    // Has to exist before Load: its resourcesLoaded counter is what the elements report to while
    // the file is being read.
    Core::Application app(1, false, nullptr);
    app.saveCachesAtExit = false;
    // Only "fish" is a picture. The second element binds "pet" to it, both names losing their "#".
    // The third offers another target and even a path, and must neither rebind "pet" nor create
    // "other.png".
    Load(R"(<Resources><Textures>
      <texture id="fish" path="fish.png"/>
      <texture id="#pet" aliasOf="#fish"/>
      <texture id="pet" aliasOf="elsewhere" path="other.png"/>
    </Textures></Resources>)");
    EXPECT_THAT(factory.createdPaths, ElementsAre("fish.png"));
    EXPECT_EQ(manager.GetTexture("pet"), manager.GetTexture("fish")) << "the first alias of an id stays";
    // Three elements were read and one counted, so an alias must leave the count alone even when
    // it carries a path.
    EXPECT_EQ(app.resourcesLoaded, 1) << "alias elements do not report";
}

TEST_F(ResourceDescription, FirstDeclarationOfAnIdWins)
{
    // The same id with two paths and two groups: the path shows which declaration made the
    // texture, and the groups show what remains of the later one.
    Load(R"(<Resources>
      <Textures group="A" upload="false"><texture id="t" path="first.png"/></Textures>
      <Textures group="B" upload="false"><texture id="t" path="second.png"/></Textures>
    </Resources>)");
    EXPECT_EQ(manager.GetTexture("t")->path, "first.png");
    // Taking the events also empties the list, so the next check sees only what UploadGroup("B")
    // causes.
    TakeEvents();
    manager.UploadGroup("B");
    EXPECT_THAT(TakeEvents(), ElementsAre("begin:B", "upload texture:t", "upload sounds:B", "end"))
        << "the later declaration links its group to the first entry";
}

TEST_F(ResourceDescription, SoundsWithoutAGroupAreNotPartOfCommon)
{
    // "click" leaves out every optional attribute to show the defaults; "theme" sets each of them
    // to something else, so a value that was not read would show up as a default.
    Load(R"(<Resources><Sounds>
      <sample id="click" path="sounds/click.ogg"/>
      <sample id="theme" path="sounds/theme.ogg" group="Music" mode="stream" mix="3" volumeFactor="0.5"
              pan="-0.25" volumeMode="music" pausable="false"/>
    </Sounds></Resources>)");
    // Guards the two index accesses below: with fewer samples the test ends here instead of
    // reading past the end.
    ASSERT_EQ(sounds.samples.size(), 2u);
    const RecordingSounds::Sample& click = sounds.samples[0];
    EXPECT_EQ(click.group, "");
    EXPECT_EQ(click.mode, 0);
    EXPECT_EQ(click.mix, 2);
    EXPECT_FLOAT_EQ(click.volumeFactor, 1.0f);
    EXPECT_EQ(click.volumeMode, 0);
    EXPECT_FLOAT_EQ(click.pan, 0.0f);
    EXPECT_TRUE(click.pausable);
    const RecordingSounds::Sample& theme = sounds.samples[1];
    EXPECT_EQ(theme.group, "Music");
    // "stream" is 1; the next test shows "cache" as 2 and "stream+cache" as 3, so the two combine
    // like bits and 0 means neither.
    EXPECT_EQ(theme.mode, 1);
    EXPECT_EQ(theme.mix, 3);
    EXPECT_FLOAT_EQ(theme.volumeFactor, 0.5f);
    EXPECT_FLOAT_EQ(theme.pan, -0.25f);
    EXPECT_EQ(theme.volumeMode, 2);
    EXPECT_FALSE(theme.pausable);

    TakeEvents();
    manager.UploadGroup("Common");
    // The sounds event is a request that carries the group's name. It comes even though neither
    // sample belongs to Common, so the proof that "click" stays out is its empty group above.
    EXPECT_THAT(TakeEvents(), ElementsAre("begin:Common", "upload sounds:Common", "end"));
}

TEST_F(ResourceDescription, SoundModesInheritAndUnknownNamesAreLogged)
{
    // Set up before Load, because the messages checked at the end are written while the file is
    // read.
    LogCapture log;
    // "a" inherits mode and group, "b" overrides the mode, and "c" has two bad names: "loud" falls
    // back to the section's cache (2), while "Sound" differs from "sound" by its capital and falls
    // back to 0.
    Load(R"(<Resources><Sounds mode="cache" group="Tank">
      <sample id="a"/><sample id="b" mode="stream+cache" volumeMode="ambience"/><sample id="c" mode="loud" volumeMode="Sound"/>
    </Sounds></Resources>)");
    ASSERT_EQ(sounds.samples.size(), 3u);
    EXPECT_EQ(sounds.samples[0].mode, 2);
    EXPECT_EQ(sounds.samples[0].group, "Tank");
    EXPECT_EQ(sounds.samples[1].mode, 3);
    EXPECT_EQ(sounds.samples[1].volumeMode, 3);
    EXPECT_EQ(sounds.samples[2].mode, 2) << "an unknown mode keeps the section's";
    EXPECT_EQ(sounds.samples[2].volumeMode, 0);
    EXPECT_THAT(log.Text(), HasSubstr("unknown mode \"loud\" (valid: stream, cache, stream+cache)"));
    EXPECT_THAT(log.Text(), HasSubstr("unknown volumeMode \"Sound\" (valid: sound, music, ambience)"));
}

TEST_F(ResourceDescription, UploadableKindsGoUpAtOnceInCommonOrACountedGroup)
{
    // Counts the group before anything is declared in it, so that a later declaration into "Level"
    // finds a count of 1. The events of this empty upload are dropped on the next line.
    manager.AutomaticUploadGroup("Level");
    TakeEvents();
    // "waves" has no group and so lands in Common, and "fish3d" joins the counted "Level"; both go
    // up. "glow" stays down because nobody counts "Menu", and "noise" because of its
    // upload="false".
    Load(R"(<Resources>
      <StreamingAnimations><animation id="waves" path="anim/waves"/></StreamingAnimations>
      <ModelAnimations group="Level"><animation id="fish3d" path="fish.xml"/></ModelAnimations>
      <Shaders group="Menu"><shader id="glow" vs="glow.vs" ps="glow.ps"/></Shaders>
      <Animations><animation id="swim"/></Animations>
      <Textures3D upload="false"><texture3D id="noise" path="noise.dds"/></Textures3D>
    </Resources>)");
    EXPECT_THAT(TakeEvents(), ElementsAre("upload streaming:waves", "upload model:fish3d"));
}

TEST_F(ResourceDescription, ShadersNeedADeviceThatRunsThem)
{
    // Must be cleared before Load: whether a shader is declared at all is decided while its
    // element is read.
    device.shaders = false;
    Core::Application app(1, false, nullptr);
    app.saveCachesAtExit = false;
    Load(R"(<Resources><Shaders><shader id="glow" vs="glow.vs" ps="glow.ps"/></Shaders></Resources>)");
    EXPECT_FALSE(manager.HasShader("glow"));
    // Differs from an element skipped for a missing attribute, which still reports: without shader
    // support the shader elements do not count as loaded.
    EXPECT_EQ(app.resourcesLoaded, 0);
}

TEST_F(ResourceDescription, AFileThatDoesNotParseIsLoggedAndDeclaresNothing)
{
    LogCapture log;
    // The value without quotes stands on the third line of the text, which is the line the message
    // must name. The second argument is the file name expected in front of it.
    Load("<Resources>\n<Textures>\n<texture id=\"a\" path=a.png/>\n</Textures>\n</Resources>\n", "Broken.xml");
    EXPECT_THAT(factory.createdPaths, IsEmpty());
    EXPECT_THAT(log.Text(), HasSubstr("Broken.xml (line 3): expected ' or \""));
    // A second load through the same manager shows that the failed one left it usable.
    Load(R"(<Resources><Textures><texture id="b" path="b.png"/></Textures></Resources>)");
    EXPECT_TRUE(manager.HasTexture("b"));
}

// The parser recurses once per level: a file nested this deep would overflow
// the stack.
TEST_F(ResourceDescription, AFileNestedTooDeeplyIsRefusedBeforeParsing)
{
    LogCapture log;
    // The first texture is complete and valid. That it is still not created shows that the whole
    // file is refused, not just the part beyond the limit.
    std::string deep = R"(<Resources><Textures><texture id="a" path="a.png"/></Textures>)";
    for (int i = 0; i < 50000; ++i)
        deep += "<Unknown>";
    // The 50000 open elements are never closed, so a parser would also have a syntax error to
    // report. The depth message in its place shows that the nesting is checked first, and 50000 is
    // far above the limit of 1000.
    Load(deep + "</Resources>", "Deep.xml");
    EXPECT_THAT(factory.createdPaths, IsEmpty());
    EXPECT_THAT(log.Text(), HasSubstr("Deep.xml holds elements nested deeper than 1000 levels"));
}

TEST_F(ResourceDescription, ElementsMissingWhatTheyNeedAreSkipped)
{
    LogCapture log;
    Core::Application app(1, false, nullptr);
    app.saveCachesAtExit = false;
    // Each section holds at least one element that lacks a required attribute: id, path, ps or,
    // for a font, name. Only "ok" is complete.
    Load(R"(<Resources>
      <Textures><texture path="noid.png"/><texture id="nopath"/><texture id="ok" path="ok.png"/></Textures>
      <TexturesCube><textureCube id="sky"/></TexturesCube>
      <Shaders><shader id="half" vs="half.vs"/><shader vs="a.vs" ps="a.ps"/></Shaders>
      <ModelAnimations><animation path="m.xml"/></ModelAnimations>
      <Fonts><font path="font/x"/></Fonts>
    </Resources>)", "Gaps.xml");
    // "noid.png" has a usable path, so its absence here shows that the id is checked before the
    // factory is asked for anything.
    EXPECT_THAT(factory.createdPaths, ElementsAre("ok.png"));
    EXPECT_TRUE(manager.HasTexture("ok"));
    EXPECT_FALSE(manager.HasShader("half"));
    std::string text = log.Text();
    EXPECT_THAT(text, HasSubstr("Gaps.xml: texture has no \"id\", skipped"));
    EXPECT_THAT(text, HasSubstr("Gaps.xml: texture \"nopath\" has no \"path\", skipped"));
    EXPECT_THAT(text, HasSubstr("Gaps.xml: textureCube \"sky\" has no \"path\", skipped"));
    EXPECT_THAT(text, HasSubstr("Gaps.xml: shader \"half\" has no \"ps\", skipped"));
    EXPECT_THAT(text, HasSubstr("Gaps.xml: animation has no \"id\", skipped"));
    EXPECT_THAT(text, HasSubstr("Gaps.xml: font has no \"name\", skipped"));
    // Three textures, one cube texture, two shaders, one animation and one font make 8. A progress
    // display that counts elements thus reaches its total even when some are skipped.
    EXPECT_EQ(app.resourcesLoaded, 8) << "every element reports, made or not";
}

TEST_F(ResourceDescription, MissingFileIsLogged)
{
    LogCapture log;
    // Nothing was written under this name. The call has to return normally and leave only a log
    // line, since an exception would fail the test.
    manager.LoadResourceFile(dir.File("Absent.xml"));
    EXPECT_THAT(log.Text(), HasSubstr("Can't read resource file " + dir.File("Absent.xml")));
}

TEST_F(ResourceDescription, EveryResourcesElementIsReadAndUnknownSectionsAreLogged)
{
    LogCapture log;
    // Three top-level elements: "a" and "b" stand in two separate Resources elements, and "hidden"
    // in an Other element between them, which must be passed over. The unknown Music section is
    // logged and does not stop the reading.
    Load(R"(<Resources><Textures><texture id="a" path="a.png"/></Textures><Music/></Resources>
      <Other><Textures><texture id="hidden" path="h.png"/></Textures></Other>
      <Resources><Textures><texture id="b" path="b.png"/></Textures></Resources>)");
    EXPECT_THAT(factory.createdPaths, ElementsAre("a.png", "b.png"));
    EXPECT_THAT(log.Text(), HasSubstr("Unknown resource: Music"));
}

TEST(ResourceFactory, TexturesNeedAPath)
{
    ResourceFactory engineFactory;
    // A writable array and not a string literal, because rapidxml parses in place: it writes
    // terminators into the text, and its nodes point into it. The text must therefore outlive the
    // document.
    char text[] = R"(<texture id="a" filter="NEAREST"/>)";
    rapidxml::xml_document<> document;
    document.parse<0>(text);
    EXPECT_EQ(engineFactory.CreateTexture(document.first_node()), nullptr);
}

TEST(ResourceFactory, VolumeAndCubeTexturesNeedAPathAndReadTheirFilter)
{
    char text[] = R"(<r><texture3D id="v" path="v.dds" filter="NEAREST"/><textureCube id="c" path="c.dds" filter="nearest"/>
      <texture3D id="none"/></r>)";
    rapidxml::xml_document<> document;
    document.parse<0>(text);
    // The document's first node is "r" and that node's first child is "v". rapidxml makes no node
    // of the white space between elements, so next_sibling leads from "v" to "c" to "none".
    const rapidxml::xml_node<>* volumeElement = document.first_node()->first_node();
    ResourceFactory engineFactory;
    // The factory hands out raw pointers that the caller owns; the unique_ptr takes each one over
    // at once, so a failing ASSERT below leaks nothing.
    std::unique_ptr<Render::VolumeTexture> volume(engineFactory.CreateVolumeTexture(volumeElement));
    std::unique_ptr<Render::CubeTexture> cube(engineFactory.CreateCubeTexture(volumeElement->next_sibling()));
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(volume->path, "v.dds");
    // "NEAREST" in capitals gives 0; the lower-case spelling on the cube texture is not recognised
    // and leaves 1.
    EXPECT_EQ(volume->filter, 0);
    EXPECT_EQ(cube->filter, 1) << "the filter name is compared exactly";
    EXPECT_EQ(engineFactory.CreateVolumeTexture(volumeElement->next_sibling()->next_sibling()), nullptr);
}

TEST(ResourceFactory, TextureIsDescribedFromItsElementAndDecodedWhenUploaded)
{
    // Declared first and so destroyed last, after the factory and the texture that upload through
    // it.
    ResourceTestDevice device;
    LogCapture log;
    TestSupport::TempDir dir;
    std::filesystem::copy_file(SourceDataFolder() + "textures/coin.png", dir.File("coin.png"));
    // The same picture under the name with "!a" serves as the alpha picture. Its content does not
    // matter, since the test only looks at the texture's type and at the number of uploads.
    std::filesystem::copy_file(SourceDataFolder() + "textures/coin.png", dir.File("coin!a.png"));
    std::string element = R"(<texture id="coin" path=")" + dir.File("coin.png") + R"(" filter="NEAREST"/>)";
    rapidxml::xml_document<> document;
    // Parsing in place needs a mutable, null-terminated buffer, which &element[0] gives. The
    // string must stay unchanged while the document's nodes are in use.
    document.parse<0>(&element[0]);
    ResourceFactory engineFactory;

    std::unique_ptr<Render::Texture> texture(engineFactory.CreateTexture(document.first_node()));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->path, dir.File("coin.png"));
    EXPECT_EQ(texture->filter, 0);
    EXPECT_GT(texture->imageWidth, 0) << "the size is read, the pixels are not";
    EXPECT_EQ(device.Count("Upload"), 0);
    EXPECT_NE(dynamic_cast<Render::CombinedTexture*>(texture.get()), nullptr) << "coin!a.png lies beside it";

    engineFactory.UploadTexture(texture.get());
    EXPECT_TRUE(texture->uploaded);
    EXPECT_EQ(device.Count("UploadTexture"), 1) << "the alpha picture goes up as a second surface";
    engineFactory.ReleaseTexture(texture.get());
    EXPECT_FALSE(texture->uploaded);
    // Counted after the release: the main picture went up once through Upload, the alpha picture
    // through UploadTexture, and releasing added no further Upload.
    EXPECT_EQ(device.Count("Upload"), 1);
}

TEST(ResourceFactory, AMissingPictureIsLoggedAndTheRestOfTheFileLoads)
{
    ResourceTestDevice device;
    LogCapture log;
    TestSupport::TempDir dir;
    std::filesystem::copy_file(SourceDataFolder() + "textures/coin.png", dir.File("coin.png"));
    ResourceFactory engineFactory;
    // The manager is given no factory, it uses the installed one. Being declared before the
    // manager, this object outlives it, so the engine's factory is still in place when the manager
    // is destroyed.
    ScopedResourceFactory installed(engineFactory);
    Core::ResourceManager manager;
    // "gone.png" was never copied into the folder and the first element has no id; the good
    // picture comes last, so both failures must be passed before it is reached.
    TestSupport::WriteWholeFile(dir.File("r.xml"), R"(<Resources><Textures basePath=")" + dir.Path() + R"(/">
      <texture path="nameless.png"/><texture id="gone" path="gone.png"/><texture id="coin" path="coin.png"/>
    </Textures></Resources>)");
    manager.LoadResourceFile(dir.File("r.xml"));
    std::string text = log.Text();
    EXPECT_THAT(text, HasSubstr(dir.File("r.xml") + ": texture has no \"id\", skipped"));
    // Matched only as far as the name without its extension; what the message says after that is
    // left open.
    EXPECT_THAT(text, HasSubstr("Image file " + dir.Path() + "/gone"));
    ASSERT_TRUE(manager.HasTexture("coin"));
    EXPECT_TRUE(manager.GetTexture("coin")->uploaded);
    EXPECT_GT(manager.GetTexture("coin")->imageWidth, 0);
}

TEST_F(ResourceDescription, SampleDataDeclaresPicturesThatExist)
{
    // The program reads its data from the install folder as its current folder.
    std::string data = SourceDataFolder();
    TestSupport::ScopedCurrentFolder folder(data);
    LogCapture log;
    manager.LoadResourceFile("Resources.xml");
    EXPECT_THAT(log.Text(), Not(HasSubstr("ERROR")));
    ASSERT_THAT(factory.createdPaths, Not(IsEmpty()));
    std::shared_ptr<Render::Animation> jelly = manager.GetAnimation("jelly");
    ASSERT_NE(jelly, nullptr);
    EXPECT_EQ(jelly->frameCount, 8) << "the atlas animation found its frames";
    // dynamic_cast gives null for a null pointer as well as for another type, so this one check
    // covers both a missing texture and one that is not a PartialTexture.
    EXPECT_NE(dynamic_cast<Render::PartialTexture*>(manager.GetTexture("jelly_still")), nullptr);
    EXPECT_EQ(manager.GetAnimation("starfish")->frameCount, 8);
    // Font pictures are named without their extension.
    for (const std::string& path : factory.createdPaths) {
        // Built anew for each path. Any result other than ImageFileNone counts as found, whatever
        // the picture's format.
        std::string picture = data + path, alpha;
        EXPECT_NE(Render::FindImageFile(picture, alpha), Render::ImageFileNone) << path;
    }
}

TEST_F(ResourceDescription, SampleDataDeclaresSoundsThatDecode)
{
    std::string data = SourceDataFolder();
    // The current folder is left alone here, so the file is named in full. The sample paths inside
    // it are relative to the data folder, which is why the loop puts the same prefix in front of
    // them.
    manager.LoadResourceFile(data + "Resources.xml");
    ASSERT_THAT(sounds.samples, Not(IsEmpty()));
    for (const RecordingSounds::Sample& sample : sounds.samples) {
        Core::InputStream input;
        // A file that does not open ends the test, as there is nothing to decode; a file that
        // fails to decode is only noted, and the loop goes on to the next one.
        ASSERT_TRUE(input.Open(data + sample.path)) << sample.path;
        MM::DecodedSound sound;
        EXPECT_TRUE(MM::LoadSoundFile(input, sound)) << sample.path;
        EXPECT_FALSE(sound.data.empty()) << sample.path;
    }
}

}  // namespace

namespace {

// The load screen's step after each loaded element dispatches window
// messages; a key script run from there may load resources, which takes the
// loader's lock. The step must therefore come with the lock free.
TEST_F(ResourceDescription, AKeyScriptRunFromTheLoadScreenStepMayLoadResources)
{
    int steps = 0, lockedSteps = 0;
    // Asked from other threads: a wait on the lock there never blocks this
    // one; each is joined once loading is over.
    std::vector<std::future<void>> askers;
    // The vector lies outside the hook for a reason: a future from std::async waits in its
    // destructor until its task is done. As a local of the hook it would wait for a lock that the
    // loader could not free until the hook returned.
    Core::ResourceManager::ApplicationHooks hooks;
    hooks.resourceLoaded = [&] {
        ++steps;
        // The id is declared nowhere, so the call changes nothing and serves purely as a probe of
        // the lock. launch::async makes sure that it runs on a thread of its own.
        askers.push_back(std::async(std::launch::async, [&] { manager.UploadResource("nothing"); }));
        // Ready within two seconds means that the other thread got the lock. A timeout counts as
        // held, and the early return keeps the test from hanging, so that it can fail with a
        // message.
        if (askers.back().wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
            ++lockedSteps;
            return;  // loading now would wait for ever
        }
        // What the key script does: a texture of its own.
        manager.AddTexture("key" + std::to_string(steps) + ".png", "key" + std::to_string(steps), "Common", false,
                           false);
    };
    Core::ResourceManager::SetApplicationHooks(hooks);
    // One font, two textures and one volume texture: four elements from three kinds of section,
    // since each kind could hold the lock in its own way.
    Load(R"(<Resources>
      <Fonts><font name="f"/></Fonts>
      <Textures><texture id="a" path="a.png"/><texture id="b" path="b.png"/></Textures>
      <Textures3D><texture3D id="v" path="v.dds"/></Textures3D>
    </Resources>)");
    // The hooks are static and outlive this test, while the lambda refers to its local variables.
    // They must be cleared before those go out of scope.
    Core::ResourceManager::SetApplicationHooks({});
    for (std::future<void>& asker : askers)
        asker.wait();
    // One step for each element of the file. The textures that the hook adds itself do not report;
    // if they did, each step would bring about another.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(lockedSteps, 0) << "the load screen stepped while the loader's lock was held";
    EXPECT_TRUE(manager.HasTexture("key2"));
}

}  // namespace
