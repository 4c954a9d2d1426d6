/*
 * Lays out a coin and a number as a row of separately animated letters and times their landing.
 * The constructor measures the text once, fixes each letter's place and fills its curves, keyed
 * from 0 to 1. Draw turns the progress into a share of the start to end window and hands it to the
 * letters, while PanelScale reads a second window for the panel's pulse. Sounds come from Update
 * on the hidden-object screen and from Draw otherwise.
 */
#include "statistics/StatisticsTotalMoney.h"

#include "core/xml/XmlReaders.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "statistics/StatisticsLetter.h"
#include "statistics/StatisticsTiming.h"
#include "widgets/GameUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

template <class T>
void SetKeys(KeyFrameSpline<T>& curve, std::initializer_list<std::pair<float, T>> keys)
{
    // An empty curve first, so old keys do not mix with the new ones.
    curve = KeyFrameSpline<T>();
    for (const auto& key : keys)
        curve.addKey(key.first, key.second);
    curve.CalculateGradient(false);
}

// Digits shrink from 2.5 and fade in after their delay; a comma pops in
// during the last fifth.
void SetLandingKeys(Statistics::Letter& letter, bool comma, float delay)
{
    const float from = comma ? 0.0f : 2.5f;
    // A comma starts to grow at 0.8 but stays transparent until 0.9. The scale and alpha curves
    // end at 1 for both kinds, so the delay moves only a digit's start.
    const float scaleHold = comma ? 0.8f : delay;
    for (auto* scale : {&letter.scaleX, &letter.scaleY})
        SetKeys(*scale, {{0.0f, from}, {scaleHold, from}, {1.0f, 1.0f}});
    SetKeys(letter.alpha, {{0.0f, 0.0f}, {comma ? 0.9f : delay, 0.0f}, {1.0f, 1.0f}});
    SetKeys(letter.glowAlpha, {{0.0f, 0.5f}, {0.85f, 0.5f}, {1.0f, 0.0f}});
}

}  // namespace

Statistics::NToatalMoneyEffect::NToatalMoneyEffect(rapidxml::xml_node<char>* element, int totalMoney,
                                                   const FPoint& panelPosition, float base)
    : NToatalMoneyEffect(element, totalMoney, panelPosition, base, Figure())
{
}

Statistics::NToatalMoneyEffect::NToatalMoneyEffect(rapidxml::xml_node<char>* element, int value,
                                                   const FPoint& panelPosition, float base, const Figure& figure)
    : hiddenObject(figure.hiddenObject)
{
    const std::string& styleId = figure.styleId;
    start = Xml::ReadFloatOr(element, "startProgress", 0.0f) + base;
    end = Xml::ReadFloatOr(element, "endProgress", 0.0f) + base;
    popupEnd = Xml::ReadFloatOr(element, "endPopupSizeChangingProgress", 0.0f) + base;
    popupStart = Xml::ReadFloatOr(element, "startPopupSizeChangingProgress", 0.0f) + base;
    SetKeys(popupSize, {{0.0f, 1.0f}, {0.3f, 0.95f}, {0.8f, 1.01f}, {1.0f, 1.0f}});
    coinTexture = Core::resourceManager.GetTexture(figure.textureId);
    const float coin = coinTexture ? float(coinTexture->GetImageRect().width) : 0.0f;
    // The leading space makes a letter at index 0, which carries the coin.
    const std::string text = " " + FormatNumberWithCommas(value);
    const std::vector<std::string> characters = SplitCharacters(text);
    const int n = int(characters.size());
    // Half the width of coin and text together. With a 40 px coin and 100 px of text it is 70, and
    // side 1 moves the centre 74 px left.
    const float middle = StyleTextWidth(styleId, text) / 2.0f + coin / 2.0f;
    const FPoint centre = FPoint(Xml::ReadFloatOr(element, "x", 0.0f) + figure.offsetX -
                                     float(figure.side) * (middle + 4.0f),
                                 Xml::ReadFloatOr(element, "y", 0.0f)) +
                          panelPosition;
    std::string before;
    for (int v = 0; v < n; ++v) {
        // The coin's width belongs to slot 0, so left edges include it only from index 1 on.
        const float left = StyleTextWidth(styleId, before) + (v >= 1 ? coin : 0.0f);
        const float right = StyleTextWidth(styleId, before + characters[v]) + coin;
        const FPoint place(std::round(centre.x + (left + right) / 2.0f - middle), std::round(centre.y));
        // Distance from the middle index as a share of the length: for " 1,250" n is 6, so index 3
        // gets 0 and index 1 gets 2 / 6 = 0.33. The clamp keeps this key apart from those at 0 and
        // 1.
        const float delay = std::clamp(float(std::abs(v - n / 2)) / float(n), 0.01f, 0.99f);
        const FPoint leftEdge = place - FPoint(StyleTextWidth(styleId, characters[v]) / 2.0f, 0.0f);
        auto letter = Letter::Make(styleId, characters[v], leftEdge, 0.0f, 1.0f, 1.0f);
        SetLandingKeys(*letter, characters[v] == ",", delay);
        if (v == 0)
            letter->texture = coinTexture;
        letters.push_back(letter);
        before += characters[v];
    }
}

float Statistics::NToatalMoneyEffect::PanelScale(float progress) const
{
    return popupSize.getGlobalFrame(StatisticsTiming::WindowShare(progress, popupStart, popupEnd));
}

void Statistics::NToatalMoneyEffect::Update(float, float progress)
{
    // With a window from 2 to 4 the sample plays once progress passes 3.2.
    if (hiddenObject && !played && StatisticsTiming::WindowShare(progress, start, end) > 0.6f) {
        played = true;
        StatisticsTiming::PlaySample("ispy_total_money");
    }
}

void Statistics::NToatalMoneyEffect::PlayLandingSamples(float b)
{
    if (b > 0.0f && !startPlayed) {
        startPlayed = true;
        StatisticsTiming::PlaySample("StatLine");
    }
    // Independent of the check above: a first draw past 0.9 plays both samples.
    if (b > 0.9f && !finalPlayed) {
        finalPlayed = true;
        StatisticsTiming::PlaySample("StatItog");
    }
}

void Statistics::NToatalMoneyEffect::Draw(float progress)
{
    const float b = end == start ? (progress < start ? 0.0f : 1.0f) : (progress - start) / (end - start);
    if (!hiddenObject)
        PlayLandingSamples(b);
    if (b <= 0.0f)
        return;
    for (const auto& letter : letters)
        letter->Draw(false, std::clamp(b, 0.0f, 1.0f));
}
