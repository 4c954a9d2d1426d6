#pragma once

#include "core/math/IPoint.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyWidget.h"
#include "hiddenobject/ISpyTutorialWidget.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

// The player's hand on the hidden-object screen for fed-input runs of the
// game, one decision a frame at fixed steps of a sixtieth of a second.
class ISpyHandApplication : public DrivenGameApplication {
public:
    ISpyHandApplication(int frameLimit, int show, bool fullScreen, const std::string& key, const IPoint& quietPoint)
        : DrivenGameApplication(frameLimit, show, fullScreen, key), quietPoint(quietPoint)
    {
        fixedStep = 1.0f / 60.0f;
    }

    // The screen's widget of the name and type; null while its layer is not loaded.
    template <class Widget>
    static Widget* ScreenPart(const char* name)
    {
        if (!Core::guiManager.isLayerLoaded("ISpyLayer"))
            return nullptr;
        return dynamic_cast<Widget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget(name));
    }
    static ISpyTutorialWidget* Tutorial() { return ScreenPart<ISpyTutorialWidget>("ISpyTutorial"); }
    static ISpyWidget* Screen() { return ScreenPart<ISpyWidget>("ISpyWidget"); }

    // The layer is on top and the screen takes input.
    static bool Settled(const char* layer)
    {
        return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == layer;
    }
    // The level's scene in place with its list shown.
    static bool LevelShown()
    {
        ISpyWidget* screen = Screen();
        return screen && Settled("ISpyLayer") && screen->bottomPanel->state == ISpyWidget::PanelManager::Shown;
    }

    // A shown tutorial helper that may be hidden is clicked away at the
    // quiet point, 20 frames after the last click at the soonest; true when
    // it was.
    bool ClickTutorialAway()
    {
        ISpyTutorialWidget* tutorial = Tutorial();
        if (!tutorial || tutorial->activeItems.empty() || tutorial->hideLock > 0.0f || frame < lastClick + 20)
            return false;
        Act(quietPoint);
        ++tutorialClicks;
        return true;
    }

    void Act(const IPoint& point)
    {
        Click(point);
        lastClick = frame;
    }

    const IPoint quietPoint;  // a click there finds nothing
    int lastClick = -100;
    int tutorialClicks = 0;
};

// The known points of a sample scene's items by item id (screen pixels, y
// up), from the source tree's fixture.
inline std::map<std::string, IPoint> KnownScenePoints(const std::string& sceneName)
{
    std::map<std::string, IPoint> points;
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    std::istringstream lines(
        TestSupport::ReadWholeFile(std::string(source ? source : ".") + "/game/tests/fixtures/ISpyLevelPoints.txt"));
    std::string line, scene, item;
    int x = 0, y = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        if (!line.empty() && line[0] != '#' && (fields >> scene >> item >> x >> y) && scene == sceneName)
            points[item] = IPoint(x, y);
    }
    return points;
}

// The copy of data/ runs with the developer keys on (its personal settings
// file says devmode 1) and without splashes.
inline void UseDeveloperSettings(const TestSupport::TempDir& copy)
{
    SkipSplashes(copy.Path());
    std::string settings = TestSupport::ReadWholeFile(copy.File("bin/Settings_pers.xml"));
    const std::string off = "devmode=\"0\"";
    const std::size_t at = settings.find(off);
    ASSERT_NE(at, std::string::npos);
    settings.replace(at, off.size(), "devmode=\"1\"");
    TestSupport::WriteWholeFile(copy.File("bin/Settings_pers.xml"), settings);
}
