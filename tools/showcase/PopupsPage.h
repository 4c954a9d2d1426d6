#pragma once

#include "ShowcasePage.h"

#include "core/math/IRect.h"

#include <memory>
#include <string>
#include <vector>

class TextPrinter;
class UsualButton;

// Shows the popups of the popups file and the tooltip. Its buttons (one
// "open" child each: "name", "popup", "x", "y", "label" (a text id whose
// style and text the label takes), pictures "textureBase") ask the layer
// "PopupGroupLayer" of the file "layers" for their popup through its
// script, as the game's screens do; the answer goes to the widget "caller"
// of the layer "callerLayer" (file "callerFile") and is logged when it is
// posted. Resting the pointer on the spot "tip" ("x", "y", "width",
// "height", "entry", "textId") brings up the game's tooltip. The texts come
// from the sheet "texts"; "popups" is the popups file.
class PopupsPage : public ShowcasePage {
public:
    explicit PopupsPage(const rapidxml::xml_node<char>* element);
    ~PopupsPage() override;

    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;

private:
    struct OpenButton {
        std::string popup;
        std::shared_ptr<UsualButton> button;
        std::shared_ptr<TextPrinter> label;
    };
    struct Tip {
        IRect area;
        std::string entry;
        std::string textId;
        std::string labelId;
        std::shared_ptr<TextPrinter> label;
    };

    // True while a popup is on screen: the page's own controls rest then.
    bool PopupShown() const;
    void Request(const std::string& popup) const;

    std::string textsFile, layersFile, callerFile, callerLayer, caller, popupsFile;
    std::vector<OpenButton> buttons;
    std::vector<std::pair<std::string, IPoint>> labelsToMake;  // text id and centre of each button's label
    std::vector<Tip> tips;
    std::string buttonsBase;  // the tip spot's picture: its "Up" picture
    IPoint pointer{-1, -1};
    bool loaded = false;
};
