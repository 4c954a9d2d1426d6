/*
 * Lets panels be hidden by their own buttons and brought back by one shared show button. Mouse
 * input goes from the page to the buttons, and their messages come back through AcceptMessage,
 * which passes them to the panels. A panel that recognises its button's up message starts to
 * disappear; once all are gone, Update enables the show button, whose up message makes the panels
 * appear again. Open builds the widgets from the files and Close releases them, so Update, Draw
 * and the input methods check for a missing show button.
 */
#include "PanelsPage.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/Widget.h"
#include "gui/WidgetTextures.h"
#include "gui/WidgetTypeRegistry.h"
#include "render/Texture.h"
#include "widgets/Panel.h"
#include "widgets/TileSheet.h"
#include "widgets/UsualButton.h"

namespace {

using Element = rapidxml::xml_node<char>;

constexpr int kTile = 32;        // the frame's corner size on the screen
constexpr int kFrameMargin = 18;  // between the frame's inside and the button

}  // namespace

// A panel of the showcase: a picture filling its rectangle and one
// UsualButton, read from its "picture" ("id") and "button" ("name" and the
// button's attributes) children. The button's click hides the panel.
class ShowcasePanel : public Panel {
public:
    explicit ShowcasePanel(int id) : Panel(id) {}

    void Load(const Element* element) override
    {
        // The base class reads its part first. The picture and the button are both optional; a
        // missing one stays null and is tested for wherever it is used.
        Panel::Load(element);
        name = Xml::ReadStringOr(element, "name", "");
        if (const Element* picture = element->first_node("picture"))
            background = GUI::FetchTexture(Xml::ReadString(picture, "id"));
        if (const Element* child = element->first_node("button")) {
            button = std::make_shared<UsualButton>(Xml::ReadString(child, "name"), false, -1);
            button->Load(child);
        }
    }

    void DrawContent(const IPoint&, float) override
    {
        if (background) {
            background->Bind(0, 0);
            background->Draw(IPoint(rect.x, rect.y));
        }
        if (button)
            button->Draw();
    }

    void Update(float dt) override
    {
        Panel::Update(dt);
        // The button is updated in every panel state, also while input is held back from it.
        if (button)
            button->Update(dt);
    }

    // Input reaches the button only while the panel stands still.
    bool MouseDown(const IPoint& point) override { return Takes() && button->MouseDown(point); }
    void MouseMove(const IPoint& point) override
    {
        if (Takes())
            button->MouseMove(point);
    }
    void MouseUp(const IPoint& point) override
    {
        if (Takes())
            button->MouseUp(point);
    }

    void AcceptMessage(const Message& message) override
    {
        Panel::AcceptMessage(message);
        // Every panel receives the page's messages, so the up message must be matched to this
        // panel's own button. The state change goes straight to the base class, without passing
        // through this override again.
        if (button && button->IsUpMessage(message))
            Panel::AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    }

    // True for any message under the button's name, not just the up message, which lets the page
    // log them all.
    bool Owns(const Message& message) const { return button && message.is(button->GetName()); }

private:
    // Also guards against a missing button, so the mouse methods may use the pointer once this
    // returns true.
    bool Takes() const { return button && GetState() == kShown; }

    // A plain pointer: the panel does not release the texture.
    Render::Texture* background = nullptr;
    std::shared_ptr<UsualButton> button;
};

PanelsPage::PanelsPage(const Element* element)
    : ShowcasePage(element), controlsFile(Xml::ReadStringOr(element, "controls", "")),
      panelsFile(Xml::ReadStringOr(element, "panels", "")),
      showTextureBase(Xml::ReadStringOr(element, "showButton", "")),
      showPosition(Xml::ReadIntOr(element, "showX", 512), Xml::ReadIntOr(element, "showY", 150)),
      tilesId(Xml::ReadStringOr(element, "tiles", ""))
{
}

PanelsPage::~PanelsPage() = default;

void PanelsPage::Open()
{
    // Start from empty lists, or a second Open would append the controls and panels again.
    Close();
    LoadControls();
    LoadPanels();
    // The texture base serves as the button's name too, and AcceptMessage recognises the button by
    // that name.
    showButton = std::make_shared<UsualButton>(showTextureBase, showPosition, 3.0f, showTextureBase, true, -1);
    // Disabled until Update has looked at the panels; with no panels loaded, the first Update
    // enables it.
    showButton->Disable();
    // Five columns and three rows: DrawTileFrame picks columns 0 to 4 and rows 0 to 2.
    tiles = std::make_unique<TileSheet>(GUI::FetchTexture(tilesId), 5, 3);
}

void PanelsPage::LoadControls()
{
    Xml::TiXmlDocument document;
    if (!Xml::TiOpenDocument(document, controlsFile) || !document.RootElement()) {
        Core::LogError("Showcase: no controls in " + controlsFile);
        return;
    }
    for (const Xml::TiXmlElement* element = document.RootElement()->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        // The list takes ownership of the new widget. An unknown type is logged and skipped, and
        // the elements after it are still read.
        if (GUI::Widget* widget = Core::CreateWidgetFromXml(*element))
            controls.emplace_back(widget);
        else
            Core::LogError("Showcase: " + controlsFile + ": no widget type \"" + element->ValueStr() + "\"");
    }
}

void PanelsPage::LoadPanels()
{
    // Kept in a member, so the document stays open as long as the panels loaded from it.
    panelsDocument = XmlFile::Open(panelsFile);
    const Element* root = panelsDocument ? panelsDocument->GetRoot() : nullptr;
    if (!root)
        return;
    int id = 0;
    for (const Element* element = root->first_node("panel"); element; element = element->next_sibling("panel")) {
        // The ids are 0, 1, 2 and so on, in the order of the file.
        auto panel = std::make_shared<ShowcasePanel>(id++);
        panel->Load(element);
        panels.push_back(panel);
    }
}

void PanelsPage::Close()
{
    controls.clear();
    panels.clear();
    panelsDocument.reset();
    showButton.reset();
    tiles.reset();
}

// A panel still on its way out counts as present. An empty list gives true, which leaves the show
// button usable.
bool PanelsPage::AllPanelsGone() const
{
    for (const auto& panel : panels)
        if (!panel->IsDisappeared())
            return false;
    return true;
}

void PanelsPage::Update(float dt)
{
    for (const auto& widget : controls)
        widget->UpdateWithChildren(dt);
    // The panels move on before the test below, so the show button follows their state of this
    // same frame.
    for (const auto& panel : panels)
        panel->Update(dt);
    if (!showButton)
        return;
    showButton->Update(dt);
    // The show button is usable exactly while no panel is on screen.
    if (AllPanelsGone())
        showButton->Enable(pointer);
    else
        showButton->Disable();
}

void PanelsPage::Draw()
{
    // Painted from back to front: controls, tile frame, panels, and the show button over them all.
    for (const auto& widget : controls)
        widget->DrawWithChildren();
    DrawTileFrame();
    for (const auto& panel : panels)
        if (!panel->IsDisappeared())
            panel->Draw(IPoint(0, 0), 1.0f);
    if (showButton)
        showButton->Draw();
}

// A frame around the show button from the sheet's tiles: the corner tiles
// at their size, edge tiles stretched along the sides, the middle tile
// behind the button; the rivet tiles (columns 1 and 3) sit at the ends of
// the top and bottom edges.
void PanelsPage::DrawTileFrame() const
{
    if (!tiles || !showButton || !showButton->GetUpTexture())
        return;
    const IPoint half = showButton->GetHalfSize();
    // These are the lower-left corners of the corner tiles, with y growing upwards. For a button
    // of 200 x 60 at (512, 150), left = 512 - 100 - 18 - 32 = 362, right = 630, bottom = 70 and
    // top = 198. The inside is then 630 - 362 - 32 = 236 wide and 96 high, the button plus 18 on
    // each side.
    const int left = showPosition.x - half.x - kFrameMargin - kTile, right = showPosition.x + half.x + kFrameMargin;
    const int bottom = showPosition.y - half.y - kFrameMargin - kTile, top = showPosition.y + half.y + kFrameMargin;
    const int innerWidth = right - left - kTile, innerHeight = top - bottom - kTile;
    tiles->DrawTile(IRect(left + kTile, bottom + kTile, innerWidth, innerHeight), 2, 1);
    tiles->DrawTile(IRect(left, top, kTile, kTile), 0, 0);
    tiles->DrawTile(IRect(right, top, kTile, kTile), 4, 0);
    tiles->DrawTile(IRect(left, bottom, kTile, kTile), 0, 2);
    tiles->DrawTile(IRect(right, bottom, kTile, kTile), 4, 2);
    tiles->DrawTile(IRect(left, bottom + kTile, kTile, innerHeight), 0, 1);
    tiles->DrawTile(IRect(right, bottom + kTile, kTile, innerHeight), 4, 1);
    // Two tiles of the inner width go to the rivets: 236 - 64 = 172 in the example above. The
    // button must be wider than 28 pixels for this to stay positive.
    const int edge = innerWidth - 2 * kTile;
    // Row 0 of the sheet belongs to the upper edge, although y is largest there.
    for (const auto& [y, row] : {std::pair<int, int>{top, 0}, std::pair<int, int>{bottom, 2}}) {
        tiles->DrawTile(IRect(left + kTile, y, kTile, kTile), 1, row);
        tiles->DrawTile(IRect(left + 2 * kTile, y, edge, kTile), 2, row);
        tiles->DrawTile(IRect(right - kTile, y, kTile, kTile), 3, row);
    }
}

void PanelsPage::MouseMove(const IPoint& point)
{
    // Remembered because Enable in Update needs a position even when the mouse has not moved
    // since.
    pointer = point;
    for (const auto& panel : panels)
        panel->MouseMove(point);
    if (showButton)
        showButton->MouseMove(point);
}

void PanelsPage::MouseDown(const IPoint& point)
{
    // The first taker ends the search, with the show button asked before the panels.
    if (showButton && showButton->MouseDown(point))
        return;
    for (const auto& panel : panels)
        if (panel->MouseDown(point))
            return;
}

// A release goes to every button, unlike a press, as the pointer may have left the pressed one.
void PanelsPage::MouseUp(const IPoint& point)
{
    if (showButton)
        showButton->MouseUp(point);
    for (const auto& panel : panels)
        panel->MouseUp(point);
}

void PanelsPage::AcceptMessage(const Message& message)
{
    bool ours = showButton && message.is(showButton->GetName());
    for (const auto& panel : panels) {
        ours = ours || panel->Owns(message);
        // Panels get each message, including those from elsewhere; ours decides just about the log
        // and the show button below.
        panel->AcceptMessage(message);
    }
    if (!ours)
        return;
    Core::LogWrite("Showcase: \"" + message.getPublisher() + "\" " + message.getData());
    // The button exists here: Open and Close create and drop it along with the panels, so without
    // it no message can be ours.
    if (showButton->IsUpMessage(message))
        for (const auto& panel : panels)
            panel->AcceptMessage(Message("Reset_STATE_APPEARANCE"));
}
