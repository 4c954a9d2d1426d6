/*
 * Opens popups through the script of their layer and shows tooltips over marked spots. The
 * constructor reads the buttons and spots, but their labels wait for Open, which loads the texts
 * first. A click travels from MouseDown and MouseUp through the button's message to AcceptMessage,
 * which calls Request; the popup's answer arrives later as a "Close" message and is logged. While
 * the popup layer is on screen, new presses, pointer moves and new tooltips are held back from the
 * page's own controls.
 */
#include "PopupsPage.h"

#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/ScreenImpl.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "widgets/TextPrinter.h"
#include "widgets/Tooltip.h"
#include "widgets/UsualButton.h"

namespace {

using Element = rapidxml::xml_node<char>;

constexpr char kPopupLayer[] = "PopupGroupLayer";

// A label of the text block's style and text, centred on the point.
std::shared_ptr<TextPrinter> Label(const std::string& textId, const IPoint& centre)
{
    // The same id supplies the style and the words, so the texts must be loaded before this is
    // called.
    const std::string text = Core::resourceManager.GetText(textId)->GetPlainText();
    return std::make_shared<TextPrinter>(textId, text, FPoint(static_cast<float>(centre.x), static_cast<float>(centre.y)));
}

}  // namespace

PopupsPage::PopupsPage(const Element* element)
    : ShowcasePage(element),
      textsFile(Xml::ReadStringOr(element, "texts", "")),
      layersFile(Xml::ReadStringOr(element, "layers", "")),
      callerFile(Xml::ReadStringOr(element, "callerFile", "")),
      callerLayer(Xml::ReadStringOr(element, "callerLayer", "")),
      caller(Xml::ReadStringOr(element, "caller", "")),
      popupsFile(Xml::ReadStringOr(element, "popups", "Popups.xml"))
{
    for (const Element* open = element->first_node("open"); open; open = open->next_sibling("open")) {
        OpenButton entry;
        entry.popup = Xml::ReadString(open, "popup");
        const IPoint at(Xml::ReadIntOr(open, "x", 0), Xml::ReadIntOr(open, "y", 0));
        entry.button = std::make_shared<UsualButton>(Xml::ReadString(open, "name"), at, 3.0f,
                                                     Xml::ReadString(open, "textureBase"), false, -1);
        // The last button's base remains here, and Draw uses it for the picture of the tip spots.
        buttonsBase = Xml::ReadString(open, "textureBase");
        buttons.push_back(entry);
        // Added in step with buttons: Open pairs the two lists by index.
        labelsToMake.emplace_back(Xml::ReadStringOr(open, "label", ""), at);
    }
    for (const Element* tip = element->first_node("tip"); tip; tip = tip->next_sibling("tip")) {
        Tip entry;
        entry.area = IRect(Xml::ReadIntOr(tip, "x", 0), Xml::ReadIntOr(tip, "y", 0), Xml::ReadIntOr(tip, "width", 0),
                           Xml::ReadIntOr(tip, "height", 0));
        entry.entry = Xml::ReadStringOr(tip, "entry", "");
        entry.textId = Xml::ReadStringOr(tip, "textId", "");
        entry.labelId = Xml::ReadStringOr(tip, "label", "");
        tips.push_back(entry);
    }
}

PopupsPage::~PopupsPage() = default;

void PopupsPage::Open()
{
    // Texts and layers are loaded at the first Open alone and outlive Close. The flag is set
    // before the attempts, so a failure is not repeated at each visit.
    if (!loaded) {
        loaded = true;
        if (!Core::resourceManager.LoadExcelTexts(textsFile, false))
            Core::LogError("Showcase: the texts " + textsFile + " cannot be read");
        // Layers that are already loaded are left as they are.
        if (!Core::guiManager.isLayerLoaded(kPopupLayer))
            Core::guiManager.LoadLayers(layersFile);
        if (!Core::guiManager.isLayerLoaded(callerLayer))
            Core::guiManager.LoadLayers(callerFile);
    }
    // Labels take their styles from the texts, which are loaded now.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i].label = Label(labelsToMake[i].first, labelsToMake[i].second);
    // The centre is found in whole pixels: an area at x 100 with width 75 gives 100 + 37 = 137.
    for (Tip& tip : tips)
        tip.label = Label(tip.labelId, IPoint(tip.area.x + tip.area.width / 2, tip.area.y + tip.area.height / 2));
    // Set at each Open, outside the block above, so the popups file is this page's own even if the
    // string was changed in between.
    gameInfo.setGlobalString("PopupsFilename", popupsFile);
    Tooltip::EnsureGlobal();
}

void PopupsPage::Close()
{
    // Leaving the page takes an open popup with it; the buttons, labels and texts stay for the
    // next Open.
    if (Core::screen.IsLayerOnScreen(kPopupLayer))
        Core::screen.RemoveLayer(kPopupLayer);
}

bool PopupsPage::PopupShown() const
{
    return Core::screen.IsLayerOnScreen(kPopupLayer);
}

void PopupsPage::Request(const std::string& popup) const
{
    // The request names the popup and also the layer and widget that are to get the answer. It
    // goes to the Lua function "PopupGroupLayerFunc", the layer's name with "Func" added.
    Message request(kPopupLayer, "Init");
    request.getVariables().setString("name", popup);
    request.getVariables().setString("callingLayerName", callerLayer);
    request.getVariables().setString("callingWidgetName", caller);
    CallLuaFunctionWithMessage(std::string(kPopupLayer) + "Func", request);
}

void PopupsPage::Update(float dt)
{
    for (const OpenButton& entry : buttons)
        entry.button->Update(dt);
    Tooltip* tooltip = Tooltip::Global();
    if (!tooltip)
        return;
    // The request is repeated on every frame while the pointer is inside an area. If areas
    // overlap, the one listed last is asked for last.
    if (!PopupShown())
        for (const Tip& tip : tips)
            if (tip.area.Contains(pointer))
                tooltip->ShowById(tip.entry, tip.textId, 1.5f);
    // Runs under a popup too, so a tooltip shown before it opened still receives its time.
    tooltip->Update(dt);
}

void PopupsPage::Draw()
{
    for (const OpenButton& entry : buttons) {
        entry.button->Draw();
        if (entry.label)
            entry.label->Draw();
    }
    // Without this picture the spots are not drawn, but their labels below still are.
    if (Render::Texture* spot = Core::resourceManager.GetTexture(buttonsBase + "Up"))
        for (const Tip& tip : tips)
            spot->Draw(IPoint(tip.area.x, tip.area.y));
    for (const Tip& tip : tips)
        if (tip.label)
            tip.label->Draw();
    // Drawn last, to lie over the buttons and spots.
    if (Tooltip* tooltip = Tooltip::Global())
        tooltip->Draw();
}

void PopupsPage::MouseMove(const IPoint& point)
{
    // Stored before the popup test, so the tip areas are checked against the current position once
    // the popup has gone.
    pointer = point;
    if (PopupShown())
        return;
    for (const OpenButton& entry : buttons)
        entry.button->MouseMove(point);
}

void PopupsPage::MouseDown(const IPoint& point)
{
    if (PopupShown())
        return;
    for (const OpenButton& entry : buttons)
        if (entry.button->MouseDown(point))
            return;
}

void PopupsPage::MouseUp(const IPoint& point)
{
    // Not held back by a popup: a button pressed before it appeared still gets its release.
    for (const OpenButton& entry : buttons)
        entry.button->MouseUp(point);
}

void PopupsPage::AcceptMessage(const Message& message)
{
    if (message.is("Close")) {
        // The "?" is logged when the answer has no "result" or holds one of another kind, which
        // getString reports by throwing.
        std::string result = "?";
        if (message.getVariables().findName("result")) {
            VariableSet variables = message.getVariables();
            try {
                result = variables.getString("result");
            } catch (const VariableSet::KindMismatch&) {
            }
        }
        Core::LogWrite("Showcase: (\"Close\", \"" + message.getData() + "\") \"" + result + "\"");
        return;
    }
    for (const OpenButton& entry : buttons) {
        if (!message.is(entry.button->GetName()))
            continue;
        Core::LogWrite("Showcase: \"" + message.getPublisher() + "\" " + message.getData());
        // Other messages of the button are logged without effect. The second test keeps a click
        // from asking for a popup while one is already on screen.
        if (entry.button->IsUpMessage(message) && !PopupShown())
            Request(entry.popup);
    }
}
