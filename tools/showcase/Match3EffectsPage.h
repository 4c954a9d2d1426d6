#pragma once

#include "ShowcasePage.h"

#include <memory>
#include <string>
#include <vector>

class Match3EffectLayers;
class Match3MoneyPanel;
class Transporter;
class XmlFile;
namespace Render {
class Animation;
}

// Replays the match-3 board effects over a row of chips, round after round:
// chips cleared with a flash and rising money, silver and golden paint
// fading, a reshuffle hop, chips trembling before a lightning strike, a bomb
// burst with its caption counting up, and the transporters' falls, hop,
// pulse and tremble; the money panel of "panels" (element "Match3MoneyPanel")
// counts the money. Reads the field's tuning from "description" and the
// texts of "texts"; the chips are the animations "chips" (ids separated by
// spaces) centred in a row at "rowY".
class Match3EffectsPage : public ShowcasePage {
public:
    explicit Match3EffectsPage(const rapidxml::xml_node<char>* element);
    ~Match3EffectsPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;

private:
    struct Chip {
        std::shared_ptr<Render::Animation> animation;
        IPoint cell;                             // lower-left corner, board pixels
        float hiddenFor = 0.0f;                  // seconds an effect draws it instead
        std::shared_ptr<Transporter> transporter;  // offset and scale while it moves
    };

    void StartRound();
    void RunTimeline(float from, float to);
    void Fire(int step);
    IPoint Centre(int chip) const;

    std::string descriptionFile;
    std::string textsFile;
    std::string panelsFile;
    std::vector<std::string> chipIds;
    int rowY;
    bool loaded = false;

    std::vector<Chip> chips;
    std::unique_ptr<Match3EffectLayers> layers;
    std::shared_ptr<XmlFile> panelsDocument;
    std::shared_ptr<Match3MoneyPanel> moneyPanel;
    float roundTime = 0.0f;
    int round = 0;
};
