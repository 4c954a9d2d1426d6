#pragma once

#include "ShowcasePage.h"

#include <memory>
#include <string>
#include <vector>

#include "core/math/FPoint.h"

class Match3EffectLayers;
class Match3TimerPanel;
class XmlFile;
namespace Render {
class Texture;
}

// The match-3 screen's hourglass and lightning run on their own. The timer
// panel of the panels file "panels" (with the texts of "texts") runs a level
// of "seconds" (30 when absent) and starts again once the time is out, so
// the coins fall, the liquid turns orange and red and pulses in the low
// time. The child "chips" lays a row of "count" chips (picture "textureId",
// 60 pixels apart from "x", "y"), over which a lightning run sweeps every
// "every" seconds; a struck chip dims until the run is over.
class Match3PanelsPage : public ShowcasePage {
public:
    explicit Match3PanelsPage(const rapidxml::xml_node<char>* element);
    ~Match3PanelsPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;

private:
    void StartLevel();
    void StartRun();
    void DrawChips();

    std::string panelsFile;
    std::string textsFile;
    bool textsLoaded = false;
    float seconds;
    std::shared_ptr<XmlFile> panelsDocument;
    std::shared_ptr<Match3TimerPanel> timer;
    float restartDelay = 0.0f;

    std::string chipTextureId;
    FPoint chipStart;
    int chipCount = 0;
    float runEvery = 3.0f;
    float runClock = 0.0f;       // seconds since the current run started
    std::vector<FPoint> chips;   // the centres, in the order of the run
    std::vector<FPoint> struck;  // per chip: when the run reaches it, and the end of the run
    std::unique_ptr<Match3EffectLayers> effects;
};
