#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "statistics/Statistics.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Render {
class Texture;
}

// The level's total money: a coin followed by the comma-grouped figure, whose
// middle characters land first and whose commas pop in last; it also gives
// the panel a short size pulse as it lands.
class Statistics::NToatalMoneyEffect {
public:
    // How the figure looks and where it stands beside its element's point.
    // The hidden-object screen shows the money and the shells found side by
    // side: the centre moves right by offsetX, and the figure by half its
    // width plus 4 px to the left (side 1) or right (side -1) of it; side 0
    // keeps it centred. Its samples play from Update, not from the drawing.
    struct Figure {
        std::string textureId = "Match3StatisticsCoin";
        std::string styleId = "Match3StatisticsNTotalMoney";
        float offsetX = 0.0f;
        int side = 0;
        bool hiddenObject = false;
    };

    // element: "NTotalMoney"; base: the progress at which the total is shown.
    NToatalMoneyEffect(rapidxml::xml_node<char>* element, int totalMoney, const FPoint& panelPosition, float base);
    NToatalMoneyEffect(rapidxml::xml_node<char>* element, int value, const FPoint& panelPosition, float base,
                       const Figure& figure);
    // The hidden-object screen's: plays "ispy_total_money" once the figure
    // is 60 % in.
    void Update(float dt, float progress);
    void Draw(float progress);
    // The panel's scale at the progress.
    float PanelScale(float progress) const;

    const std::vector<std::shared_ptr<Letter>>& GetLetters() const { return letters; }
    float GetStart() const { return start; }
    float GetEnd() const { return end; }
    float GetPopupStart() const { return popupStart; }
    float GetPopupEnd() const { return popupEnd; }

private:
    void PlayLandingSamples(float b);

    std::vector<std::shared_ptr<Letter>> letters;
    float start = 0.0f, end = 0.0f;
    KeyFrameSpline<float> popupSize;
    float popupEnd = 0.0f, popupStart = 0.0f;
    Render::Texture* coinTexture = nullptr;
    bool finalPlayed = false, startPlayed = false;
    bool hiddenObject = false;
    bool played = false;
};
