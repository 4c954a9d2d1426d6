#pragma once

#include "core/math/IPoint.h"
#include "popups/UnlockStripPopupWidget.h"
#include "render/text/TText.h"

#include <memory>
#include <string>

class TextPrinter;

namespace Render {
class Texture;
}

// The popup on the layer "ExperiencePanelPopupLayer" that a click on the
// experience bar opens: how much experience the next rank still needs (the
// request's "ExperienceNeeded") in a row centred on the element's child
// "experienceNeeded" ("textId1" text, " N " in the style "textId2", the
// picture "textureId", a space in the style "textId3", "textId4" text), and
// the strip ("list") of everything the next rank unlocks. When it unlocks
// nothing, the popup "ExperiencePanelPopup2" opens in its place, answering
// "TankWidget" on "TankLayer".
class ExperiencePanelPopupWidget : public UnlockStripPopupWidget {
public:
    // Left ends of the row's parts on its line y; the picture is centred on
    // the line (its lower edge at textureY).
    struct RowLayout {
        int text1X = 0;
        int amountX = 0;
        int textureX = 0;
        int textureY = 0;
        int spacerX = 0;
        int text4X = 0;
        int y = 0;
    };
    // The parts' widths w1, wa, wt (and the picture's height ht), ws, w4
    // laid out left to right, centred as a whole on the point.
    static RowLayout LayOutRow(const IPoint& centre, int w1, int wa, int wt, int ht, int ws, int w4);

    ExperiencePanelPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~ExperiencePanelPopupWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void AcceptMessage(const Message& message) override;
    void OpenPopup(const Message& message) override;
    void DrawPopups() override;

    // The row as it is drawn now; all 0 without a row.
    RowLayout CurrentRowLayout();
    std::string GetAmountText() const;

private:
    void ReadRow(const rapidxml::xml_node<char>* row, const Message& request);

    bool rowShown = false;  // the popup element has its "experienceNeeded"
    IPoint rowPos;
    TText rowText1;
    std::shared_ptr<TextPrinter> rowAmount;
    Render::Texture* rowTexture = nullptr;  // owned by the resource manager
    std::shared_ptr<TextPrinter> rowSpacer;
    TText rowText4;
};
