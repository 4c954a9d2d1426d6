#include "../fish/FishObjectFixture.h"

#include "core/xml/XmlShape.h"
#include "decor/Beauty.h"
#include "decor/BeautyMover.h"
#include "fixtures/HeldKey.h"
#include "platform/EventTranslation.h"
#include "platform/WindowMessages.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tank/Tank.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kDevDecorations = R"(<Decorations>
  <Anchor><Base texture="a"/></Anchor>
  <Shell><Base texture="old"/></Shell>
  <Rock/>
  <Shell><Base texture="older"/></Shell>
</Decorations>)";

// A decoration that notes the editing messages it is given.
class RecordingDecoration : public Beauty {
public:
    RecordingDecoration(const rapidxml::xml_node<char>* element, int fishPoints)
        : Beauty(element, "beauty", "Shell", "")
    {
        for (int i = 0; i < fishPoints; ++i)
            Beauty::AcceptMessage(Message("AddFishPoint"));
    }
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
        Core::ParseXmlInPlace(document, text.data(), "decorations");
        decoration = std::make_shared<RecordingDecoration>(document.first_node()->first_node("Shell"), 2);
        tank.SelectDecoration(decoration);
    }
    void TearDown() override
    {
        showDecorationFrames = false;
        FishObjectTest::TearDown();
    }

    std::string text;
    rapidxml::xml_document<> document;
    std::shared_ptr<RecordingDecoration> decoration;
    Tank tank{true};
};

TEST_F(TankDeveloperTools, HomeAndUpFor35MillisecondsRaiseTheTopBorderThreeOrFourTimes)
{
    HeldKey home(SDL_SCANCODE_HOME, SDLK_HOME);
    HeldKey up(SDL_SCANCODE_UP, SDLK_UP);
    tank.RunDeveloperKeys(0.035f);
    const int first = decoration->Count("UpBorder:Increase");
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
    showDecorationFrames = false;
    tank.RunDeveloperKeys(0.05f);
    EXPECT_TRUE(decoration->received.empty()) << "frames off";
    showDecorationFrames = true;
    tank.SelectDecoration(nullptr);
    tank.RunDeveloperKeys(0.05f);
    EXPECT_FALSE(tank.IsSelectedDecorationChanged()) << "nothing selected";
    tank.SelectDecoration(decoration);
    tank.RunDeveloperKeys(0.02f);
    EXPECT_EQ(decoration->Count("LeftBorder:Decrease"), 2);
}

TEST_F(TankDeveloperTools, NumberKeysSelectOnlyAFishPointTheDecorationHas)
{
    {
        HeldKey two(SDL_SCANCODE_2, SDLK_2);
        tank.RunDeveloperKeys(0.02f);
    }
    EXPECT_EQ(tank.GetSelectedFishPoint(), 1);
    {
        HeldKey three(SDL_SCANCODE_3, SDLK_3);
        tank.RunDeveloperKeys(0.02f);
    }
    EXPECT_EQ(tank.GetSelectedFishPoint(), 1) << "two fish points: key 3 keeps the selection";
    HeldKey six(SDL_SCANCODE_6, SDLK_6);
    HeldKey down(SDL_SCANCODE_DOWN, SDLK_DOWN);
    tank.RunDeveloperKeys(0.01f);
    EXPECT_EQ(decoration->Count("MoveFishPoint"), 1);
}

TEST_F(TankDeveloperTools, TheSaveKeepsTheOldFileAsBakAndNeverWritesOverAnUnreadableOne)
{
    TestSupport::TempDir folder;
    const std::string file = folder.File("Decorations.xml");
    TestSupport::WriteWholeFile(file, kDevDecorations);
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
    gameInfo.setGlobalString("Decorations", file);
    auto old = std::make_shared<BeautyMover>(document.first_node()->first_node("Shell"), "beauty", "Shell",
                                             math::Vector3(300.0f, 0.0f, -500.0f), 1.5f, true, "");
    tank.AddItem(old);
    tank.SelectDecoration(old);

    tank.ResetSelectedDecoration();
    ASSERT_EQ(tank.GetItems().size(), 1u) << "the old one leaves the tank";
    auto* fresh = dynamic_cast<BeautyMover*>(tank.GetItems()[0].get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old.get());
    EXPECT_EQ(tank.GetSelectedDecoration().get(), fresh);
    EXPECT_EQ(fresh->GetId(), "Shell");
    EXPECT_FLOAT_EQ(fresh->GetPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(fresh->GetSizeMultiplier(), 1.5f);
    EXPECT_TRUE(fresh->IsMirrored());
    gameInfo.setGlobalString("Decorations", "");
}

}  // namespace
