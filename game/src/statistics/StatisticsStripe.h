#pragma once

#include "core/math/FPoint.h"
#include "core/math/FRect.h"
#include "statistics/Statistics.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

class Distortion;
class Message;
namespace Render {
class Texture;
}

// One row of a statistics screen: a background stripe growing from its
// centre, a caption and a money figure shown letter by letter. Windows are in
// progress units; each is the element's value plus the screen's running
// offset, which the stripe moves past its money figure.
class Statistics::Stripe {
public:
    // The hidden-object screen's rows count the money of their own rules, show the picture over their whole window
    // and play "ispy_line_appear" as their caption starts.
    enum class Screen { Match3, HiddenObject };

    Stripe(rapidxml::xml_node<char>* element, const Message& statisticsInformation, const FPoint& rowPosition,
           float* offset, const std::string& soundName, Screen screen = Screen::Match3);
    ~Stripe();
    Stripe(const Stripe&) = delete;
    Stripe& operator=(const Stripe&) = delete;

    void Update(float progress);
    void Draw();

    // Panel-relative place of the row; the letters' places are relative to it.
    const FPoint& GetRowPosition() const { return rowPosition; }
    const std::vector<std::shared_ptr<Letter>>& GetCaptionLetters() const { return captionLetters; }
    const std::vector<std::shared_ptr<Letter>>& GetMoneyLetters() const { return moneyLetters; }
    float GetLettersT() const { return lettersT; }
    float GetMoneyT() const { return moneyT; }
    float GetMoneyStart() const { return moneyStart; }
    float GetMoneyEnd() const { return moneyEnd; }
    // Panel-relative place of the row's picture; empty without one.
    FRect GetPictureRect() const;
    // The alpha (0..255) of the grid's vertex column (0..20).
    int GetColumnAlpha(int column) const;

    static constexpr int kColumns = 21;

private:
    void BuildStripe(rapidxml::xml_node<char>* element, float offset);
    void BuildCaption(rapidxml::xml_node<char>* element, const Message& statisticsInformation, float* offset);
    void BuildMoney(rapidxml::xml_node<char>* element, const Message& statisticsInformation, float* offset);

    void UpdateGrid(float progress);
    void PlayCaptionSample(float progress);

    Screen screen = Screen::Match3;
    FPoint texturePos;
    std::string soundName;
    float lettersT = 0.0f;
    std::vector<std::shared_ptr<Letter>> captionLetters;
    float lettersStart = 0.0f, lettersEnd = 1.0f;
    bool soundPlayed = false;
    float moneyT = 0.0f;
    std::vector<std::shared_ptr<Letter>> moneyLetters;
    float moneyStart = 0.0f, moneyEnd = 1.0f;
    Render::Texture* texture = nullptr;
    FPoint rowPosition;
    std::shared_ptr<Distortion> grid;
    std::vector<int> columnAlpha;
    float stripeStart = 0.0f, stripeEnd = 1.0f;
};

// Whether a row shows its money figure: the variable named by the element's
// "moneyVariableName" (absent or of another kind: 0) against the row rules.
bool StatisticsRowShowsMoney(const std::string& variableName, int value);
// The same for a row of the hidden-object screen: never the match-3 money
// kinds, not an unearned no-hint bonus, not a time bonus of -1.
bool ISpyStatisticsRowShowsMoney(const std::string& variableName, int value);
