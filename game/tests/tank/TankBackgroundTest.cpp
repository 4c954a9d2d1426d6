/*
 * Checks how a tank background reads its layers and upgrades from an XML table, and how an upgrade
 * goes through preview, purchase and fade-out. The fixture writes a small table to a temporary
 * file and points the global string TankBackgrounds at it, so a TankBackground built by name in a
 * test reads that table. Tests then send messages naming a background and an upgrade, step time
 * with Update, and read back hidden sprites, fade values and recorded device calls. The last two
 * tests read the data files under QUILLAR_SOURCE_DIR instead, or under the working directory when
 * that is unset.
 */
#include "../fish/FishObjectFixture.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "decor/BackgroundUpgrades.h"
#include "render/Target.h"
#include "resources/ResourceManager.h"
#include "sprites/Sprite2D.h"
#include "state/PlayerInfo.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tank/TankBackground.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Three entries must add nothing: the lower-case sprite tag, the tag that merely begins with
// Sprite, and the count of -2. That leaves 1 + 3 + 1 background sprites and 1 foreground sprite.
// Palisade and Ship each name both a default sprite and an upgrade, which is what lets the hiding
// of one by the other be tested.
const char* const kLagoonFile =
    "<Backgrounds><Presets><Sprite name=\"Rock\"/></Presets>"
    "<Lagoon><DefaultBackground><Sprite name=\"Sand\"/><Sprite name=\"Weed\" count=\"3\"/><Sprite name=\"Palisade\"/>"
    "<sprite name=\"lower\"/><SpriteX name=\"longer\"/><Sprite name=\"None\" count=\"-2\"/></DefaultBackground>"
    "<DefaultForeground><Sprite name=\"Ship\"/></DefaultForeground>"
    "<UpgradesList><Upgrade name=\"Palisade\"/><Upgrade name=\"Ship\"/><Upgrade name=\"Default\"/></UpgradesList>"
    "<Upgrades><Palisade><Sprite name=\"Fence\" count=\"3\"/></Palisade>"
    "<Ship front=\"true\"><Sprite name=\"Mast\"/></Ship><Default/></Upgrades></Lagoon></Backgrounds>";

class TankBackgroundTest : public FishObjectTest {
protected:
    // The constructor of TankBackground takes a name and no path, so the table has to be on disk
    // and named in gameInfo before a test body builds one.
    void SetUp() override
    {
        FishObjectTest::SetUp();
        player = ActivePlayer();
        TestSupport::WriteWholeFile(dir.File("Backgrounds.xml"), kLagoonFile);
        gameInfo.setGlobalString("TankBackgrounds", dir.File("Backgrounds.xml"));
    }
    // The background goes in as the message's data and the upgrade as a variable. A receiver can
    // thus tell from the data alone whether the message is meant for it.
    static Message UpgradeMessage(const std::string& name, const std::string& background, const std::string& upgrade)
    {
        Message message(name, background);
        message.getVariables().setString("UpgradeName", upgrade);
        return message;
    }
    // Gives null for a name that is not among the upgrades. Callers that dereference the result at
    // once rely on the name standing in the table.
    static std::shared_ptr<BackgroundUpgrades> Find(const TankBackground& background, const std::string& name)
    {
        for (const auto& upgrade : background.GetUpgrades())
            if (upgrade->GetName() == name)
                return upgrade;
        return nullptr;
    }
    // Steps of 0.01 s stay below the 0.05 s cap on a frame, so no time is lost to it. Adding 0.5
    // before the cast rounds to the nearest step: 0.6 s gives 60 steps even if the product comes
    // out slightly under 60.
    static void Run(TankBackground& background, float seconds)
    {
        for (int i = 0; i < int(seconds * 100.0f + 0.5f); ++i)
            background.Update(0.01f);
    }
    static bool Hidden(const TankBackground& background, const std::string& name)
    {
        const auto& hidden = background.GetHiddenSprites();
        return std::find(hidden.begin(), hidden.end(), name) != hidden.end();
    }

    // Lets a test record a purchase before it sends the message that announces it.
    std::shared_ptr<PlayerInfo> player;
};

// The names must come back in the order of UpgradesList, and the empty Default element must still
// become an upgrade, only one without sprites.
TEST_F(TankBackgroundTest, SectionsAndUpgradesReadOnlyExactSpriteTagsCountTimesInPlace)
{
    TankBackground lagoon("Lagoon");
    EXPECT_EQ(lagoon.GetSpriteCount(), 6u) << "Sand, Weed x3, Palisade and the foreground Ship";
    EXPECT_EQ(lagoon.GetUpgradeNames(), (std::vector<std::string>{"Palisade", "Ship", "Default"}));
    EXPECT_EQ(Find(lagoon, "Palisade")->GetSprites().size(), 3u);
    EXPECT_TRUE(Find(lagoon, "Ship")->IsInFront());
    EXPECT_FALSE(Find(lagoon, "Palisade")->IsInFront());
    EXPECT_TRUE(Find(lagoon, "Default")->GetSprites().empty());

    // A null element stands for a section the table does not have. Load must cope with it by
    // leaving the layer empty and logging the background's name.
    BackgroundBasic layer(nullptr, "Lagoon", "DefaultBackground");
    LogCapture log;
    layer.Load();
    EXPECT_TRUE(layer.GetSprites().empty());
    EXPECT_NE(log.Text().find("Lagoon"), std::string::npos) << "a missing element is logged";
}

TEST(BackgroundLayer, ThreeSpritesOfOneElementStandInItsPlace)
{
    // The parser works inside this buffer and the nodes point into it, so the string must be
    // writable and must outlive both the document and the layer.
    std::string text = "<B><Presets/><Order><DefaultBackground><Sprite name=\"a\"/><Sprite name=\"b\" count=\"3\"/>"
                       "<Sprite name=\"c\"/></DefaultBackground></Order></B>";
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    BackgroundBasic layer(document.first_node(), "Order", "DefaultBackground");
    layer.Load();
    std::vector<std::string> names;
    for (const auto& sprite : layer.GetSprites())
        names.push_back(sprite->name);
    // The count is expanded where the element stands: c follows the third b, so the drawing order
    // of the file is kept.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "b", "b", "c"}));
    // Compares the two handles, since the names are equal either way. Sharing one sprite object
    // would pass the check above and fail here.
    EXPECT_NE(layer.GetSprites()[1], layer.GetSprites()[2]) << "each built anew";
}

// Follows the list of hidden default sprites through a foreign message, a preview, its end and a
// purchase. A preview hides the sprite only until UpgradeDisappear, while a purchase also holds
// for a background built later.
TEST_F(TankBackgroundTest, PreviewingPalisadeHidesTheDefaultSpriteAndBuyingHidesItForGood)
{
    TankBackground lagoon("Lagoon");
    EXPECT_FALSE(Hidden(lagoon, "Palisade"));
    lagoon.AcceptMessage(UpgradeMessage("UpgradeAppear", "Other", "Palisade"));
    EXPECT_FALSE(Hidden(lagoon, "Palisade")) << "another background's message changes nothing";
    EXPECT_EQ(Find(lagoon, "Palisade")->GetAppearValue(), 0.0f);

    lagoon.AcceptMessage(UpgradeMessage("UpgradeAppear", "Lagoon", "Palisade"));
    EXPECT_TRUE(Hidden(lagoon, "Palisade"));
    lagoon.AcceptMessage(UpgradeMessage("UpgradeDisappear", "Lagoon", "Palisade"));
    EXPECT_FALSE(Hidden(lagoon, "Palisade"));

    lagoon.AcceptMessage(UpgradeMessage("UpgradeAppear", "Lagoon", "Ship"));
    EXPECT_FALSE(Hidden(lagoon, "Ship")) << "only the palisade is hidden while previewed";
    // The purchase is recorded with the player before the message is sent. The message makes the
    // existing background react, while the record is all that the background built at the end has
    // to go by.
    player->SetBackgroundUpgradeBought("Lagoon", "Ship");
    lagoon.AcceptMessage(UpgradeMessage("UpgradeBought", "Lagoon", "Ship"));
    EXPECT_TRUE(Hidden(lagoon, "Ship"));

    TankBackground reloaded("Lagoon");
    EXPECT_TRUE(Hidden(reloaded, "Ship")) << "an upgrade loaded as bought hides its default sprite";
}

// Samples one second of the pulse after the fade-in is over, then checks that the fade-out gives
// the render target back.
TEST_F(TankBackgroundTest, APreviewFadesInThenPulsesBetweenThreeQuartersAndAnAdditiveQuarter)
{
    TankBackground lagoon("Lagoon");
    const auto palisade = Find(lagoon, "Palisade");
    lagoon.AcceptMessage(UpgradeMessage("UpgradeAppear", "Lagoon", "Palisade"));
    EXPECT_TRUE(palisade->HasRenderTarget());
    // The fade takes 0.5 s, so 50 steps bring it to 1. From here on the product sampled below
    // changes through the pulse alone.
    Run(lagoon, 0.5f);
    EXPECT_NEAR(palisade->GetAppearValue(), 1.0f, 1e-4f);
    // Both start outside the expected range of 0.75 to 1.25, so the first sample replaces them.
    float low = 2.0f, high = 0.0f;
    int additive = 0;
    for (int i = 0; i < 100; ++i) {
        lagoon.Update(0.01f);
        // Cleared right before Draw, so that a blend mode counted below belongs to this frame and
        // not to an earlier one.
        device.device.ClearCalls();
        palisade->Draw();
        // Above 1 the picture is already fully opaque, and the rest has to come from an additive
        // copy. At the peak of 1.25 that copy carries a quarter.
        const float x = palisade->GetPulse() * palisade->GetAppearValue();
        low = std::min(low, x);
        high = std::max(high, x);
        additive += x > 1.0f && device.device.Count("SetBlendMode") > 0;
    }
    EXPECT_NEAR(low, 0.75f, 0.01f);
    EXPECT_NEAR(high, 1.25f, 0.01f);
    // About 50 of the 100 samples lie above 1. Asking for more than 40 leaves room for those close
    // to the crossing.
    EXPECT_GT(additive, 40) << "an additive copy for half of every second";

    lagoon.AcceptMessage(UpgradeMessage("UpgradeDisappear", "Lagoon", "Palisade"));
    // A little longer than the 0.5 s fade, so the value has reached 0 and the target has had time
    // to go.
    Run(lagoon, 0.6f);
    EXPECT_EQ(palisade->GetAppearValue(), 0.0f);
    EXPECT_FALSE(palisade->HasRenderTarget()) << "the target goes once the fade-out ends";
}

// Covers both ways to own an upgrade: bought while the tank is open, which glows, and found as
// bought when built, which does not.
TEST_F(TankBackgroundTest, ABoughtUpgradeGlowsTwiceOverThreeSecondsThenLosesItsTarget)
{
    TankBackground lagoon("Lagoon");
    const auto palisade = Find(lagoon, "Palisade");
    player->SetBackgroundUpgradeBought("Lagoon", "Palisade");
    lagoon.AcceptMessage(UpgradeMessage("UpgradeBought", "Lagoon", "Palisade"));
    ASSERT_TRUE(palisade->HasRenderTarget());
    Run(lagoon, 1.5f);
    // With a glow value g running from 0 to 1, this curve peaks at g = 0.25 and g = 0.75 and is 0
    // at 0, 0.5 and 1, which makes two glows. After 1.5 of the 3 seconds g is 0.5, the cosine is 1
    // and the result is 0.
    const float glow = (1.0f - std::cos(4.0f * 3.14159265f * palisade->GetGlowValue())) / 2.0f;
    EXPECT_NEAR(glow, 0.0f, 0.01f) << "no glow mid-way";
    Run(lagoon, 1.5f);
    EXPECT_EQ(palisade->GetGlowValue(), 1.0f);
    // The value has just reached exactly 1, and the release of the target is looked for one step
    // after that.
    lagoon.Update(0.01f);
    EXPECT_FALSE(palisade->HasRenderTarget());

    // Built without a message and without an element. It is opaque only because the player's
    // record still holds the purchase made above.
    BackgroundUpgrades owned(nullptr, "Lagoon", "Palisade", false);
    EXPECT_EQ(owned.GetAppearValue(), 1.0f) << "loaded as bought: opaque at once";
    EXPECT_EQ(owned.GetPulse(), 1.0f);
    owned.Disappear();
    EXPECT_EQ(owned.GetAppearValue(), 1.0f) << "a bought upgrade does not fade";
    EXPECT_FALSE(owned.HasRenderTarget());
}

TEST_F(TankBackgroundTest, AStaticUpgradeDrawsUnownedAndTheFrameStepIsCapped)
{
    LogCapture log;
    BackgroundUpgrades unowned(nullptr, "Lagoon", "Ship", false);
    // Differs from the one above only in the last argument, which makes it static: it draws
    // although the player does not own it.
    BackgroundUpgrades backdrop(nullptr, "Lagoon", "Ship", true);
    EXPECT_EQ(unowned.GetAppearValue(), 0.0f);
    device.device.ClearCalls();
    backdrop.Draw();
    EXPECT_EQ(device.device.Count("SetBlendMode"), 0) << "drawn plainly, no fade or pulse";

    TankBackground lagoon("Lagoon");
    // Adding an upgrade directly hides the default sprite of the same name at once, with neither a
    // preview nor a purchase.
    lagoon.AddUpgrade("Palisade");
    EXPECT_TRUE(Hidden(lagoon, "Palisade"));
    lagoon.AcceptMessage(UpgradeMessage("UpgradeAppear", "Lagoon", "Ship"));
    const auto ship = Find(lagoon, "Ship");
    // One long frame of 0.2 s may count for 0.05 s only. Before easing that is 0.05 / 0.5 = 0.1 of
    // the fade, where the uncapped step would give 0.4.
    lagoon.Update(0.2f);
    EXPECT_GT(ship->GetAppearValue(), 0.0f);
    EXPECT_LT(ship->GetAppearValue(), 0.2f) << "0.05 s of the eased 0.5 s fade, not 0.2 s";
}

TEST_F(TankBackgroundTest, TransitionMarginsAndScaleFollowTheProgress)
{
    struct Case {
        float t, margin, multitextured;
    };
    // The first margin fits an ease over progress 0.7 to 1: at 0.8, a third of the way, it is 2 *
    // (1/3)^2 * 0.45 = 0.1, and at 0.85, half way, 0.225. The multitextured margin fits progress
    // minus 0.8, so 0.85 gives 0.05. Progress beyond 1 gives the same as 1.
    for (const Case& c : {Case{0.0f, 0.0f, 0.0f}, Case{0.7f, 0.0f, 0.0f}, Case{0.8f, 0.1f, 0.0f},
                          Case{0.85f, 0.225f, 0.05f}, Case{1.0f, 0.45f, 0.2f}, Case{1.5f, 0.45f, 0.2f}}) {
        EXPECT_NEAR(TankBackground::TransitionMargin(c.t), c.margin, 1e-5f) << c.t;
        EXPECT_NEAR(TankBackground::MultitexturedMargin(c.t), c.multitextured, 1e-5f) << c.t;
    }
    TankBackground lagoon("Lagoon");
    // The scale is 1 at both ends and 1.1 at 0.8, the progress from which the multitextured margin
    // starts to open.
    EXPECT_NEAR(lagoon.TransitionScale(0.8f), 1.1f, 1e-5f);
    EXPECT_NEAR(lagoon.TransitionScale(1.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(lagoon.TransitionScale(0.0f), 1.0f, 1e-5f);
}

TEST_F(TankBackgroundTest, OnlyAnAnimationBackgroundOwnsARenderTargetAndNeverInMatch3OnlyMode)
{
    EXPECT_EQ(TankBackground("Lagoon").GetRenderTarget(), nullptr);
    EXPECT_NE(TankBackground("Lagoon", true).GetRenderTarget(), nullptr);
    // Set before the next background is built, since that one asks for a target as well and must
    // not get it in this mode. It is turned off again so that the mode does not outlast the test.
    gameInfo.setGlobalBool("match3_only", true);
    EXPECT_EQ(TankBackground("Lagoon", true).GetRenderTarget(), nullptr);
    gameInfo.setGlobalBool("match3_only", false);
}

}  // namespace

namespace {

TEST_F(TankBackgroundTest, TheShippedBackgroundsReadWithoutErrorsAndOfferAPalisadeAFrontUpgradeAndDefault)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    for (const char* file : {"TankBackgrounds.xml", "ISpyTankBackgrounds.xml"}) {
        // Replaces the small table from SetUp, so the backgrounds built below read the real data.
        gameInfo.setGlobalString("TankBackgrounds", std::string(source ? source : ".") + "/data/" + file);
        for (const char* name : {"ForgottenLegend", "CoralReef", "WildWest"}) {
            // The two comparisons agree only for a name that belongs to the file: WildWest is
            // checked in ISpyTankBackgrounds.xml, the other two names in TankBackgrounds.xml.
            if ((std::string(file) == "ISpyTankBackgrounds.xml") != (std::string(name) == "WildWest"))
                continue;
            // A new capture for each background, made before the constructor runs, so that a
            // complaint is blamed on the right name.
            LogCapture log;
            TankBackground background(name);
            EXPECT_EQ(log.Text().find("Tank background"), std::string::npos) << file << " " << name;
            EXPECT_EQ(log.Text().find("preset"), std::string::npos) << file << " " << name;
            EXPECT_GT(background.GetSpriteCount(), 5u) << name;
            const auto names = background.GetUpgradeNames();
            EXPECT_GE(names.size(), 3u);
            EXPECT_LE(names.size(), 4u);
            EXPECT_NE(std::find(names.begin(), names.end(), "Default"), names.end()) << name;
            // Has to stop the test when the upgrade is missing, because the next line dereferences
            // it.
            ASSERT_NE(Find(background, "Palisade"), nullptr) << name;
            EXPECT_FALSE(Find(background, "Palisade")->GetSprites().empty());
            const auto& upgrades = background.GetUpgrades();
            EXPECT_TRUE(std::any_of(upgrades.begin(), upgrades.end(), [](const auto& u) { return u->IsInFront(); }));
            background.AcceptMessage(UpgradeMessage("UpgradeAppear", name, "Palisade"));
            EXPECT_TRUE(Hidden(background, "Palisade")) << "the default palisade gives way to the preview";
        }
    }
}

}  // namespace

namespace {

// The resource files a mode's start script reads unconditionally (its
// "LoadResource" lines at the start of a line), in order.
std::vector<std::string> StartScriptResourceFiles(const std::string& script)
{
    std::vector<std::string> files;
    std::istringstream lines(TestSupport::ReadWholeFile(script));
    const std::string call = "LoadResource(\"";
    // The text must match from the first column, so an indented call is passed over. The name runs
    // from behind the opening quote to the next quote: LoadResource("a.xml") gives a.xml. Without
    // a closing quote the rest of the line is taken.
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, call.size(), call) == 0)
            files.push_back(line.substr(call.size(), line.find('"', call.size()) - call.size()));
    return files;
}

// Every background of each mode's backgrounds table has its own resource
// group "Background" + name among the mode's resources, which a tank showing
// it (or a bought tank arriving in it) keeps uploaded.
TEST(SampleBackgrounds, EveryBackgroundOfEachModeHasItsOwnResourceGroup)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    const std::string data = std::string(source ? source : ".") + "/data/";
    const struct {
        const char* script;
        const char* backgrounds;
    } modes[] = {{"start.lua", "TankBackgrounds.xml"}, {"start_ISpy.lua", "ISpyTankBackgrounds.xml"}};
    for (const auto& mode : modes) {
        // Each mode gets its own manager. With a shared one, a group declared only by the first
        // mode would let the second pass.
        Core::ResourceManager resources;
        const std::vector<std::string> files = StartScriptResourceFiles(data + mode.script);
        // With no files read, each background below would be reported as lacking its group, which
        // would hide the real cause.
        ASSERT_FALSE(files.empty()) << mode.script;
        for (const std::string& file : files)
            resources.LoadResourceFile(data + file);
        Xml::TiXmlDocument table;
        ASSERT_TRUE(Xml::TiOpenDocument(table, data + mode.backgrounds)) << mode.backgrounds;
        const Xml::TiXmlElement* list = table.RootElement()->FirstChildElement("BackgroundsList");
        ASSERT_NE(list, nullptr) << mode.backgrounds;
        int count = 0;
        // Visits each child whatever its tag, so an entry under an unusual tag is checked too.
        for (const Xml::TiXmlElement* entry = list->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
            const std::string name = Xml::TiReadString(entry, "name");
            EXPECT_TRUE(resources.DeclaresGroup("Background" + name)) << mode.script << ": " << name;
            ++count;
        }
        // An empty list would skip the loop and pass without having checked anything.
        EXPECT_GE(count, 2) << mode.backgrounds;
    }
}

}  // namespace
