// The sample scenes as the player sees them: their items' pictures are
// drawn on black and read back from the screen; a click on any pixel drawn
// hits an item, and the point the test fixture knows for each item is drawn
// and a click there through the field finds that item. Each item, drawn
// under everything the scene draws over it, shows enough of itself to be
// seen.
#include "../state/GameStateFixture.h"
#include "ISpyHand.h"
#include "fixtures/RenderTestSupport.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/LevelDescription.h"
#include "render/DrawHelpers.h"
#include "sprites/DisplayObject2D.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class SampleSceneHitTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        ResetGameState();
        UserDataFolder = user.Path() + "/";
        auto player = std::make_shared<PlayerInfo>("Reef");
        player->AddTankInfo();
        GameInfoTestAccess::Activate("Ann", player);
        VariableSet& parameters = GameInfoTestAccess::ISpyParameters();
        parameters.setInt("Money_Base", 10);
        parameters.setInt("Money_Random", 0);
        parameters.setInt("interestingCount", 0);
        parameters.setFloat("complexMin", 0.0f);
        parameters.setFloat("complexMax", 1.0f);
        parameters.setFloat("randomHintDelay", 30.0f);
        parameters.setInt("itemsToFind", 40);
        parameters.setInt("groupsOnLevel", 0);
        parameters.setFloat("Group_Coeff", 1.0f);
        field = std::make_shared<ISpyField>();
        field->Reset();
    }
    void TearDown() override
    {
        field.reset();
        ResetGameState();
        RenderTest::DeviceTest::TearDown();
    }

    // The scene loaded as in the designer's walk-through: every item is
    // built, the level never ends.
    void Load(const std::string& scene)
    {
        LevelDescription description;
        description.id = scene;
        description.path = "ISpy/Levels/" + scene + ".xml";
        field->LoadLevel(description, ISpyLevelKind::Designer, false);
    }
    // The screen points at which the scene's items, alone on black, are drawn.
    std::vector<IPoint> DrawnItems()
    {
        BeginFrame();
        device->SetCurrentColor(Color());
        for (const auto& item : field->allItems)
            item->Draw(false);
        EndFrame();
        const std::vector<std::uint32_t> screen = ReadBackBuffer();
        std::vector<IPoint> drawn;
        for (int y = 0; y < backBufferHeight; ++y)
            for (int x = 0; x < backBufferWidth; ++x)
                if (screen[std::size_t(y) * std::size_t(backBufferWidth) + std::size_t(x)] & 0xFFFFFF)
                    drawn.push_back(IPoint(x, y));
        return drawn;
    }

    // The screen as drawn: the item alone, or the item under every object
    // drawn after it in the scene but its own shadows and overlays, those in
    // black so that what they cover goes dark.
    std::vector<std::uint32_t> DrawnItem(const ISpyItem& item, bool underLaterObjects)
    {
        BeginFrame();
        device->SetCurrentColor(Color());
        item.display->Draw();
        if (underLaterObjects) {
            const auto& objects = field->objects;
            auto later = std::find_if(objects.begin(), objects.end(),
                                      [&item](const auto& object) { return object.get() == &item; });
            Render::PushColor(Color::FromRGBA(0, 0, 0, 255));
            for (++later; later != objects.end(); ++later)
                if ((*later)->visible && (*later)->display && !IsTiedTo(**later, item))
                    (*later)->display->Draw();
            Render::PopColor();
        }
        EndFrame();
        return ReadBackBuffer();
    }

    static bool IsTiedTo(const ISpySprite& sprite, const ISpyItem& item)
    {
        for (const auto* tied : {item.GetShadows(), item.GetOverlays()})
            if (tied && std::any_of(tied->begin(), tied->end(),
                                    [&sprite](const auto& own) { return own.get() == &sprite; }))
                return true;
        return false;
    }

    static int Brightness(std::uint32_t pixel)
    {
        return int((pixel >> 16) & 0xFF) + int((pixel >> 8) & 0xFF) + int(pixel & 0xFF);
    }

    // The share of the item's drawn pixels that keep at least half their
    // brightness under what the scene draws over it.
    float VisibleShare(const ISpyItem& item)
    {
        const std::vector<std::uint32_t> alone = DrawnItem(item, false);
        const std::vector<std::uint32_t> covered = DrawnItem(item, true);
        int drawn = 0, seen = 0;
        for (std::size_t i = 0; i < alone.size(); ++i) {
            const int own = Brightness(alone[i]);
            if (own == 0)
                continue;
            ++drawn;
            seen += 2 * Brightness(covered[i]) >= own;
        }
        return drawn ? float(seen) / float(drawn) : 0.0f;
    }

    static std::string SampleData()
    {
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        return std::string(source ? source : ".") + "/data";
    }

    std::shared_ptr<ISpyField> field;
    TestSupport::TempDir user;
    TestSupport::ScopedCurrentFolder data{SampleData()};
};

const char* const kScenes[] = {"scene1", "scene2", "scene3", "scene4", "scene5", "scene6", "goldrush"};

// Each drawn pixel is hit by an item, and each item by a picture's worth
// of them: no part of a picture is left without its click. The known point
// of each item is drawn and hits it; a click there finds a listed item (the
// walk-through lists no group members).
TEST_F(SampleSceneHitTest, EveryDrawnPixelTakesAClickAndTheKnownPointsFindTheirItems)
{
    for (const char* scene : kScenes) {
        Load(scene);
        ASSERT_GE(field->allItems.size(), 12u) << scene;
        const std::vector<IPoint> drawn = DrawnItems();
        std::map<std::string, int> hits;
        int missed = 0;
        for (const IPoint& p : drawn) {
            const auto hit = std::find_if(field->allItems.begin(), field->allItems.end(),
                                          [&p](const auto& item) { return item->HitTest(p, true); });
            if (hit == field->allItems.end())
                ++missed;
            else
                ++hits[(*hit)->id];
        }
        EXPECT_EQ(missed, 0) << scene;
        for (const auto& item : field->allItems)
            EXPECT_GT(hits[item->id], 400) << scene << " " << item->id;

        const std::map<std::string, IPoint> points = KnownScenePoints(scene);
        ASSERT_EQ(points.size(), field->allItems.size()) << scene;
        const std::vector<std::shared_ptr<ISpyItem>> items = field->allItems;
        for (const auto& item : items) {
            SCOPED_TRACE(testing::Message() << scene << " " << item->id);
            ASSERT_EQ(points.count(item->id), 1u);
            const IPoint point = points.at(item->id);
            EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                                    [&point](const IPoint& p) { return p.x == point.x && p.y == point.y; }))
                << point.x << "," << point.y;
            EXPECT_TRUE(item->HitTest(point, true)) << point.x << "," << point.y;
            if (std::find(field->listItems.begin(), field->listItems.end(), item) == field->listItems.end())
                continue;
            EXPECT_TRUE(field->MouseDown(point)) << point.x << "," << point.y;
            EXPECT_EQ(item->state, ISpyItem::Collecting) << point.x << "," << point.y;
        }
        EXPECT_TRUE(field->missClicks.empty()) << scene;
    }
}

// Every item the choice can list (each item of a scene as the walk-through
// builds them all) keeps at least half of its picture in sight under the
// rocks, plants and items the scene draws after it: none is found only by
// the hint or a lucky click on a rock.
TEST_F(SampleSceneHitTest, EveryItemShowsAtLeastHalfOfItselfUnderWhatIsDrawnOverIt)
{
    constexpr float kLeastVisibleShare = 0.5f;
    for (const char* scene : kScenes) {
        Load(scene);
        ASSERT_GE(field->allItems.size(), 12u) << scene;
        for (const auto& item : field->allItems)
            EXPECT_GE(VisibleShare(*item), kLeastVisibleShare) << scene << " " << item->id << " \"" << item->displayName
                                                               << "\"";
    }
}

}  // namespace
