#pragma once

#include "ShowcasePage.h"

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <memory>
#include <string>
#include <vector>

class GroundCrackingEffect;
class Match3EffectLayers;
class Match3MoneyPanel;
class XmlFile;

// Every break of the match-3 board and two treasure flights. A row of
// cells from ("x", "y"), 90 pixels apart, breaks in the order box, ice,
// lock, stones, ground, granite ("Breaking...Effect" elements of the
// "description" file) while a seventh cell cracks its ground; a gold flight
// of "gold" coins leaves the first cell and an artefact (picture
// "artefactTexture", name "artefactText", price "artefactPrice") the last,
// both flying to the money panel of the "panels" file, which counts them.
// The round starts "start" seconds after the page opens and again every
// "every" seconds.
class Match3BreaksPage : public ShowcasePage {
public:
    explicit Match3BreaksPage(const rapidxml::xml_node<char>* element);
    ~Match3BreaksPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;

private:
    void StartRound();
    void DrawCells();

    std::string descriptionFile, panelsFile, textsFile;
    bool loaded = false;
    FPoint rowStart;
    float start, every;
    int gold, artefactPrice;
    std::string artefactTexture, artefactText;

    std::shared_ptr<XmlFile> description, panelsDocument;
    std::shared_ptr<Match3MoneyPanel> moneyPanel;
    std::unique_ptr<Match3EffectLayers> layers;
    std::shared_ptr<GroundCrackingEffect> cracking;
    float clock = 0.0f;  // seconds to the next round
    bool started = false;
};
