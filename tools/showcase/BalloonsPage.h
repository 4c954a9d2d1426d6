#pragma once

#include "ShowcasePage.h"
#include "TextButtons.h"

#include <memory>
#include <string>
#include <vector>

class Fish;
class PanelFish;
class PeriodicEvent;
class RankUpIcon;
class ThinkBalloonAboutDecor;
class XmlFile;

// Fish talking and thinking in the tank view: the talker says a text, shows
// a picture and blows an effect in turn, turning round now and then so that
// its balloon's pointer slides over; the thinker thinks of pictures and of a
// decoration (of the decorations file). On the right two panel fish hover, one attentive (it looks at
// the pointer), one idle; at the top left a rank-up icon shows the first
// panel kind as the rank-up popup does. "Next click" asks the talker's balloon for the hint.
class BalloonsPage : public ShowcasePage {
public:
    explicit BalloonsPage(const rapidxml::xml_node<char>* element);
    ~BalloonsPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;

private:
    std::shared_ptr<Fish> MakeFish(int kind, float x, float directionX);
    void Talk();
    void Think();
    void MakeRankUpIcon();
    void ThinkOfDecoration();
    void TurnTalker();

    std::string fishesFile;
    int talkerKind;
    int thinkerKind;
    std::vector<int> panelKinds;
    std::string textsFile;  // the talk texts
    std::string decorationsFile;
    std::string decoration;  // the one the thinker thinks of
    std::shared_ptr<XmlFile> decorations;
    std::shared_ptr<ThinkBalloonAboutDecor> decorationThought;
    std::unique_ptr<RankUpIcon> rankUpIcon;
    std::shared_ptr<Fish> talker;
    std::shared_ptr<Fish> thinker;
    std::vector<std::unique_ptr<PanelFish>> panelFishes;
    std::unique_ptr<PeriodicEvent> talkTimer;
    std::unique_ptr<PeriodicEvent> turnTimer;
    int talks = 0;
    int thoughts = 0;
    float talkerFacing = 1.0f;
    TextButtons buttons;
};
