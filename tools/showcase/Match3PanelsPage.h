#pragma once

#include "ShowcasePage.h"

#include <memory>
#include <string>

class Match3TimerPanel;
class XmlFile;

// The match-3 screen's hourglass on its own: the timer panel of the panels
// file "panels" (with the texts of "texts") runs a level of "seconds" (30
// when absent) and starts again once the time is out, so the coins fall,
// the liquid turns orange and red and pulses in the low time.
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

    std::string panelsFile;
    std::string textsFile;
    bool textsLoaded = false;
    float seconds;
    std::shared_ptr<XmlFile> panelsDocument;
    std::shared_ptr<Match3TimerPanel> timer;
    float restartDelay = 0.0f;
};
