/*
 * Saves tanks, loads them again and checks what survives, which tanks may write into the player's
 * record and which pictures each tank keeps uploaded. Data goes from tank items to item records by
 * SaveTankInfo, from there through the player's XML element into a new player, and back to items
 * by LoadTank. Tanks made with InitFromTankInfo or from a level file show a given record and must
 * leave the player's own record alone. The current tank record of the fixture's player is the
 * shared state most tests compare against, and a test that swaps the player must also activate the
 * new one before loading. The last test reads the level tanks on disk.
 */
#include "../fish/FishObjectFixture.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "fish/Bubble3D.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/PlayerInfo.h"
#include "support/LogCapture.h"
#include "decor/BeautyMover.h"
#include "fixtures/XmlTestDocument.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleServices.h"
#include "tank/DecorationRecordItem.h"
#include "tank/TankBackground.h"
#include "tank/Tank.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The random numbers are seeded with a fixed value, so places and choices drawn while loading come
// out the same on every run.
class TankPersistence : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        player = ActivePlayer();
        Core::SeedRand(3);
    }

    // Size, mirroring and beauty get distinctive values, so a field lost on the way to the file or
    // back shows up. The beauty of 7 also tells a record kept as read from one whose beauty was
    // worked out again.
    static TankInfo::ItemInfo Decoration(const std::string& type, const std::string& name, float height)
    {
        TankInfo::ItemInfo record;
        record.type = type;
        record.name = name;
        record.position = math::Vector3(120.0f, height, 300.0f);
        record.sizeMultiplier = 1.5f;
        record.mirrored = true;
        record.pulchritude = 7;
        return record;
    }

    // Every fish record has the same name, "fish0"; the kind is in id, and only fishName tells two
    // of these fish apart.
    static TankInfo::ItemInfo FishRecord(int kind, const std::string& name)
    {
        TankInfo::ItemInfo record;
        record.type = "fish";
        record.name = "fish0";
        record.id = kind;
        record.fishName = name;
        record.sex = "female";
        record.satiety = 0.5f;
        record.age = 30.0f;
        record.stage = 1;
        return record;
    }

    // Looks the record up through player on each call, so once a test replaces player this refers
    // to the new player's tank.
    TankInfo& Record() { return player->GetCurrentTankInfo(); }

    // The player written into an element and read back into a new player.
    std::shared_ptr<PlayerInfo> ThroughThePlayerFile()
    {
        // The copy is a new object, so it holds only what was written into the element; a field
        // that Write leaves out cannot come back by accident.
        Xml::TiXmlElement element("Player");
        player->Write(&element);
        auto copy = std::make_shared<PlayerInfo>("Reef");
        copy->Read(&element, false);
        return copy;
    }

    std::shared_ptr<PlayerInfo> player;
};

TEST_F(TankPersistence, FishAndDecorationRecordsComeBackThroughThePlayerFile)
{
    Tank tank(true);
    auto first = Fish::Create(Info());
    FishCreateInfo secondInfo = Info(false, 0.25f);
    secondInfo.name = "Wanda";
    secondInfo.age = 12.0f;
    auto second = Fish::Create(secondInfo);
    tank.AddItem(first);
    tank.AddItem(second);
    // The bubble sits between the fish and the decorations, so skipping it must not disturb the
    // order of the records around it.
    tank.AddItem(std::make_shared<Bubble3D>(Bubble3D::Record()));
    tank.AddItem(std::make_shared<DecorationRecordItem>(Decoration("beauty", "Castle", 5.0f), ""));
    tank.AddItem(std::make_shared<DecorationRecordItem>(Decoration("plant", "Weed", 0.0f), ""));
    tank.SaveTankInfo(false);
    ASSERT_EQ(Record().items.size(), 4u) << "the bubble is not saved";

    // The records are copied by value, because the player is replaced below and the tank is saved
    // a second time.
    std::vector<TankInfo::ItemInfo> saved;
    for (const auto& record : Record().items)
        saved.push_back(*record);

    player = ThroughThePlayerFile();
    // The new player must be the active one before the second tank is made, since LoadTank reads
    // from the active player and SaveTankInfo writes to it.
    GameInfoTestAccess::Activate("Ann", player);
    Tank loaded(true);
    loaded.LoadTank(true);
    ASSERT_EQ(loaded.GetItems().size(), 4u);
    const math::Vector3 place = loaded.GetItems()[0]->GetPosition();
    // Fails only if both coordinates are unchanged; one of them may happen to agree.
    EXPECT_FALSE(place.x == 100.0f && place.y == 200.0f) << "fish come back at a new place";
    loaded.SaveTankInfo(false);
    ASSERT_EQ(Record().items.size(), 4u);
    // Records are paired by index, so this also requires that loading and saving keep their order.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const TankInfo::ItemInfo& before = saved[i];
        const TankInfo::ItemInfo& after = *Record().items[i];
        EXPECT_EQ(after.type, before.type) << i;
        EXPECT_EQ(after.name, before.name) << i;
        EXPECT_EQ(after.id, before.id) << i;
        EXPECT_EQ(after.fishName, before.fishName) << i;
        EXPECT_FLOAT_EQ(after.satiety, before.satiety) << i;
        EXPECT_FLOAT_EQ(after.age, before.age) << i;
        EXPECT_EQ(after.stage, before.stage) << i;
        EXPECT_EQ(after.mirrored, before.mirrored) << i;
        EXPECT_FLOAT_EQ(after.sizeMultiplier, before.sizeMultiplier) << i;
        EXPECT_EQ(after.pulchritude, before.pulchritude) << i;
        // Fish get a new place at each load, so only the decorations' height is compared.
        if (!before.IsFish()) {
            EXPECT_FLOAT_EQ(after.position.y, before.position.y) << i;
        }
    }
    // The records are two fish, then the castle, then the weed, so index 2 confirms that the
    // bubble left no gap.
    EXPECT_EQ(saved[2].name, "Castle");
}

TEST_F(TankPersistence, DecorationRecordsBecomeMovableDecorationsAndUndescribedOnesStayRecords)
{
    // The castle is described both in the XML and in the list of descriptions below; the weed is
    // in neither, which is what keeps it a plain record.
    XmlTestDocument decorations("<Decorations><Castle t=\"beauty\" price=\"200\"/></Decorations>");
    GameInfoTestAccess::DecorationsRoot() = decorations.Root();
    DecorationDescription castle;
    castle.name = "Castle";
    castle.price = 200;
    GameInfoTestAccess::Decorations().push_back(castle);
    // Beauty is the price times this factor: 200 * 0.1 = 20. The record itself says 7, so the 20
    // expected after saving shows that it was worked out from the price.
    gameInfo.setGlobalFloat("PriceToPulch", 0.1f);
    Record().AddItemInfo(Decoration("beauty", "Castle", 0.0f));
    Record().AddItemInfo(Decoration("plant", "Weed", 0.0f));
    LogCapture log;
    Tank tank(true);
    tank.LoadTank(true);
    ASSERT_EQ(tank.GetItems().size(), 2u);
    // Items keep the order of the records, so index 0 is the castle and index 1 the weed.
    auto* placed = dynamic_cast<BeautyMover*>(tank.GetItems()[0].get());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetMode(), BeautyMover::kNormal);
    EXPECT_FLOAT_EQ(placed->GetPosition().x, 120.0f);
    EXPECT_FLOAT_EQ(placed->GetSizeMultiplier(), 1.5f);
    EXPECT_TRUE(placed->IsMirrored());
    EXPECT_NE(dynamic_cast<DecorationRecordItem*>(tank.GetItems()[1].get()), nullptr);
    EXPECT_NE(log.Text().find("no decoration \"Weed\""), std::string::npos);
    tank.SaveTankInfo(false);
    ASSERT_EQ(Record().items.size(), 2u);
    EXPECT_EQ(Record().items[0]->name, "Castle");
    EXPECT_FLOAT_EQ(Record().items[0]->sizeMultiplier, 1.5f);
    EXPECT_TRUE(Record().items[0]->mirrored);
    EXPECT_EQ(Record().items[0]->pulchritude, 20) << "the price's beauty";
    EXPECT_EQ(Record().items[1]->pulchritude, 7) << "kept as read";
    // The root points into the local XML document, so it is cleared before that document is
    // destroyed.
    GameInfoTestAccess::DecorationsRoot() = nullptr;
}

// The particle pictures the decorations ask to upload and release.
class RecordingParticlePictures : public ParticleTextureSource {
public:
    // Installs itself as the source of particle pictures and remembers the one before it, which
    // the destructor puts back. Its lifetime is therefore the stretch in which uploads and
    // releases are recorded.
    RecordingParticlePictures() : previous(GetParticleTextureSource()) { SetParticleTextureSource(this); }
    ~RecordingParticlePictures() override { SetParticleTextureSource(previous); }
    // No picture is ever handed out; only the requests to upload and release are of interest.
    Render::Texture* GetParticleTexture(const std::string&, const std::string&, bool) override { return nullptr; }
    void UploadParticleTexture(const std::string& path) override { uploads.push_back(path); }
    void ReleaseParticleTexture(const std::string& path) override { releases.push_back(path); }

    std::vector<std::string> uploads, releases;

private:
    ParticleTextureSource* previous;
};

// Every load uploads the decorations' own resources (a bubbling castle's
// effect picture); a tank change releases them.
TEST_F(TankPersistence, EveryLoadUploadsTheDecorationsEffectPictures)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    // The effect library must know "Bubbles" before the tank loads, as the castle's idle state
    // refers to the effect by that name.
    Core::EffectLibrary::LoadEffects(std::string(source ? source : ".") + "/data/effects/Bubbles.xml", "Common");
    XmlTestDocument decorations(R"xml(<Decorations><Castle t="beauty" price="200"><States>
        <State t="idle"><item t="effect" name="Bubbles"/></State></States>
        <Events><Event eName="EVENT_NORMAL" eComb="idle(2)"/></Events><border/><fPoints/></Castle></Decorations>)xml");
    GameInfoTestAccess::DecorationsRoot() = decorations.Root();
    DecorationDescription castle;
    castle.name = "Castle";
    GameInfoTestAccess::Decorations().push_back(castle);
    Record().AddItemInfo(Decoration("beauty", "Castle", 0.0f));
    // Declared before both tanks, so it is in place when they load and is destroyed after them.
    RecordingParticlePictures pictures;

    Tank tank(true);
    tank.LoadTank(true);
    ASSERT_EQ(tank.GetItems().size(), 1u);
    ASSERT_EQ(pictures.uploads.size(), 1u) << "LoadTank";
    EXPECT_NE(pictures.uploads[0].find("bubble.png"), std::string::npos);
    tank.AcceptMessage(Message("ReleaseResource"));
    // The lists are compared whole, so exactly what was uploaded is released, in the same order.
    EXPECT_EQ(pictures.releases, pictures.uploads);

    Tank screensaver(true);
    screensaver.InitFromTankInfo(Record(), true, true);
    // The recorder still holds the first tank's upload, so 2 means that the second tank asked once
    // itself.
    EXPECT_EQ(pictures.uploads.size(), 2u) << "InitFromTankInfo";
    GameInfoTestAccess::DecorationsRoot() = nullptr;
    // The library is shared by all tests, so the effects loaded here are removed again.
    Core::EffectLibrary::Clear();
}

// A fish whose kind the fish table lacks (a data update removed it, or the
// table could not be read) and an item of an unknown type make no tank item
// but keep their records: the next save writes them back as they were read,
// and time away does not age them.
TEST_F(TankPersistence, RecordsOfUnknownKindsAndTypesAreLoggedAndWrittenBackAsRead)
{
    // Only the first of the four records can become an item: kind 0 is in the fish table, kinds 99
    // and -1 are not, and "sofa" is no item type the tank knows.
    Record().AddItemInfo(FishRecord(0, "Known"));
    Record().AddItemInfo(FishRecord(99, "Ghost"));
    Record().AddItemInfo(FishRecord(-1, "Negative"));
    Record().AddItemInfo(Decoration("sofa", "Odd", 0.0f));
    // The record claims to have been saved an hour ago, so loading has time away to apply. The
    // ages checked below must still be the 30 given by FishRecord.
    Record().lastUpdateTime = std::int32_t(std::time(nullptr)) - 3600;
    LogCapture log;
    Tank tank(true);
    tank.LoadTank(true);
    EXPECT_EQ(tank.GetItems().size(), 1u);
    EXPECT_EQ(tank.GetTutorialTurtle(), nullptr) << "the fish table lacks the guide fish's kind";
    const std::string text = log.Text();
    // Each record that could not be used has to be named in the log, and so does the missing guide
    // fish.
    for (const char* logged : {"Ghost", "Negative", "unknown type \"sofa\"", "guide fish"})
        EXPECT_NE(text.find(logged), std::string::npos) << logged;

    tank.SaveTankInfo(false);
    // The check is made on a player read back from the file's element, so it covers the writing of
    // the kept records as well as the tank's memory of them.
    player = ThroughThePlayerFile();
    std::map<std::string, TankInfo::ItemInfo> saved;
    // Fish are keyed by fishName because all of them share one record name; other items are keyed
    // by name.
    for (const auto& record : player->GetCurrentTankInfo().items)
        saved[record->IsFish() ? record->fishName : record->name] = *record;
    ASSERT_EQ(saved.size(), 4u);
    for (const char* name : {"Ghost", "Negative"}) {
        // The expected record is built again with the helper that made the original, so every
        // field is compared with the value first put in.
        const TankInfo::ItemInfo expected = FishRecord(name == std::string("Ghost") ? 99 : -1, name);
        EXPECT_EQ(saved[name].id, expected.id) << name;
        EXPECT_EQ(saved[name].sex, expected.sex) << name;
        EXPECT_FLOAT_EQ(saved[name].age, expected.age) << name;
        EXPECT_FLOAT_EQ(saved[name].satiety, expected.satiety) << name;
        EXPECT_EQ(saved[name].stage, expected.stage) << name;
    }
    EXPECT_EQ(saved["Odd"].type, "sofa");
    EXPECT_FLOAT_EQ(saved["Odd"].position.x, 120.0f);
    EXPECT_EQ(saved["Odd"].pulchritude, 7);
}

TEST_F(TankPersistence, ReadOnlyAndDetachedTanksNeverWriteThePlayersTank)
{
    // One castle and the background "Mine" are the mark of the player's own tank; anything else
    // found at the end was written by one of the two other tanks.
    Record().AddItemInfo(Decoration("beauty", "Castle", 0.0f));
    Record().background = "Mine";
    TankInfo other(0, "Theirs");
    other.AddItemInfo(FishRecord(0, "Visitor"));

    Tank screensaver(true);
    // This tank is detached, so neither a save nor a change of its background may reach the
    // player.
    screensaver.InitFromTankInfo(other, true, true);
    EXPECT_TRUE(screensaver.IsDetached());
    screensaver.SaveTankInfo(false);
    screensaver.SetBackground("Elsewhere");

    Tank backdrop;
    // With false as the second argument the tank is read-only instead of detached. Both ways to
    // save are tried: the direct call, which is told of the read-only state, and the message.
    backdrop.InitFromTankInfo(other, false, true);
    EXPECT_TRUE(backdrop.IsReadOnly());
    backdrop.SaveTankInfo(backdrop.IsReadOnly());
    Message save("SaveTankInfo", "no_turn");
    backdrop.AcceptMessage(save);

    ASSERT_EQ(Record().items.size(), 1u);
    EXPECT_EQ(Record().items[0]->name, "Castle");
    EXPECT_EQ(Record().background, "Mine");
}

TEST_F(TankPersistence, LoadingHandsTheGuideFishToTheTutorialWhichStaysIdleAndUpdatesItOnlyOnAnErrand)
{
    gameInfo.SetSpeedUpLoading(true);  // the guide fish of kind 0, the only kind here
    Tank tank(true);
    tank.LoadTank(true);
    gameInfo.SetSpeedUpLoading(false);
    const std::shared_ptr<Fish> turtle = tank.GetTutorialTurtle();
    ASSERT_NE(turtle, nullptr);
    EXPECT_EQ(tank.GetTutorial().GetTurtle(), turtle);
    EXPECT_TRUE(turtle->IsTutorialFish());
    EXPECT_FALSE(tank.GetTutorial().IsActive());
    EXPECT_TRUE(tank.GetItems().empty()) << "the guide fish is not one of the tank's items";

    // Loading may have left actions in the queue. Emptying it first makes the answer depend only
    // on the action added next.
    turtle->ClearAllActions();
    EXPECT_FALSE(tank.GetTutorial().IsTurtleBusy());
    turtle->AddActionToQueue("Action_SwimIn", "", "", 5.0f, "");
    EXPECT_TRUE(tank.GetTutorial().IsTurtleBusy());
}

TEST_F(TankPersistence, ADetachedTanksFishTakeTheFogOfTheBackgroundItShows)
{
    // The two fogs differ clearly in blue, 10 against 200, so the value read from the fish tells
    // which background it was taken from.
    gameInfo.GetBackgroundDescription("Mine").fogColor = Color::FromRGB(200, 10, 10);
    gameInfo.GetBackgroundDescription("Theirs").fogColor = Color::FromRGB(10, 10, 200);
    // A second tank shows "Mine" at the same time, so a fish that took its fog from the tank
    // screen would be caught.
    Tank screen(true);
    screen.SetBackground("Mine");
    TankInfo other(0, "Theirs");
    other.AddItemInfo(FishRecord(0, "Visitor"));
    Tank screensaver(true);
    screensaver.InitFromTankInfo(other, true, true);
    ASSERT_EQ(screensaver.GetItems().size(), 1u);
    EXPECT_EQ(screensaver.GetItems()[0]->GetFogColour().blue, 200);
    EXPECT_EQ(screen.GetLoadedBackgroundGroup(), "Mine");
    EXPECT_EQ(screensaver.GetLoadedBackgroundGroup(), "") << "a detached tank loads no group";
}

// Each tank keeps its own background's pictures up: a level's tank showing
// other backgrounds, changing them or going, leaves the tank screen's
// pictures uploaded, and a background two tanks show stays up until both
// have let go of it.
TEST_F(TankPersistence, EachTankKeepsItsOwnBackgroundsPicturesUpUntilItChangesBackgroundOrGoes)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    const std::string picture = std::string(source ? source : ".") + "/data/textures/LogoShip.png";
    // Three groups with one picture each; all use the same image file, but each texture has its
    // own uploaded state.
    for (const char* name : {"Home", "Reef", "Ship"})
        Core::resourceManager.AddTexture(picture, std::string("twoTanks") + name, std::string("BackgroundTwoTanks") + name,
                                         false, false);
    auto uploaded = [](const char* name) {
        return Core::resourceManager.GetTexture(std::string("twoTanks") + name)->uploaded;
    };
    Tank screen(true);
    screen.SetBackground("TwoTanksHome");
    {
        // The inner scope ends the level's tank while the screen's tank lives on.
        Tank level;
        level.InitFromTankInfo(TankInfo(0, "TwoTanksReef"), false, true);
        EXPECT_TRUE(uploaded("Home")) << "a level's tank in another background";
        EXPECT_TRUE(uploaded("Reef"));
        level.InitFromTankInfo(TankInfo(0, "TwoTanksShip"), false, true);
        EXPECT_TRUE(uploaded("Home")) << "a level's tank changing its background";
        EXPECT_FALSE(uploaded("Reef"));
        EXPECT_TRUE(uploaded("Ship"));
        // Both tanks now hold "Home". When the inner tank is destroyed one of the two holds goes,
        // and the picture has to stay up for the other.
        level.InitFromTankInfo(TankInfo(0, "TwoTanksHome"), false, true);
        EXPECT_FALSE(uploaded("Ship"));
    }
    EXPECT_TRUE(uploaded("Home")) << "a level's tank in the same background went";
    screen.SetBackground("TwoTanksReef");
    EXPECT_FALSE(uploaded("Home"));
    EXPECT_TRUE(uploaded("Reef"));
    // An empty name lets go of the last group without taking a new one.
    screen.SetBackground("");
    EXPECT_FALSE(uploaded("Reef"));
}

TEST_F(TankPersistence, AMissingLevelTankFileLeavesTheTankAsItWas)
{
    TankInfo level(0, "Level");
    level.AddItemInfo(FishRecord(0, "Resident"));
    Tank tank;
    // Gives the tank a fish and a background first, so that a failed load which had already
    // cleared something would be noticed.
    tank.InitFromTankInfo(level, false, true);
    LogCapture log;
    tank.LoadFromTankInfoXml(dir.File("missing.xml"), false);
    // The text breaks off inside a tag: this file can be opened but not parsed, while the first
    // one does not exist at all.
    TestSupport::WriteWholeFile(dir.File("broken.xml"), "<root><TankInfo");
    tank.LoadFromTankInfoXml(dir.File("broken.xml"), false);
    EXPECT_EQ(tank.GetItems().size(), 1u);
    EXPECT_EQ(tank.GetBackgroundName(), "Level");
    EXPECT_NE(log.Text().find("missing.xml"), std::string::npos);
}

TEST_F(TankPersistence, ALevelTankFileMakesAReadOnlyBackdrop)
{
    TestSupport::WriteWholeFile(dir.File("1.xml"),
                                "<Level><TankInfo id=\"1\" background=\"Lagoon\">"
                                "<itemInfo type=\"fish\" name=\"fish0\" id=\"0\" fishName=\"Nemo\" sex=\"male\" "
                                "satiety=\"1\" age=\"2\" stage=\"0\"/></TankInfo></Level>");
    Record().background = "Mine";
    Tank tank;
    // Loading from the file is what makes the tank read-only; nothing else is set on it.
    tank.LoadFromTankInfoXml(dir.File("1.xml"), false);
    EXPECT_TRUE(tank.IsReadOnly());
    EXPECT_EQ(tank.GetBackgroundName(), "Lagoon");
    ASSERT_EQ(tank.GetItems().size(), 1u);
    tank.SaveTankInfo(tank.IsReadOnly());
    // The player's record had no items to begin with, so the fish from the level file would show
    // here if the save had gone through.
    EXPECT_TRUE(Record().items.empty());
    EXPECT_EQ(Record().background, "Mine");
}

// Time away is applied by LoadTank directly to the player's records, so the age is read from the
// record right after loading, without a save in between.
TEST_F(TankPersistence, LoadingAgesTheSavedFishForTheTimeAwayButNotANeverSavedRecordNorInTheScreensaver)
{
    struct Case {
        const char* what;
        std::int32_t savedAgo;  // seconds; 0: never saved in this run
        bool screensaver;
        bool aged;
    };
    const Case cases[] = {
        {"away an hour", 3600, false, true},
        {"never saved", 0, false, false},
        {"screensaver", 3600, true, false},
    };
    for (const Case& c : cases) {
        // All cases share one player, so the fish of the previous case is removed first.
        Record().items.clear();
        Record().AddItemInfo(FishRecord(0, "Sleeper"));
        // The helper gives an age of 30; starting from 0 makes the result exactly the age that
        // loading added.
        Record().items[0]->age = 0.0f;
        // A time of 0 stands for a record never saved. Taking it as a real moment would age the
        // fish by the whole time since the clock's starting point.
        Record().lastUpdateTime = c.savedAgo ? std::int32_t(std::time(nullptr)) - c.savedAgo : 0;
        gameInfo.SetScreensaver(c.screensaver);
        Tank tank(true);
        tank.LoadTank(true);
        // Switched off again at once, so that the flag does not reach the next case.
        gameInfo.SetScreensaver(false);
        const float age = Record().items[0]->age;
        if (c.aged)
            EXPECT_NEAR(age, 3600.0f * TankInfo::ageIncreasingMultiplierInGame, 5.0f) << c.what;
        else
            EXPECT_EQ(age, 0.0f) << c.what;
    }
}

TEST_F(TankPersistence, ALevelTankFileGivesItsBackgroundTheBoughtUpgradesAndTellsThePlayerOnlyWhenAsked)
{
    // Only "Columns" counts as bought for Lagoon: "Lights" says false and "Arch" has no mark at
    // all. "Rocks" is bought, but under another background.
    TestSupport::WriteWholeFile(dir.File("2.xml"),
                                "<Level><TankInfo id=\"1\" background=\"Lagoon\"/>"
                                "<Lagoon><Columns bought=\"true\"/><Lights bought=\"false\"/><Arch/></Lagoon>"
                                "<Other><Rocks bought=\"true\"/></Other></Level>");
    // The load that must not tell the player comes first; after the second one the upgrade would
    // already be there.
    Tank backdrop;
    backdrop.LoadFromTankInfoXml(dir.File("2.xml"), false);
    ASSERT_NE(backdrop.GetBackground(), nullptr);
    EXPECT_EQ(backdrop.GetBackground()->GetUpgradeNames(), std::vector<std::string>{"Columns"});
    EXPECT_FALSE(player->IsBackgroundUpgradeBought("Lagoon", "Columns"));

    Tank applied;
    applied.LoadFromTankInfoXml(dir.File("2.xml"), true);
    EXPECT_TRUE(player->IsBackgroundUpgradeBought("Lagoon", "Columns"));
    EXPECT_FALSE(player->IsBackgroundUpgradeBought("Lagoon", "Lights"));
    EXPECT_FALSE(player->IsBackgroundUpgradeBought("Other", "Rocks")) << "only the tank's own background";
}

TEST_F(TankPersistence, SettingTheSameBackgroundAgainKeepsItsBoughtUpgrades)
{
    TestSupport::WriteWholeFile(dir.File("3.xml"), "<Level><TankInfo id=\"1\" background=\"Lagoon\"/>"
                                                   "<Lagoon><Columns bought=\"true\"/></Lagoon></Level>");
    Tank backdrop;
    backdrop.LoadFromTankInfoXml(dir.File("3.xml"), false);
    // Holding the pointer keeps the old background alive, so a newly made one could not get the
    // same address and pass for it.
    const std::shared_ptr<TankBackground> shown = backdrop.GetBackground();
    backdrop.SetBackground("Lagoon");
    EXPECT_EQ(backdrop.GetBackground(), shown) << "not read again";
    EXPECT_EQ(backdrop.GetBackground()->GetUpgradeNames(), std::vector<std::string>{"Columns"});
    // A different background starts without the upgrades of the one before.
    backdrop.SetBackground("Other");
    EXPECT_TRUE(backdrop.GetBackground()->GetUpgradeNames().empty());
}

TEST_F(TankPersistence, ABackgroundReadsItsSectionsAndAnUnreadableFileLeavesItWithoutSprites)
{
    // The six sprites are one Sand, three Weed, one Rock taken from the presets and one Palisade
    // from the foreground. The Note element is not a sprite and adds nothing.
    TestSupport::WriteWholeFile(dir.File("Backgrounds.xml"),
                                "<Backgrounds><Presets><Sprite name=\"Rock\"/></Presets>"
                                "<Lagoon><DefaultBackground><Sprite name=\"Sand\"/><Sprite name=\"Weed\" count=\"3\"/>"
                                "<Sprite preset=\"Rock\"/><Note/></DefaultBackground>"
                                "<DefaultForeground><Sprite name=\"Palisade\"/></DefaultForeground></Lagoon>"
                                "</Backgrounds>");
    // The path has to be set before a background is made, because the constructor reads the file.
    gameInfo.setGlobalString("TankBackgrounds", dir.File("Backgrounds.xml"));
    LogCapture log;
    TankBackground lagoon("Lagoon");
    EXPECT_EQ(lagoon.GetSpriteCount(), 6u) << "a sprite of count 3 is made three times, a nameless one from its preset";
    lagoon.Update(0.2f);

    // The file is readable but has no section of this name, which gives a background without
    // sprites and a line in the log.
    TankBackground unknown("Nowhere");
    EXPECT_EQ(unknown.GetSpriteCount(), 0u);
    // The same name that gave six sprites above gives none once the path leads to a missing file.
    gameInfo.setGlobalString("TankBackgrounds", dir.File("missing.xml"));
    TankBackground unread("Lagoon");
    EXPECT_EQ(unread.GetSpriteCount(), 0u);
    EXPECT_NE(log.Text().find("Nowhere"), std::string::npos);
    EXPECT_NE(log.Text().find("missing.xml"), std::string::npos);
}

TEST(LevelTankFiles, EveryLevelTankHoldsASchoolOfFourAndOtherKinds)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    // Checks the level files 1 to 20 that come with the game's data, using the same record reader
    // as the tank.
    for (int level = 1; level <= 20; ++level) {
        const std::string path = std::string(source ? source : ".") + "/data/Match3Levels/Backgrounds/" +
                                 std::to_string(level) + ".xml";
        Xml::TiXmlDocument document;
        ASSERT_TRUE(Xml::TiOpenDocument(document, path)) << path;
        const Xml::TiXmlElement* element = document.RootElement()->FirstChildElement("TankInfo");
        ASSERT_NE(element, nullptr) << path;
        TankInfo record(0, "");
        record.Read(element);
        // Counts the fish of each kind; anything that is not a fish is counted under -1, a key
        // that must therefore stay unused.
        std::map<int, int> kinds;
        for (const auto& item : record.items)
            ++kinds[item->IsFish() ? item->id : -1];
        EXPECT_EQ(kinds.count(-1), 0u) << path;
        EXPECT_GE(kinds.size(), 3u) << path;
        // Reading with brackets adds a missing kind with a count of 0, so this has to stay after
        // the check on the number of kinds, which would otherwise count kinds 0 and 3 even when
        // they are absent.
        EXPECT_TRUE(kinds[0] == 4 || kinds[3] == 4) << path << ": a school of a gregarious kind";
        EXPECT_EQ(kinds.count(Tank::kTutorialTurtleKind), 0u) << path;
    }
}

}  // namespace
