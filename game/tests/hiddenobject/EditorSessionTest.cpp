// End-to-end session of the hidden-object level editor as a designer works
// it: the game runs in the hidden-object mode with the developer keys on a
// copy of data/, fed keys and mouse alone. F2 opens the editor on the first
// scene, Page Down selects the next object, the right button drags it, the
// "save" button writes the level, another drag follows and a second save;
// "load" reads the level back. The object stands where it was last shown,
// and a plain diff of the saved file shows the move alone.
#include "app/GameMain.h"
#include "core/math/IRect.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpySprite.h"
#include "hiddenobject/ISpyWidget.h"
#include "ISpyHand.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "sprites/DisplayObject2D.h"
#include "support/TempDir.h"
#include "support/TextMatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const IPoint kSessionPlayButton(512, 524);
const IPoint kSessionQuietPoint(900, 760);
// The editor's "save" and "load" buttons ("Editor" cells of ISpySettings.xml).
const IPoint kSaveButton(458, 741);
const IPoint kLoadButton(502, 741);
constexpr std::uintptr_t kF2Key = 0x71, kPageDownKey = 0x22;

ISpyField* SessionField()
{
    if (!Core::guiManager.isLayerLoaded("ISpyLayer"))
        return nullptr;
    auto* screen = dynamic_cast<ISpyWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyWidget"));
    return screen ? screen->field.get() : nullptr;
}

bool ScenePlayable()
{
    ISpyField* field = SessionField();
    return field && !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "ISpyLayer";
}

std::shared_ptr<ISpySprite> SelectedObject()
{
    ISpyField* field = SessionField();
    if (!field || field->selectedObject < 0 || std::size_t(field->selectedObject) >= field->objects.size())
        return nullptr;
    return field->objects[std::size_t(field->selectedObject)];
}

std::shared_ptr<ISpySprite> ObjectById(const std::string& id)
{
    ISpyField* field = SessionField();
    for (const auto& object : field ? field->objects : std::vector<std::shared_ptr<ISpySprite>>())
        if (object->id == id)
            return object;
    return nullptr;
}

// Where the object is shown; (-1, -1) for none.
FPoint ShownPosition(const std::shared_ptr<ISpySprite>& object)
{
    return object && object->display ? object->display->position : FPoint(-1.0f, -1.0f);
}

// The text with the first `from` replaced by `to`; as it was without one.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

void PostMouse(std::uint32_t kind, std::uintptr_t buttons, const IPoint& p)
{
    Platform::PostMessage({kind, buttons, WindowPoint(p)});
}

struct SessionOutcome {
    std::string movedId;
    FPoint start, afterFirstDrag, afterSecondDrag, reloaded;
};

// A right-button drag of the shown object by (dx, 0) in five moves a frame
// apart, from the middle of its picture.
void DragRight(DrivenGameApplication* app, int dx, FPoint& after)
{
    auto from = std::make_shared<IPoint>();
    auto moves = std::make_shared<int>(0);
    app->steps.push_back({[] { return SelectedObject() && SelectedObject()->display; }, [from] {
                              const DisplayObject2D& display = *SelectedObject()->display;
                              const FRect bounds = display.GetBounds();
                              const FPoint corner = display.GetWorldOrigin();
                              *from = IPoint(int(corner.x + (bounds.xStart + bounds.xEnd) / 2),
                                             int(corner.y + (bounds.yStart + bounds.yEnd) / 2));
                              PostMouse(Platform::WM_MOUSEMOVE, 0, *from);
                              PostMouse(Platform::WM_RBUTTONDOWN, 2, *from);
                          }});
    app->steps.push_back({[moves] { return ++*moves > 5; }, [] {}});
    for (int i = 1; i <= 5; ++i)
        app->steps.push_back({[] { return true; }, [from, dx, i] {
                                  PostMouse(Platform::WM_MOUSEMOVE, 2, *from + IPoint(dx * i / 5, 0));
                              }});
    app->steps.push_back({[] { return true; }, [from, dx] {
                              PostMouse(Platform::WM_RBUTTONUP, 0, *from + IPoint(dx, 0));
                          }});
    app->steps.push_back({[] { return true; }, [&after] { after = ShownPosition(SelectedObject()); }});
}

// From the main menu: Play, the tutorial's welcome clicked away, F2, then
// Page Down until the object of that id is selected, and then `then`.
void SelectInTheEditor(ISpyHandApplication* driven, const std::string& id, std::function<void()> then)
{
    driven->steps.push_back({[] { return Core::screen.GetMainLayerName() == "MainMenu" && !Core::screen.IsLocked(); },
                             [] { Click(kSessionPlayButton); }});
    driven->steps.push_back(
        {[driven] { return ScenePlayable() && !driven->ClickTutorialAway() && driven->frame > driven->lastClick + 60; },
         [] { Platform::PostMessage({Platform::WM_KEYDOWN, kF2Key, 0}); }});
    driven->steps.push_back({[] { return SessionField() && SessionField()->IsEditorOn() && SelectedObject(); },
                             [] { Platform::PostMessage({Platform::WM_KEYDOWN, kPageDownKey, 0}); }});
    driven->steps.push_back({[id] {
                                 if (SelectedObject() && SelectedObject()->id == id)
                                     return true;
                                 Platform::PostMessage({Platform::WM_KEYDOWN, kPageDownKey, 0});
                                 return false;
                             },
                             std::move(then)});
}

}  // namespace

TEST(HiddenObjectEditorSession, AnObjectDraggedAndSavedTwiceReloadsWhereItWasShownAndTheFileChangesOnlyThere)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        UseDeveloperSettings(copy);
        const std::string levelFile = copy.File("ISpy/Levels/scene1.xml");
        const std::string original = TestSupport::ReadWholeFile(levelFile);
        SessionOutcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<ISpyHandApplication>(60 * 60, show, fullScreen, key, kSessionQuietPoint);
            ISpyHandApplication* driven = app.get();
            // A rock: scenery, away from the editor's controls.
            SelectInTheEditor(driven, "rock1", [&] {
                outcome.movedId = SelectedObject()->id;
                outcome.start = ShownPosition(SelectedObject());
            });
            DragRight(driven, 40, outcome.afterFirstDrag);
            driven->steps.push_back({[] { return true; }, [] { Click(kSaveButton); }});
            DragRight(driven, 30, outcome.afterSecondDrag);
            driven->steps.push_back({[] { return true; }, [] { Click(kSaveButton); }});
            driven->steps.push_back({[] { return true; }, [] { Click(kLoadButton); }});
            driven->steps.push_back({[&] { return ObjectById(outcome.movedId) != nullptr; }, [&, driven] {
                                         outcome.reloaded = ShownPosition(ObjectById(outcome.movedId));
                                         driven->Stop();
                                     }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        EXPECT_EQ(outcome.movedId, "rock1");
        EXPECT_EQ(outcome.afterFirstDrag.x, outcome.start.x + 40);
        EXPECT_EQ(outcome.afterSecondDrag.x, outcome.start.x + 70);
        EXPECT_EQ(outcome.reloaded.x, outcome.start.x + 70);
        EXPECT_EQ(outcome.reloaded.y, outcome.start.y);
        // The rock's line alone, its x alone: every other line, the file's
        // indentation and its one-line elements stay as they were.
        const std::string rock = "    <Sprite id=\"rock1\" texture=\"ispy_rock\" x=\"631\" y=\"143\"/>\n";
        ASSERT_NE(original.find(rock), std::string::npos) << "the sample scene's rock moved";
        EXPECT_EQ(TestSupport::PlainDiff(original, TestSupport::ReadWholeFile(levelFile)),
                  "-" + rock + "+" + Replaced(rock, "x=\"631\"", "x=\"701\""));
        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"));
        for (const char* bad : {"ERROR", "Bind Error", "ASSERTION", "Resource not found"})
            EXPECT_EQ(log.find(bad), std::string::npos) << bad;
    });
}

namespace {

// The pixels of a picture that pass a test, by their outermost columns and
// rows (y up); empty when none passes.
struct Extent {
    int left = 1 << 20, bottom = 1 << 20, right = -1, top = -1;
    bool Empty() const { return right < left; }
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (bottom + top) / 2; }
};

Extent PixelsWithin(const std::vector<std::uint32_t>& picture, const IRect& area,
                    const std::function<bool(int r, int g, int b)>& test)
{
    Extent found;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const std::uint32_t pixel = picture[std::size_t(y) * 1024 + std::size_t(x)];
            if (!test(int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)))
                continue;
            found.left = std::min(found.left, x);
            found.bottom = std::min(found.bottom, y);
            found.right = std::max(found.right, x);
            found.top = std::max(found.top, y);
        }
    return found;
}

}  // namespace

// The editor's frame round the selected starfish, which swings on a tree of
// sprites about a point above its centre, lies round the starfish's picture.
TEST(HiddenObjectEditorSession, TheFrameOfASelectedSwingingItemLiesRoundItsPicture)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        UseDeveloperSettings(copy);
        std::vector<std::uint32_t> picture;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<ISpyHandApplication>(60 * 60, show, fullScreen, key, kSessionQuietPoint);
            ISpyHandApplication* driven = app.get();
            SelectInTheEditor(driven, "star", [driven] { driven->capture = true; });
            driven->steps.push_back({[driven] { return !driven->capture; }, [&, driven] {
                                         picture = driven->captured.front();
                                         driven->Stop();
                                     }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);
        ASSERT_EQ(picture.size(), 1024u * 768u);
        KeepPicture(picture, "editor-swinging-item-frame.png");
        // Round the starfish (x 101, y 286 in scene1): its orange, and the
        // frame's blue over the water.
        const IRect area(30, 220, 150, 140);
        const Extent star = PixelsWithin(picture, area, [](int r, int g, int b) { return r > 200 && g > 90 && g < 190 && b < 110; });
        const Extent frame = PixelsWithin(picture, area, [](int r, int g, int b) { return r < 40 && g > 100 && g < 150 && b > 215; });
        ASSERT_FALSE(star.Empty()) << "no starfish seen";
        ASSERT_FALSE(frame.Empty()) << "no frame seen";
        EXPECT_LE(frame.left, star.left);
        EXPECT_LE(frame.bottom, star.bottom);
        EXPECT_GE(frame.right, star.right);
        EXPECT_GE(frame.top, star.top);
        EXPECT_NEAR(frame.CentreX(), star.CentreX(), 8);
        EXPECT_NEAR(frame.CentreY(), star.CentreY(), 8);
    });
}
