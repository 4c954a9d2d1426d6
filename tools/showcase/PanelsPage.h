#pragma once

#include "ShowcasePage.h"

#include <memory>
#include <string>
#include <vector>

class ShowcasePanel;
class TileSheet;
class UsualButton;
class XmlFile;
namespace GUI {
class Widget;
}

// Shows the game widget kit's panels and buttons, the texture widget and
// the tile sheet. The layer widgets of the file "controls" (a "Texture"
// background) are made by type name and drawn first; then a frame cut from
// the 5 x 3 tile sheet "tiles" around the button "showButton" (pictures
// showButton + "Up", "Over", "Down", "Inactive", centred on "showX",
// "showY"), and the panels of the panels file "panels". A panel's button
// hides it; the show button, inactive while a panel is on screen, brings
// the panels back. The page logs the messages of its buttons.
class PanelsPage : public ShowcasePage {
public:
    explicit PanelsPage(const rapidxml::xml_node<char>* element);
    ~PanelsPage() override;

    // Builds the page afresh from its files.
    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;

private:
    void LoadControls();
    void LoadPanels();
    void DrawTileFrame() const;
    bool AllPanelsGone() const;

    std::string controlsFile;
    std::string panelsFile;
    std::string showTextureBase;
    IPoint showPosition;
    std::string tilesId;

    std::vector<std::unique_ptr<GUI::Widget>> controls;
    std::shared_ptr<XmlFile> panelsDocument;
    std::vector<std::shared_ptr<ShowcasePanel>> panels;
    std::shared_ptr<UsualButton> showButton;
    std::unique_ptr<TileSheet> tiles;
    IPoint pointer{-1, -1};
};
