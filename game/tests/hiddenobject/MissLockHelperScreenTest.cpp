// End-to-end check of the wild-clicking helper: a new player's first scene in
// a test process of its own on a copy of data/, by fed clicks alone. Once the
// welcome helper is clicked away, a run of clicks on open water locks the
// scene and the "Too many wrong clicks!" helper shows; the hand then rests,
// and the helper goes as the lock ends.
#include "ISpyHand.h"
#include "app/GameMain.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyTutorialItem.h"
#include "hiddenobject/ISpyTutorialWidget.h"
#include "hiddenobject/ISpyWidget.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const IPoint kLockPlayButton(512, 524);
// Beside the money panel, and two points of open water above the items (y up).
const IPoint kLockQuietPoint(900, 760);
const IPoint kLockWater[] = {IPoint(450, 690), IPoint(600, 690)};


// A helper's item fully shown and not hiding.
bool HelperShown()
{
    ISpyTutorialWidget* tutorial = ISpyHandApplication::Tutorial();
    if (!tutorial)
        return false;
    for (const auto& item : tutorial->activeItems)
        if (item->IsShown())
            return true;
    return false;
}

}  // namespace

TEST(MissLockHelperScreen, TheWrongClicksHelperGoesAsTheLockEnds)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        bool lockedWithHelper = false, unlocked = false, shownAfterLock = true;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<DrivenGameApplication>(3000, show, fullScreen, key);
            DrivenGameApplication* driven = app.get();
            driven->fixedStep = 1.0f / 60.0f;
            auto mark = std::make_shared<int>(0);
            driven->steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                                     [] { Click(kLockPlayButton); }});
            // The welcome helper, clicked away once it may be hidden.
            driven->steps.push_back({[] { return HelperShown() && !(ISpyHandApplication::Tutorial()->hideLock > 0.0f); },
                                     [] { Click(kLockQuietPoint); }});
            driven->steps.push_back({[] { return ISpyHandApplication::Tutorial()->activeItems.empty(); },
                                     [driven, mark] { *mark = driven->frame; }});
            // Clicks on open water, a third of a second apart, until the scene locks.
            driven->steps.push_back({[driven, mark] {
                                         if (ISpyHandApplication::Screen()->field->IsMissLocked())
                                             return true;
                                         const int since = driven->frame - *mark;
                                         if (since % 20 == 0)
                                             Click(kLockWater[(since / 20) % 2]);
                                         return false;
                                     },
                                     [] {}});
            driven->steps.push_back({[] { return HelperShown() || !ISpyHandApplication::Screen()->field->IsMissLocked(); },
                                     [&] { lockedWithHelper = ISpyHandApplication::Screen()->field->IsMissLocked(); }});
            // The hand rests until the lock ends, and a second and a half more.
            driven->steps.push_back({[] { return !ISpyHandApplication::Screen()->field->IsMissLocked(); },
                                     [&, driven, mark] {
                                         unlocked = true;
                                         *mark = driven->frame;
                                     }});
            driven->steps.push_back({[driven, mark] { return driven->frame >= *mark + 90; },
                                     [&, driven] {
                                         shownAfterLock = !ISpyHandApplication::Tutorial()->activeItems.empty();
                                         driven->capture = true;
                                     }});
            driven->steps.push_back({[driven] { return !driven->capture; }, [driven] { driven->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);
        EXPECT_TRUE(lockedWithHelper) << "the run of wrong clicks locks the scene and shows its helper";
        EXPECT_TRUE(unlocked);
        EXPECT_FALSE(shownAfterLock) << "the helper is gone a second and a half after the lock";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA", "Bind Error"}), "");
    });
}
