#pragma once

#include "core/math/FPoint.h"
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
    Stripe(rapidxml::xml_node<char>* element, const Message& statisticsInformation, const FPoint& rowPosition,
           float* offset, const std::string& soundName);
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
    // The alpha (0..255) of the grid's vertex column (0..20).
    int GetColumnAlpha(int column) const;

    static constexpr int kColumns = 21;

private:
    void BuildStripe(rapidxml::xml_node<char>* element, float offset);
    void BuildCaption(rapidxml::xml_node<char>* element, const Message& statisticsInformation, float* offset);
    void BuildMoney(rapidxml::xml_node<char>* element, const Message& statisticsInformation, float* offset);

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
