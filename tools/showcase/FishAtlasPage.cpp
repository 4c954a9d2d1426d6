/*
 * Joins a row of fish entries to one large view of the chosen kind. Open builds both from the fish
 * table and shows the first kind; after that a click on an entry goes through MouseUp to ShowKind,
 * which tells the view by messages. The kind is also remembered in shownKind, so that the separate
 * full-screen layer can be opened on it. While that layer is on screen, drawing and mouse input
 * stop here.
 */
#include "FishAtlasPage.h"

#include "ShowcaseFishTable.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "extras/FishAtlasRowButton.h"
#include "extras/FishAtlasWidget.h"
#include "gui/GUIManager.h"
#include "gui/ScreenImpl.h"
#include "resources/ResourceManager.h"
#include "widgets/Tooltip.h"

namespace {

constexpr float kRowX = 70.0f;       // the first entry's left edge
constexpr float kRowY = 540.0f;      // the entries' bottom edge, room for the tooltip above
constexpr float kRowStep = 150.0f;   // from one entry to the next
constexpr char kViewLayer[] = "FishAtlasLayer";

}  // namespace

FishAtlasPage::FishAtlasPage(const rapidxml::xml_node<char>* element)
    : ShowcasePage(element),
      fishesFile(Xml::ReadStringOr(element, "fishes", "fishes.xml")),
      textureBase(Xml::ReadStringOr(element, "textureBase", "FishAtlasRow")),
      textsFile(Xml::ReadStringOr(element, "texts", "")),
      layersFile(Xml::ReadStringOr(element, "layers", "FishAtlasLayer.xml")),
      kinds(ReadFishKinds(Xml::ReadStringOr(element, "kinds", "0")))
{
    // Cut once here, so Open can build an entry for each kind left without checking again.
    if (kinds.size() > kMostButtons) {
        Core::LogError("Showcase page " + GetName() + ": a row holds " + std::to_string(kMostButtons) +
                       " entries; the other kinds of \"kinds\" are left out");
        kinds.resize(kMostButtons);
    }
}

FishAtlasPage::~FishAtlasPage() = default;

void FishAtlasPage::Open()
{
    // Open adds to the row, so the entries of an earlier opening must go first.
    Close();
    Core::SeedRand(65);  // the same poses and face timers in every run
    UseFishTable(fishesFile);
    // Marked as loaded before the read, so a failure is logged once and not repeated at later
    // openings.
    if (!textsLoaded && !textsFile.empty()) {
        textsLoaded = true;
        if (!Core::resourceManager.LoadExcelTexts(textsFile, false))
            Core::LogError("Showcase: the texts " + textsFile + " cannot be read");
    }
    Tooltip::EnsureGlobal();  // the entries name their kinds in it
    if (!Core::guiManager.isLayerLoaded(kViewLayer))
        Core::guiManager.LoadLayers(layersFile);
    controls.Clear();
    controls.Add("Full-screen view", IRect(20, 20, 220, 40), [this] { OpenViewScreen(); });
    // Entry i has its left edge at 70 + 150 * i, which puts a sixth one at 820.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        buttons.push_back(std::make_unique<FishAtlasRowButton>(
            textureBase, "FishAtlasRowButton", FPoint(kRowX + kRowStep * float(i), kRowY), FPoint(0.0f, 0.0f), kinds[i]));
    Xml::TiXmlElement element("FishAtlasWidget");
    element.SetAttribute("name", "FishAtlas");
    view = std::make_unique<FishAtlasWidget>("FishAtlas", element);
    // The list may be empty, and front() needs an element. The view then gets no kind and
    // shownKind keeps its value.
    if (!kinds.empty())
        ShowKind(kinds.front());
}

void FishAtlasPage::Close()
{
    if (ViewScreenShown())
        Core::screen.RemoveLayer(kViewLayer);
    buttons.clear();
    // From here until the next Open the view is null, which is why the other methods test it.
    view.reset();
}

bool FishAtlasPage::ViewScreenShown()
{
    return Core::screen.IsLayerOnScreen(kViewLayer);
}

// Asked for as a game screen asks for it: through the layer's script.
void FishAtlasPage::OpenViewScreen() const
{
    // Calls "FishAtlasLayerFunc" and sends the kind along with "Init", so the layer opens on the
    // fish last shown here.
    CallLuaFunctionWithMessage(std::string(kViewLayer) + "Func", Message(kViewLayer, "Init", shownKind));
}

// Needs the view to exist: Open calls this after making it, and MouseUp only for a pressed entry,
// which lives between Open and Close as the view does.
void FishAtlasPage::ShowKind(int kind)
{
    shownKind = kind;
    view->AcceptMessage(Message("set-current-fish", kind));
    // The view's fish stands smaller than on its own screen, below the row.
    view->AcceptMessage(Message("FryFishButton", "up"));
}

void FishAtlasPage::Update(float dt)
{
    controls.Update(dt);
    if (ViewScreenShown())
        return;  // the view's screen draws its own fish
    for (auto& button : buttons)
        button->Update(dt);
    if (view)
        view->Update(dt);
    if (Tooltip* tooltip = Tooltip::Global())
        tooltip->Update(dt);
}

void FishAtlasPage::Draw()
{
    if (ViewScreenShown())
        return;  // covered by the view's screen
    // Drawn from back to front: the view, the entries, the page's button, and the tooltip over
    // them all.
    if (view)
        view->Draw();
    for (auto& button : buttons)
        button->Draw();
    controls.Draw();
    if (Tooltip* tooltip = Tooltip::Global())
        tooltip->Draw();
}

void FishAtlasPage::MouseMove(const IPoint& point)
{
    if (ViewScreenShown())
        return;
    controls.MouseMove(point);
    for (auto& button : buttons)
        button->MouseMove(point);
    if (view)
        view->MouseMove(point);
}

void FishAtlasPage::MouseDown(const IPoint& point)
{
    // A press taken by the page's button goes no further, so it cannot also start turning the
    // fish.
    if (ViewScreenShown() || controls.MouseDown(point))
        return;
    // The entries get the press first; whether one of them took it shows in its pressed flag, and
    // only if none did is the press the view's.
    for (auto& button : buttons)
        button->MouseDown(point);
    if (view && !PressedButton())
        view->MouseDown(point);
}

FishAtlasRowButton* FishAtlasPage::PressedButton() const
{
    // The pointer returned belongs to the row and is good until the row is cleared.
    for (const auto& button : buttons)
        if (button->pressed)
            return button.get();
    return nullptr;
}

// A click on an entry (pressed and released over it) shows its kind.
void FishAtlasPage::MouseUp(const IPoint& point)
{
    if (ViewScreenShown())
        return;
    // Both flags are read before the release is passed on, since handling it can change them.
    FishAtlasRowButton* pressed = PressedButton();
    const bool clicked = pressed && pressed->hovered;
    for (auto& button : buttons)
        button->MouseUp(point);
    // A release that completes a click is kept from the view. One that ends off the pressed entry
    // goes to the view like any other.
    if (clicked)
        ShowKind(pressed->fishIndex);
    else if (view)
        view->MouseUp(point);
}
