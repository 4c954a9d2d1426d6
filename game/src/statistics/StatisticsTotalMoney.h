#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "statistics/Statistics.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <vector>

namespace Render {
class Texture;
}

// The level's total money: a coin followed by the comma-grouped figure, whose
// middle characters land first and whose commas pop in last; it also gives
// the panel a short size pulse as it lands.
class Statistics::NToatalMoneyEffect {
public:
    // element: "NTotalMoney"; base: the progress at which the total is shown.
    NToatalMoneyEffect(rapidxml::xml_node<char>* element, int totalMoney, const FPoint& panelPosition, float base);
    void Draw(float progress);
    // The panel's scale at the progress.
    float PanelScale(float progress) const;

    const std::vector<std::shared_ptr<Letter>>& GetLetters() const { return letters; }
    float GetStart() const { return start; }
    float GetEnd() const { return end; }
    float GetPopupStart() const { return popupStart; }
    float GetPopupEnd() const { return popupEnd; }

private:
    std::vector<std::shared_ptr<Letter>> letters;
    float start = 0.0f, end = 0.0f;
    KeyFrameSpline<float> popupSize;
    float popupEnd = 0.0f, popupStart = 0.0f;
    Render::Texture* coinTexture = nullptr;
    bool finalPlayed = false, startPlayed = false;
};
