/*
 * Checks the keys and drawings with which a developer edits a decoration inside the tank. The
 * edits need the decoration frames switched on, a selected decoration and held keys;
 * RunDeveloperKeys then turns elapsed time into editing messages for that decoration. A recording
 * decoration notes those messages, while saving, resetting and the fish point preview are judged
 * by the files, the tank's items and the recorded device calls.
 */
#include "../fish/FishObjectFixture.h"

#include "core/xml/XmlShape.h"
#include "decor/Beauty.h"
#include "decor/BeautyMover.h"
#include "fixtures/FakeFishModel.h"
#include "fixtures/HeldKey.h"
#include "platform/EventTranslation.h"
#include "resources/ModelAnimation.h"
#include "scene/graph/ModelNode.h"
#include "platform/WindowMessages.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tank/Tank.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Shell stands twice, with Rock between the two, so a save has to remove both and put the new
// element where the first stood, between Anchor and Rock.
constexpr const char* kDevDecorations = R"(<Decorations>
  <Anchor><Base texture="a"/></Anchor>
  <Shell><Base texture="old"/></Shell>
  <Rock/>
  <Shell><Base texture="older"/></Shell>
</Decorations>)";

// A decoration that notes the editing messages it is given.
class RecordingDecoration : public Beauty {
public:
    // The fish points are added through the base class by its qualified name, so they do not show
    // up in the record and a test starts with an empty one.
    RecordingDecoration(const rapidxml::xml_node<char>* element, int fishPoints)
        : Beauty(element, "beauty", "Shell", "")
    {
        for (int i = 0; i < fishPoints; ++i)
            Beauty::AcceptMessage(Message("AddFishPoint"));
    }
    // Notes publisher and data as one text, such as UpBorder:Increase, or the publisher alone when
    // there is no data. It then passes the message on, so the edit really takes place.
    void AcceptMessage(const Message& message) override
    {
        received.push_back(message.getData().empty() ? message.getPublisher()
                                                     : message.getPublisher() + ":" + message.getData());
        Beauty::AcceptMessage(message);
    }
    void MouseUp(const IPoint&) override {}
    void MouseWheel(int) override {}
    int GetCursorState(const IPoint&) override { return 0; }
    bool IsFinished() override { return false; }
    int Count(const std::string& text) const { return int(std::count(received.begin(), received.end(), text)); }

    std::vector<std::string> received;
};

class TankDeveloperTools : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        ActivePlayer();
        gameInfo.setGlobalBool("devMode", true);
        showDecorationFrames = true;
        text = kDevDecorations;
        // Parses inside the text member and leaves nodes that point into it, so the text must not
        // change or go away while the document is in use.
        Core::ParseXmlInPlace(document, text.data(), "decorations");
        decoration = std::make_shared<RecordingDecoration>(document.first_node()->first_node("Shell"), 2);
        tank.SelectDecoration(decoration);
    }
    void TearDown() override
    {
        showDecorationFrames = false;
        FishObjectTest::TearDown();
    }

    // Declared before the document and the decoration, so it is destroyed after them.
    std::string text;
    rapidxml::xml_document<> document;
    std::shared_ptr<RecordingDecoration> decoration;
    Tank tank{true};
};

TEST_F(TankDeveloperTools, HomeAndUpFor35MillisecondsRaiseTheTopBorderThreeOrFourTimes)
{
    // A key counts as held for as long as its object lives. The scopes in these tests therefore
    // decide when it is released.
    HeldKey home(SDL_SCANCODE_HOME, SDLK_HOME);
    HeldKey up(SDL_SCANCODE_UP, SDLK_UP);
    tank.RunDeveloperKeys(0.035f);
    const int first = decoration->Count("UpBorder:Increase");
    // The keys repeat every 10 ms. Where the 35 ms fall within that rhythm decides between three
    // and four repeats, but two runs make 70 ms and must give seven in all.
    EXPECT_TRUE(first == 3 || first == 4) << first;
    tank.RunDeveloperKeys(0.035f);
    EXPECT_EQ(decoration->Count("UpBorder:Increase"), 7) << "the remainder carries over";
    EXPECT_TRUE(tank.IsSelectedDecorationChanged());
}

TEST_F(TankDeveloperTools, KeysNeedTheFramesASelectionAndAnArrow)
{
    {
        HeldKey home(SDL_SCANCODE_HOME, SDLK_HOME);
        tank.RunDeveloperKeys(0.05f);
    }
    EXPECT_TRUE(decoration->received.empty()) << "Home without an arrow";
    HeldKey end(SDL_SCANCODE_END, SDLK_END);
    HeldKey left(SDL_SCANCODE_LEFT, SDLK_LEFT);
    // From here End and Left stay held, so each block that follows takes away just one condition:
    // first the frames, then the selection.
    showDecorationFrames = false;
    tank.RunDeveloperKeys(0.05f);
    EXPECT_TRUE(decoration->received.empty()) << "frames off";
    showDecorationFrames = true;
    tank.SelectDecoration(nullptr);
    tank.RunDeveloperKeys(0.05f);
    EXPECT_FALSE(tank.IsSelectedDecorationChanged()) << "nothing selected";
    tank.SelectDecoration(decoration);
    tank.RunDeveloperKeys(0.02f);
    // 20 ms give exactly two steps. Had the time spent while blocked been saved up, there would be
    // more.
    EXPECT_EQ(decoration->Count("LeftBorder:Decrease"), 2);
}

TEST_F(TankDeveloperTools, NumberKeysSelectOnlyAFishPointTheDecorationHas)
{
    {
        HeldKey two(SDL_SCANCODE_2, SDLK_2);
        tank.RunDeveloperKeys(0.02f);
    }
    // Key 2 selects index 1, as the keys count from 1 and the points from 0.
    EXPECT_EQ(tank.GetSelectedFishPoint(), 1);
    {
        HeldKey three(SDL_SCANCODE_3, SDLK_3);
        tank.RunDeveloperKeys(0.02f);
    }
    EXPECT_EQ(tank.GetSelectedFishPoint(), 1) << "two fish points: key 3 keeps the selection";
    HeldKey six(SDL_SCANCODE_6, SDLK_6);
    HeldKey down(SDL_SCANCODE_DOWN, SDLK_DOWN);
    // 10 ms is time for one step, so key 6 held with an arrow moves the selected point once.
    tank.RunDeveloperKeys(0.01f);
    EXPECT_EQ(decoration->Count("MoveFishPoint"), 1);
}

// Saves once to a good file, then to a broken and a missing one. The two failures must leave the
// disk as it was and name the file in the log.
TEST_F(TankDeveloperTools, TheSaveKeepsTheOldFileAsBakAndNeverWritesOverAnUnreadableOne)
{
    TestSupport::TempDir folder;
    const std::string file = folder.File("Decorations.xml");
    TestSupport::WriteWholeFile(file, kDevDecorations);
    // Edits the decoration directly, so that the save has a change to write.
    decoration->AcceptMessage(Message("DownBorder", "Decrease"));
    ASSERT_TRUE(tank.SaveSelectedDecoration(file));
    EXPECT_EQ(TestSupport::ReadWholeFile(file + ".bak"), kDevDecorations);
    const std::string saved = TestSupport::ReadWholeFile(file);
    EXPECT_EQ(saved.find("older"), std::string::npos) << "every element of the name is replaced";
    ASSERT_NE(saved.find("<Shell"), std::string::npos);
    EXPECT_LT(saved.find("<Anchor"), saved.find("<Shell"));
    EXPECT_LT(saved.find("<Shell"), saved.find("<Rock")) << "where the first one stood";

    LogCapture log;
    const std::string broken = folder.File("Broken.xml");
    // The elements are never closed, so the file cannot be parsed. The save has to find this out
    // before it makes a backup or writes.
    TestSupport::WriteWholeFile(broken, "<Decorations><Shell>");
    EXPECT_FALSE(tank.SaveSelectedDecoration(broken));
    EXPECT_EQ(TestSupport::ReadWholeFile(broken), "<Decorations><Shell>");
    EXPECT_FALSE(std::filesystem::exists(broken + ".bak"));
    EXPECT_FALSE(tank.SaveSelectedDecoration(folder.File("Missing.xml")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("Missing.xml")));
    EXPECT_NE(log.Text().find("Broken.xml"), std::string::npos);
    EXPECT_NE(log.Text().find("Missing.xml"), std::string::npos);
}

TEST_F(TankDeveloperTools, ResetBuildsTheSelectedDecorationAgainFromTheFileWhereItStands)
{
    TestSupport::TempDir folder;
    const std::string file = folder.File("Decorations.xml");
    TestSupport::WriteWholeFile(file, kDevDecorations);
    // Names the file the reset reads from. The old decoration below is built from the copy in
    // memory instead.
    gameInfo.setGlobalString("Decorations", file);
    // Place, size 1.5 and mirroring come from these arguments and not from the file, so the reset
    // has to carry them over to the new object.
    auto old = std::make_shared<BeautyMover>(document.first_node()->first_node("Shell"), "beauty", "Shell",
                                             math::Vector3(300.0f, 0.0f, -500.0f), 1.5f, true, "");
    tank.AddItem(old);
    tank.SelectDecoration(old);

    tank.ResetSelectedDecoration();
    ASSERT_EQ(tank.GetItems().size(), 1u) << "the old one leaves the tank";
    auto* fresh = dynamic_cast<BeautyMover*>(tank.GetItems()[0].get());
    ASSERT_NE(fresh, nullptr);
    // The test still holds the old object, so its address cannot have been used again and
    // differing pointers do mean a new object.
    EXPECT_NE(fresh, old.get());
    EXPECT_EQ(tank.GetSelectedDecoration().get(), fresh);
    EXPECT_EQ(fresh->GetId(), "Shell");
    EXPECT_FLOAT_EQ(fresh->GetPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(fresh->GetSizeMultiplier(), 1.5f);
    EXPECT_TRUE(fresh->IsMirrored());
    // The folder goes away with this test, so the path is not left behind.
    gameInfo.setGlobalString("Decorations", "");
}

// A decoration with two fish points, one looking along +x, one along -z.
constexpr const char* kPreviewDecorations = R"(<Decorations>
  <Rock><fPoints>
    <fPoint><pos x="10" y="40" z="20"/><gr x="1" y="0" z="0"/><lookTo x="0" y="40"/></fPoint>
    <fPoint><pos x="-30" y="60" z="10"/><gr x="0" y="0" z="-1"/><lookTo x="0" y="60"/></fPoint>
  </fPoints></Rock>
</Decorations>)";

// Adds a model, a fish kind and a decoration with two fish points to the base fixture, which is
// all the preview needs to draw a fish at a point.
class TankFishPointPreview : public TankDeveloperTools {
protected:
    void SetUp() override
    {
        TankDeveloperTools::SetUp();
        MakeFakeFishModel(dir.Path(), EveryFishTrack(), "angelFish.xml");
        TestSupport::WriteWholeFile("PreviewResources.xml",
                                    "<Resources><ModelAnimations group=\"Preview\"><animation id=\"angelFish\" path=\"" +
                                        dir.Path() + "/angelFish.xml\"/></ModelAnimations></Resources>");
        Core::resourceManager.LoadResourceFile("PreviewResources.xml");
        // Ties the kind to the model through the animation id declared in the resource file above.
        // Its size of 1.5 is the length expected of the nose vector in the test below.
        FishDescription angelfish;
        angelfish.animationId = "angelFish";
        angelfish.size = 1.5f;
        GameInfoTestAccess::Fishes().push_back(angelfish);
        previewText = kPreviewDecorations;
        Core::ParseXmlInPlace(previewDocument, previewText.data(), "preview decorations");
        rock = std::make_shared<BeautyMover>(previewDocument.first_node()->first_node("Rock"), "beauty", "Rock",
                                             math::Vector3(300.0f, 0.0f, -500.0f), 1.0f, false, "");
        tank.SelectDecoration(rock);
    }

    // The untextured 20 x 20 squares drawn, by colour.
    std::vector<std::string> SquareColours() const
    {
        // Keeps the order of the drawing, so a test can tell which point has which colour. One
        // colour is turned into a std::string because comparing two char pointers would compare
        // addresses.
        std::vector<std::string> colours;
        for (const std::string& call : device.Calls({"DrawQuad"}))
            for (const char* colour : {"0xFFFF0000", "0xFF00FF00"})
                if (call.find("[20 20 0]") != std::string::npos && call.find(colour) != std::string::npos)
                    colours.push_back(colour == std::string("0xFFFF0000") ? "red" : "green");
        return colours;
    }

    std::string previewText;
    rapidxml::xml_document<> previewDocument;
    std::shared_ptr<BeautyMover> rock;
};

TEST_F(TankFishPointPreview, EachFishPointShowsItsSquareRedWhenSelectedAndThePreviewFishStandsInIt)
{
    {
        HeldKey two(SDL_SCANCODE_2, SDLK_2);
        tank.RunDeveloperKeys(0.02f);
    }
    ASSERT_EQ(tank.GetSelectedFishPoint(), 1);
    device.device.ClearCalls();
    tank.DrawFishPointPreview();
    // The squares follow the order of the points: index 0 is not selected and green, index 1 was
    // selected with key 2 and is red.
    EXPECT_EQ(SquareColours(), (std::vector<std::string>{"green", "red"}));
    const auto translates = device.Calls({"Translate("});
    for (int i = 0; i < 2; ++i) {
        // A square of 20 by 20 is centred on its point, so its corner lies 10 to the side and 10
        // down. The text is matched exactly, which means it must be written just as the device
        // records it.
        const math::Vector3 corner = rock->GetFishPointDescription(i).GetPos() - math::Vector3(10.0f, 10.0f, 0.0f);
        std::ostringstream expected;
        expected << "Translate([" << corner.x << ' ' << corner.y << ' ' << corner.z << "])";
        EXPECT_NE(std::find(translates.begin(), translates.end(), expected.str()), translates.end()) << expected.str();
    }
    ASSERT_NE(tank.GetPreviewFishModel(), nullptr);
    const math::Matrix4& placed = tank.GetPreviewFishModel()->GetModel()->GetLocalTransform();
    // The model is looked at after the whole drawing, when it stands at index 1, the last point.
    const math::Vector3 last = rock->GetFishPointDescription(1).GetPos();
    EXPECT_NEAR(placed.GetTranslation().x, last.x, 1e-3);
    EXPECT_NEAR(placed.GetTranslation().y, last.y, 1e-3);
    EXPECT_NEAR(placed.GetTranslation().z, last.z, 1e-3);
    // The size of the model's fish kind, its nose (-z before the half turn)
    // along the point's direction -z.
    const math::Vector3 nose = math::Vector3(0.0f, 0.0f, -1.0f).TransformNormal(placed);
    EXPECT_NEAR(nose.x, 0.0f, 1e-3);
    // The unit vector comes out 1.5 long, the size of the fish kind, and still points along -z.
    EXPECT_NEAR(nose.z, -1.5f, 1e-3);
}

TEST_F(TankFishPointPreview, NothingIsPreviewedWithKeyZeroHeldTheFramesOffOrNoSelection)
{
    {
        // Key 0 is held only inside this scope, so the later calls are stopped by the frames and
        // the selection, not by the key.
        HeldKey zero(SDL_SCANCODE_0, SDLK_0);
        tank.DrawFishPointPreview();
    }
    EXPECT_TRUE(SquareColours().empty()) << "key 0";
    // The model is not made until a fish has to be drawn, so it must still be null after a
    // suppressed preview.
    EXPECT_EQ(tank.GetPreviewFishModel(), nullptr) << "no fish stood anywhere yet";
    showDecorationFrames = false;
    tank.DrawFishPointPreview();
    showDecorationFrames = true;
    tank.SelectDecoration(nullptr);
    tank.DrawFishPointPreview();
    tank.DrawFishPointNumbers();
    // The calls are not cleared in between, so this covers all three suppressed previews together.
    EXPECT_TRUE(SquareColours().empty());
}

}  // namespace
