#pragma once

#include "ShowcasePage.h"

#include "widgets/CupItems.h"

#include <string>
#include <vector>

// The records the cup award screen reads, shown as that screen lays them
// out: the back picture ("CupBack", not centred), the big and small cups
// ("CupItemBig", "CupItemSmall", centred; the big one swells about its
// pivot), the caption and description read with the suffixes 0, 1 and 2 and
// shown in turn, one a second, and "ClickToContinueText" with no suffix. The
// texts sheet "texts" is loaded when the page opens.
class CupPage : public ShowcasePage {
public:
    explicit CupPage(const rapidxml::xml_node<char>* element);
    ~CupPage() override;

    void Open() override;
    void Update(float dt) override;
    void Draw() override;

private:
    void DrawPicture(const CupPictureItem& item, float scale) const;

    const rapidxml::xml_node<char>* element;
    std::string textsFile;
    CupPictureItem back, big, small;
    std::vector<CupTextItem> captions, descriptions;
    CupTextItem clickToContinue;
    float clock = 0.0f;
};
