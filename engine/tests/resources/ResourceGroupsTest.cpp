// The two counting schemes of resource groups: group operations against the
// automatic (counted) ones, particle-texture users, sounds and the clock.
#include "fixtures/ResourceFixture.h"

#include "app/Application.h"
#include "render/Texture.h"
#include "render/image/ImageData.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// upload="false" keeps the declaration silent, so the tests decide themselves when "fish" goes up
// and the events show nothing but the group operations.
const char* const kTankGroup = R"(<Resources>
  <Textures group="Tank" upload="false"><texture id="fish" path="fish.png"/></Textures>
</Resources>)";

// Every kind of the group "Lab" once, nothing uploaded at declaration.
const char* const kEveryKind = R"(<Resources>
  <Textures group="Lab" upload="false"><texture id="t" path="t.png"/></Textures>
  <Textures3D group="Lab" upload="false"><texture3D id="v" path="v.dds"/></Textures3D>
  <TexturesCube group="Lab" upload="false"><textureCube id="c" path="c.dds"/></TexturesCube>
  <StreamingAnimations group="Lab"><animation id="s" path="s"/></StreamingAnimations>
  <ModelAnimations group="Lab"><animation id="m" path="m.xml"/></ModelAnimations>
  <Shaders group="Lab"><shader id="p" vs="p.vs" ps="p.ps"/></Shaders>
</Resources>)";

// Adds nothing to ResourceFixture but a suite name. The tests below work by comparing the exact
// order of events taken after each operation.
class ResourceGroups : public ResourceFixture {};

TEST_F(ResourceGroups, TwoAutomaticUploadsNeedTwoAutomaticReleases)
{
    Load(kTankGroup);
    // Records the picture as a particle texture of "Tank" without uploading it; it goes up
    // together with the group.
    manager.GetParticleTexture("bubble.png", "Tank", false);
    TakeEvents();

    manager.AutomaticUploadGroup("Tank");
    EXPECT_THAT(TakeEvents(), ElementsAre("begin:Tank", "upload texture:bubble.png", "upload texture:fish",
                                          "upload sounds:Tank", "end"));
    // Raises the count from 1 to 2. The begin and end events still come, but nothing between them,
    // not even the sounds.
    manager.AutomaticUploadGroup("Tank");
    EXPECT_THAT(TakeEvents(), ElementsAre("begin:Tank", "end"));

    // 2 to 1 releases nothing; the second call goes from 1 to 0 and releases everything. Releases
    // have no begin and end events around them.
    manager.AutomaticReleaseGroup("Tank");
    EXPECT_THAT(TakeEvents(), IsEmpty()) << "textures, sounds and particle textures stay";
    manager.AutomaticReleaseGroup("Tank");
    EXPECT_THAT(TakeEvents(),
                ElementsAre("release texture:bubble.png", "release texture:fish", "release sounds:Tank"));
}

// A picture that two screens declare (a fish skin of the tank's, declared
// again by a screen that may show without the tank) stays uploaded until the
// last of its counted groups is released, whichever goes first.
TEST_F(ResourceGroups, ATextureOfTwoGroupsStaysWhileEitherStillCountsItAsUploaded)
{
    Load(kTankGroup);
    // Declares "fish" a second time, which links the existing texture to "Extras" as well; "own"
    // belongs to "Extras" alone and shows that the group's release does take effect.
    Load(R"(<Resources>
  <Textures group="Extras" upload="false"><texture id="fish" path="fish.png"/><texture id="own" path="own.png"/></Textures>
</Resources>)");
    TakeEvents();

    manager.AutomaticUploadGroup("Tank");
    // "fish" is up already through "Tank", so only "own" is uploaded here, though both groups now
    // count the fish.
    manager.AutomaticUploadGroup("Extras");
    EXPECT_THAT(TakeEvents(), ElementsAre("begin:Tank", "upload texture:fish", "upload sounds:Tank", "end",
                                          "begin:Extras", "upload texture:own", "upload sounds:Extras", "end"));
    manager.AutomaticReleaseGroup("Extras");
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:own", "release sounds:Extras")) << "the tank keeps its fish";
    manager.AutomaticReleaseGroup("Tank");
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:fish", "release sounds:Tank"));

    // The same with the order turned round, and with "Tank" going through ReleaseGroup: the
    // operation that ignores its own group's count must still respect the count of "Extras".
    manager.AutomaticUploadGroup("Extras");
    manager.AutomaticUploadGroup("Tank");
    TakeEvents();
    manager.ReleaseGroup("Tank");
    EXPECT_THAT(TakeEvents(), ElementsAre("release sounds:Tank")) << "the screen keeps the fish";
    manager.AutomaticReleaseGroup("Extras");
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:fish", "release texture:own", "release sounds:Extras"));
}

// A picture declared to be up for good (upload at once, in the common
// group: the match-3 mode's letter bubble) and declared again by a screen's
// group (the tank menu's) stays up when that screen's group goes: the
// screens that draw it later find it uploaded.
TEST_F(ResourceGroups, ATextureUploadedAtItsDeclarationStaysWhenALaterDeclarationsGroupGoes)
{
    // Neither group nor upload is given, so "bubble" lands in Common and goes up at its
    // declaration, which is the single event expected after both loads.
    Load(R"(<Resources>
  <Textures><texture id="bubble" path="bubble.png"/></Textures>
</Resources>)");
    Load(R"(<Resources>
  <Textures group="Menu" upload="false"><texture id="bubble" path="bubble.png"/><texture id="own" path="own.png"/></Textures>
</Resources>)");
    EXPECT_THAT(TakeEvents(), ElementsAre("upload texture:bubble"));

    manager.AutomaticUploadGroup("Menu");
    TakeEvents();
    // "Menu" falls from 1 to 0 and takes down only "own". "bubble" is linked to the group too, but
    // it was up before the group was ever uploaded.
    manager.AutomaticReleaseGroup("Menu");
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:own", "release sounds:Menu"));
    // The second round repeats this with the uncounted operations, which must keep the bubble in
    // the same way.
    manager.UploadGroup("Menu");
    TakeEvents();
    manager.ReleaseGroup("Menu");
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:own", "release sounds:Menu"));
}

TEST_F(ResourceGroups, TablesAreVisitedInTheirOrder)
{
    // The animation and shader sections need no upload="false": their group "Lab" is neither
    // Common nor counted, so they stay down when declared.
    Load(kEveryKind);
    TakeEvents();

    // Plain operations go through textures, volumes and cubes first, then streaming and model
    // animations and shaders. The counted ones below start with the animations and shaders and
    // take the textures last. Sounds close both orders, and a release keeps the order of its
    // upload instead of reversing it.
    manager.UploadGroup("Lab");
    EXPECT_THAT(TakeEvents(), ElementsAre("begin:Lab", "upload texture:t", "upload volume:v", "upload cube:c",
                                          "upload streaming:s", "upload model:m", "upload shader:p",
                                          "upload sounds:Lab", "end"));
    manager.ReleaseGroup("Lab");
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:t", "release volume:v", "release cube:c",
                                          "release streaming:s", "release model:m", "release shader:p",
                                          "release sounds:Lab"));
    // ReleaseGroup has set the count back to 0, so this is a first upload again and visits every
    // table.
    manager.AutomaticUploadGroup("Lab");
    EXPECT_THAT(TakeEvents(), ElementsAre("begin:Lab", "upload streaming:s", "upload model:m", "upload shader:p",
                                          "upload volume:v", "upload cube:c", "upload texture:t",
                                          "upload sounds:Lab", "end"));
    manager.AutomaticReleaseGroup("Lab");
    EXPECT_THAT(TakeEvents(), ElementsAre("release streaming:s", "release model:m", "release shader:p",
                                          "release volume:v", "release cube:c", "release texture:t",
                                          "release sounds:Lab"));
}

TEST_F(ResourceGroups, UploadGroupOnlyMakesACountOfZeroIntoOne)
{
    Load(kTankGroup);
    // Sets the count from 0 to 1, as if it were one automatic upload, so a single automatic
    // release is enough to empty the group.
    manager.UploadGroup("Tank");
    TakeEvents();
    manager.AutomaticReleaseGroup("Tank");
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:fish", "release sounds:Tank"));

    manager.AutomaticUploadGroup("Tank");
    manager.AutomaticUploadGroup("Tank");
    // Finds a count of 2 and leaves it. The release that follows goes from 2 to 1 and so does
    // nothing; had the count been reset to 1, the fish would go down here.
    manager.UploadGroup("Tank");
    TakeEvents();
    manager.AutomaticReleaseGroup("Tank");
    EXPECT_THAT(TakeEvents(), IsEmpty()) << "the count of 2 was kept by UploadGroup";
}

TEST_F(ResourceGroups, ReleaseGroupReleasesWhatAutomaticUploadsStillCount)
{
    Load(kTankGroup);
    manager.AutomaticUploadGroup("Tank");
    manager.AutomaticUploadGroup("Tank");
    TakeEvents();
    // Drops the count from 2 straight to 0, in contrast to AutomaticReleaseGroup, which would have
    // needed two calls.
    manager.ReleaseGroup("Tank");
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:fish", "release sounds:Tank"));
    manager.AutomaticUploadGroup("Tank");
    EXPECT_THAT(TakeEvents(), ElementsAre("begin:Tank", "upload texture:fish", "upload sounds:Tank", "end"))
        << "the count went back to 0";
}

TEST_F(ResourceGroups, ReleasingAGroupNeverUploadedOnlyLogs)
{
    LogCapture log;
    Load(kTankGroup);
    TakeEvents();
    manager.ReleaseGroup("Tank");
    // The fish was never up and causes no event, but the request for the sounds is sent without
    // asking whether they were uploaded.
    EXPECT_THAT(TakeEvents(), ElementsAre("release sounds:Tank"));
    EXPECT_THAT(log.Text(), HasSubstr("Release group: Tank"));
}

TEST_F(ResourceGroups, GroupOperationsAreLogged)
{
    LogCapture log;
    Load(kTankGroup);
    manager.UploadGroup("Tank");
    // Nothing declares "Menu"; the counted operations are logged for a group without resources
    // too.
    manager.AutomaticUploadGroup("Menu");
    manager.AutomaticReleaseGroup("Menu");
    std::string text = log.Text();
    EXPECT_THAT(text, HasSubstr("Upload group: Tank"));
    EXPECT_THAT(text, HasSubstr("Automatic upload group: Menu"));
    EXPECT_THAT(text, HasSubstr("Automatic release group: Menu"));
}

TEST_F(ResourceGroups, AGroupIsDeclaredByAnyKindOfResourceInIt)
{
    Load(R"(<Resources>
  <Textures group="Pictures" upload="false"><texture id="t" path="t.png"/></Textures>
  <Textures3D group="Volumes" upload="false"><texture3D id="v" path="v.dds"/></Textures3D>
  <TexturesCube group="Cubes" upload="false"><textureCube id="c" path="c.dds"/></TexturesCube>
  <StreamingAnimations group="Streams"><animation id="s" path="s"/></StreamingAnimations>
  <ModelAnimations group="Models"><animation id="m" path="m.xml"/></ModelAnimations>
  <Shaders group="Programs"><shader id="p" vs="p.vs" ps="p.ps"/></Shaders>
</Resources>)");
    // Each of the six groups has one resource of a single kind, so a table left out of the search
    // fails under its own group's name.
    for (const char* group : {"Pictures", "Volumes", "Cubes", "Streams", "Models", "Programs"})
        EXPECT_TRUE(manager.DeclaresGroup(group)) << group;
    // "Tank" is not in the file above. Uploading it gives it a count, and a count alone must not
    // make it a declared group.
    manager.UploadGroup("Tank");
    EXPECT_FALSE(manager.DeclaresGroup("Tank")) << "uploading an undeclared group declares nothing";
    EXPECT_FALSE(manager.DeclaresGroup(""));
}

TEST_F(ResourceGroups, UploadGroupTwiceOnlyAddsParticleUsers)
{
    Load(kTankGroup);
    manager.GetParticleTexture("bubble.png", "Tank", false);
    manager.UploadGroup("Tank");
    TakeEvents();
    // "fish" is already up and is skipped, while "bubble.png" gains a second user. The sounds are
    // requested again on every call.
    manager.UploadGroup("Tank");
    EXPECT_THAT(TakeEvents(), ElementsAre("begin:Tank", "upload sounds:Tank", "end"));

    // The bubble's users go from 2 to 1, so it stays while the fish goes; the next release brings
    // them to 0 and takes the bubble down. Plain uploads of a particle texture thus need as many
    // releases.
    manager.ReleaseGroup("Tank");
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:fish", "release sounds:Tank"))
        << "the particle texture still has one user";
    manager.ReleaseGroup("Tank");
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:bubble.png", "release sounds:Tank"));
}

TEST_F(ResourceGroups, ParticleTextureOfTwoGroupsStaysUntilBothAreReleased)
{
    // One picture recorded for two groups. Uploading "A" makes one user and uploads it, "B" makes
    // a second without uploading again, and the releases count back from 2 to 0.
    manager.GetParticleTexture("spark.png", "A", false);
    manager.GetParticleTexture("spark.png", "B", false);
    manager.UploadGroup("A");
    manager.UploadGroup("B");
    EXPECT_THAT(TakeEvents(), ElementsAre("begin:A", "upload texture:spark.png", "upload sounds:A", "end",
                                          "begin:B", "upload sounds:B", "end"));
    manager.ReleaseGroup("A");
    EXPECT_THAT(TakeEvents(), ElementsAre("release sounds:A"));
    manager.ReleaseGroup("B");
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:spark.png", "release sounds:B"));
}

TEST_F(ResourceGroups, RecordingAnUploadedParticleTextureForAnotherGroupForgetsTheUpload)
{
    manager.GetParticleTexture("spark.png", "Common", false);
    EXPECT_THAT(TakeEvents(), ElementsAre("upload texture:spark.png")) << "Common counts a user at once";
    // Recording the picture for a further group marks it as not uploaded. The release of Common
    // then takes away its one user without a release event, and "Level" uploads it again below.
    manager.GetParticleTexture("spark.png", "Level", false);
    manager.ReleaseGroup("Common");
    EXPECT_THAT(TakeEvents(), ElementsAre("release sounds:Common"))
        << "its last user left, but it no longer counts as uploaded";
    manager.UploadGroup("Level");
    EXPECT_THAT(TakeEvents(), ElementsAre("begin:Level", "upload texture:spark.png", "upload sounds:Level", "end"));
}

TEST_F(ResourceGroups, ParticleTexturesOfTheNoLoadGroupGoOneByOne)
{
    LogCapture log;
    Render::Texture* texture = manager.GetParticleTexture("smoke.png", Core::ResourceManager::kNoLoadGroup, true);
    ASSERT_NE(texture, nullptr);
    // The last argument differs from the first call, yet the same texture comes back: an existing
    // entry is found by its file name and not made anew.
    EXPECT_EQ(manager.GetParticleTexture("smoke.png", Core::ResourceManager::kNoLoadGroup, false), texture);
    EXPECT_THAT(TakeEvents(), IsEmpty());

    manager.UploadParticleTexture("smoke.png");
    // The second upload is ignored and not counted, so the single release below is enough to take
    // the texture down.
    manager.UploadParticleTexture("smoke.png");
    manager.ReleaseParticleTexture("smoke.png");
    EXPECT_THAT(TakeEvents(), ElementsAre("upload texture:smoke.png", "release texture:smoke.png"));

    // "fog.png" was never recorded, so both calls only leave a log line and cause no event.
    manager.UploadParticleTexture("fog.png");
    manager.ReleaseParticleTexture("fog.png");
    EXPECT_THAT(log.Text(), HasSubstr("Try to upload: fog.png"));
    EXPECT_THAT(log.Text(), HasSubstr("Try to release: fog.png"));
}

TEST_F(ResourceGroups, ParticleTextureWithUsersIsNotReleasedAlone)
{
    manager.GetParticleTexture("spark.png", "Common", false);
    TakeEvents();
    // Recording for Common gave the texture a user at once. With a user count of 1 the single
    // release is refused, since a group still relies on the picture.
    manager.ReleaseParticleTexture("spark.png");
    EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_F(ResourceGroups, ATextureDeclaredIntoACountedGroupGoesUpAtOnceAndKeepsTheCount)
{
    Load(kTankGroup);
    manager.AutomaticUploadGroup("Tank");
    manager.AutomaticUploadGroup("Tank");
    TakeEvents();
    // The group's count is 2, so "weed" goes up at once in spite of its upload="false". Otherwise
    // it would stay down until the count had fallen to 0 and risen again.
    Load(R"(<Resources><Textures group="Tank" upload="false"><texture id="weed" path="weed.png"/></Textures></Resources>)",
         "More.xml");
    EXPECT_THAT(TakeEvents(), ElementsAre("upload texture:weed"));

    manager.AutomaticUploadGroup("Tank");
    EXPECT_THAT(TakeEvents(), ElementsAre("begin:Tank", "end"));
    // The count is 3 by now: two uploads before the declaration and one after it. The loop takes
    // it to 2 and then to 1 without an event, and the release after the loop reaches 0. A
    // declaration that reset the count would show up here as an early release.
    for (int held = 2; held > 0; --held) {
        manager.AutomaticReleaseGroup("Tank");
        EXPECT_THAT(TakeEvents(), IsEmpty()) << held << " uploads still hold the group";
    }
    manager.AutomaticReleaseGroup("Tank");
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:fish", "release texture:weed", "release sounds:Tank"));
}

TEST_F(ResourceGroups, AddTextureUploadsAtOnceWhenAskedOrWhenItsGroupIsCounted)
{
    // "a" has both flags off and its group is not counted, so it is only declared; "b" has both
    // on, goes up at once and has an alpha map.
    manager.AddTexture("a.png", "a", "Menu", false, false);
    manager.AddTexture("b.png", "b", "Menu", true, true);
    EXPECT_THAT(TakeEvents(), ElementsAre("upload texture:b"));
    EXPECT_TRUE(manager.GetTexture("b")->hasAlphaMap);

    manager.AutomaticUploadGroup("Menu");
    TakeEvents();
    // The same flags as for "a", but "Menu" now has a count of 1, and that alone sends the texture
    // up.
    manager.AddTexture("c.png", "c", "Menu", false, false);
    EXPECT_THAT(TakeEvents(), ElementsAre("upload texture:c"));
    EXPECT_EQ(manager.GetTexture("c")->group, "Menu");
}

TEST_F(ResourceGroups, UploadResourceTouchesEveryTableThatDeclaresTheId)
{
    // "x" is a texture and a shader at once. The shader element is named "program", which a
    // Shaders section accepts as well, and its group "Lab" keeps it from going up when declared.
    Load(R"(<Resources>
      <Textures upload="false"><texture id="x" path="x.png"/></Textures>
      <Shaders group="Lab"><program id="x" vs="x.vs" ps="x.ps"/></Shaders>
    </Resources>)");
    TakeEvents();
    manager.UploadResource("x");
    // A repeated upload does nothing and is not counted: the events show one upload for each
    // table, and one release takes both down.
    manager.UploadResource("x");
    EXPECT_THAT(TakeEvents(), ElementsAre("upload texture:x", "upload shader:x"));
    manager.ReleaseResource("x");
    EXPECT_THAT(TakeEvents(), ElementsAre("release texture:x", "release shader:x"));

    // Captures the log only from here on, so the check covers just the two calls with an
    // undeclared id, which must pass without event or message.
    LogCapture log;
    manager.UploadResource("nothing");
    manager.ReleaseResource("nothing");
    EXPECT_THAT(TakeEvents(), IsEmpty());
    EXPECT_THAT(log.Text(), Not(HasSubstr("nothing")));
}

// A counter that advances only when the factory uploads something.
std::int64_t counterNow = 0;
// The timers take a plain function pointer, which can carry no state, so the time is kept in a
// variable at namespace scope. A test that uses it must set it back first.
std::int64_t FakeCounter()
{
    return counterNow;
}

// Records like its base class but lets each texture upload cost 5000 ticks of the fake clock. The
// inherited constructor lets it write into the fixture's own event list.
class SlowFactory : public RecordingFactory {
public:
    using RecordingFactory::RecordingFactory;
    void UploadTexture(Render::Texture* texture) override
    {
        counterNow += 5000;
        RecordingFactory::UploadTexture(texture);
    }
};

TEST_F(ResourceGroups, UploadTimeIsKeptOutOfTheFrameClock)
{
    SlowFactory slow(events);
    // Replaces the fixture's factory for this test. It must be in place before the uploads below,
    // or the clock would not move.
    ScopedResourceFactory installSlow(slow);
    Core::Application app(1, false, nullptr);
    app.saveCachesAtExit = false;
    // Reset before either timer starts, so that both begin at the same tick and can be compared.
    counterNow = 0;
    app.timer = Core::Timer(&FakeCounter);
    app.timer.Start();
    // Runs on the same counter as the application's timer, but the manager does not know it, so it
    // keeps the full time, uploads included.
    Core::Timer wall(&FakeCounter);
    wall.Start();
    Load(kTankGroup);

    // The result is the time the upload took: one texture, 5000 ticks. Releasing costs nothing on
    // this clock, hence the 0 further down.
    EXPECT_EQ(manager.AutomaticUploadGroup("Tank"), 5000);
    manager.ReleaseGroup("Tank");
    // Uploads the fish again after its release and adds another 5000 ticks. Its result is not
    // looked at; the comparison at the end shows that this time was taken out too.
    manager.UploadGroup("Tank");
    EXPECT_EQ(manager.ReleaseResource("fish"), 0);
    EXPECT_EQ(manager.UploadResource("fish"), 5000);
    counterNow += 1000;  // the frame's own work
    // Three uploads of 5000 and 1000 ticks of work make 16000 on the wall timer, and the
    // application's timer should show only the 1000. 1000 * 16 / 16000 is 1, and using a ratio
    // makes the timers' unit irrelevant.
    EXPECT_NEAR(app.timer.GetTime() * 16.0f / wall.GetTime(), 1.0f, 1e-4f)
        << "1000 of the 16000 ticks count as frame time";
}

// The last picture's pixels are not kept in memory for the screen's
// lifetime: a group upload gives the shared pixel buffer's pages back.
TEST_F(ResourceGroups, GroupUploadsReturnThePixelBufferPages)
{
    // Plain and counted uploads are separate paths in the manager, so each has to give the pages
    // back itself.
    const std::function<void(Core::ResourceManager&)> uploads[] = {
        [](Core::ResourceManager& m) { m.UploadGroup("Tank"); },
        [](Core::ResourceManager& m) { m.AutomaticUploadGroup("Tank"); },
    };
    Load(kTankGroup);
    for (const auto& upload : uploads) {
        // Makes the first byte non-zero before every round; without that, the zero expected below
        // could simply be left from the round before.
        Render::SharedPixelBuffer()[0] = 0xAB;  // what the last decode left
        upload(manager);
        EXPECT_EQ(Render::SharedPixelBuffer()[0], 0) << "pages given back read as fresh zeroed ones";
        // Takes the fish down and the count to 0, so that the automatic upload of the second round
        // is a real one and not a mere increase of the count.
        manager.ReleaseGroup("Tank");
    }
}

}  // namespace
