// End-to-end session of the hidden-object level editor as a designer works
// it: the game runs in the hidden-object mode with the developer keys on a
// copy of data/, fed keys and mouse alone. F2 opens the editor on the first
// scene, Page Down selects the next object, the right button drags it, the
// "save" button writes the level, another drag follows and a second save;
// "load" reads the level back. The object stands where it was last shown,
// and a plain diff of the saved file shows the move alone. The frame of each
// selected item, read back, lies round its picture.
#include "app/GameMain.h"
#include "core/math/IRect.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "core/math/Vector3.h"
#include "hiddenobject/FishFlock.h"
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
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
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
};

int Channel(std::uint32_t rgb, int shift)
{
    return int((rgb >> shift) & 0xFF);
}

// The pixels of the area that pass the test, given each pixel and its
// offset in the picture.
Extent PixelsWithin(const std::vector<std::uint32_t>& picture, const IRect& area,
                    const std::function<bool(std::uint32_t rgb, std::uint32_t offset)>& test)
{
    Extent found;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const std::uint32_t offset = std::uint32_t(y) * 1024 + std::uint32_t(x);
            if (!test(picture[offset] & 0xFFFFFF, offset))
                continue;
            found.left = std::min(found.left, x);
            found.bottom = std::min(found.bottom, y);
            found.right = std::max(found.right, x);
            found.top = std::max(found.top, y);
        }
    return found;
}

}  // namespace

// The objects whose frames are read back, each with its place in scene1: a
// plain item's picture is drawn up and right of its place, the swinging
// starfish hangs about a point above its middle.
struct FramedObject {
    const char* id;
    IPoint place;
};
const FramedObject kFramedObjects[] = {{"lamp", {502, 447}}, {"apple", {56, 347}}, {"star", {101, 286}}, {"cup", {845, 349}}};

// How strongly the editor's selection shows: it pulses between half and
// full strength.
float SelectionPulse()
{
    return std::fabs(std::sin(2.0f * ISpyField::sceneClock));
}

// The area round an item's place in which its picture and frame are sought.
IRect AreaAround(const IPoint& place)
{
    return IRect(std::max(place.x - 100, 0), place.y - 100, 200, 200);
}

// No fish of the scene's flocks swims within 40 pixels of the area: each
// fish's place (800 x 600 at depth 0, seen through the flocks' frustum) on
// the screen.
bool NoFishNear(const IRect& area)
{
    ISpyField* field = SessionField();
    if (!field)
        return false;
    for (const FishFlockRecord& record : field->fishFlocks)
        for (const auto& fish : record.flock ? record.flock->fishes : std::vector<std::shared_ptr<FishFlock::Fishka>>())
            if (!fish->IsFinished()) {
                const math::Vector3& at = fish->position;
                const float depth = 400.0f - at.z;
                const float x = 512.0f + 512.0f * (at.x - 400.0f) / depth, y = 384.0f + 384.0f * (at.y - 300.0f) / depth;
                if (x > float(area.x - 40) && x < float(area.x + area.width + 40) && y > float(area.y - 40) &&
                    y < float(area.y + area.height + 40))
                    return false;
            }
    return true;
}

// The editor's frame round each selected item, with the objects below and
// above it (J, K) and the object's window and list (G) switched off, lies
// round the item's picture as it is drawn: the pixels that change as the
// selection pulses.
TEST(HiddenObjectEditorSession, TheFrameOfEverySelectedItemLiesRoundItsPicture)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        UseDeveloperSettings(copy);
        std::vector<std::vector<std::uint32_t>> pictures;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<ISpyHandApplication>(60 * 240, show, fullScreen, key, kSessionQuietPoint);
            ISpyHandApplication* driven = app.get();
            SelectInTheEditor(driven, kFramedObjects[0].id, [] {
                for (const char switchKey : {'j', 'k'})
                    PressKey(std::toupper(switchKey), switchKey);
            });
            for (const FramedObject& object : kFramedObjects) {
                const std::string id = object.id;
                const IRect area = AreaAround(object.place);
                driven->steps.push_back({[id] {
                                             if (SelectedObject() && SelectedObject()->id == id)
                                                 return true;
                                             Platform::PostMessage({Platform::WM_KEYDOWN, kPageDownKey, 0});
                                             return false;
                                         },
                                         [] { PressKey('G', 'g'); }});
                // The window and the list hidden for the pictures, shown
                // again for the selection keys.
                // Both pictures while no fish swims past.
                driven->steps.push_back({[area] {
                                             return !ISpyEditorSettings::showGeneralWindow && SelectionPulse() > 0.95f &&
                                                    NoFishNear(area);
                                         },
                                         [driven] { driven->capture = true; }});
                driven->steps.push_back({[driven, area] { return !driven->capture && SelectionPulse() < 0.05f && NoFishNear(area); },
                                         [driven] { driven->capture = true; }});
                driven->steps.push_back({[driven] { return !driven->capture; }, [] { PressKey('G', 'g'); }});
                driven->steps.push_back({[] { return ISpyEditorSettings::showGeneralWindow; }, [] {}});
            }
            driven->steps.push_back({[] { return true; }, [&, driven] {
                                         pictures = driven->captured;
                                         driven->Stop();
                                     }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);
        ASSERT_EQ(pictures.size(), 2 * std::size(kFramedObjects));
        for (std::size_t i = 0; i < std::size(kFramedObjects); ++i) {
            const FramedObject& object = kFramedObjects[i];
            const std::vector<std::uint32_t>& strong = pictures[2 * i];
            const std::vector<std::uint32_t>& faint = pictures[2 * i + 1];
            ASSERT_EQ(strong.size(), 1024u * 768u);
            ASSERT_EQ(faint.size(), 1024u * 768u);
            KeepPicture(strong, std::string("editor-frame-") + object.id + ".png");
            // Near the item's place: the frame's blue, and the item's picture
            // where the two pictures differ.
            const IRect area = AreaAround(object.place);
            const Extent frame = PixelsWithin(strong, area, [](std::uint32_t rgb, std::uint32_t) {
                return Channel(rgb, 16) < 40 && Channel(rgb, 8) > 90 && Channel(rgb, 8) < 150 && Channel(rgb, 0) > 200;
            });
            const Extent item = PixelsWithin(strong, area, [&](std::uint32_t rgb, std::uint32_t offset) {
                const std::uint32_t other = faint[offset];
                return std::max({std::abs(Channel(rgb, 16) - Channel(other, 16)), std::abs(Channel(rgb, 8) - Channel(other, 8)),
                                 std::abs(Channel(rgb, 0) - Channel(other, 0))}) > 24;
            });
            ASSERT_FALSE(item.Empty()) << object.id << ": no picture seen";
            ASSERT_FALSE(frame.Empty()) << object.id << ": no frame seen";
            // Round what is drawn of the item (the swinging starfish's
            // corners may stand out of its unturned picture by a few pixels)
            // and no larger than its 64-pixel picture with the frame's lines.
            const int slack = object.id == std::string("star") ? 4 : 0;
            EXPECT_LE(frame.left, item.left + slack) << object.id;
            EXPECT_LE(frame.bottom, item.bottom + slack) << object.id;
            EXPECT_GE(frame.right + slack, item.right) << object.id;
            EXPECT_GE(frame.top + slack, item.top) << object.id;
            EXPECT_LE(frame.right - frame.left, 66) << object.id;
            EXPECT_LE(frame.top - frame.bottom, 66) << object.id;
        }
        EXPECT_EQ(LoggedLinesOf(copy.File("home/Tolmane/Velmorrand/log.htm"),
                                {"ERROR", "Bind Error", "ASSERTION", "Resource not found"}),
                  "");
    });
}
