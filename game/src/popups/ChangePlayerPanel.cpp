/*
 * Shows a greeting line and a second text, and turns a mouse release on either into a request for
 * a popup. Load reads the texts and places; LayOut then fits the line to the current player name,
 * and DrawContent repeats it on each draw. The two rectangles that come out of this are what
 * MouseUp and GetCursorState test, so hits follow the line as last laid out.
 */
#include "popups/ChangePlayerPanel.h"

#include "core/Log.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "popups/MainMenuButtonPanels.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "widgets/TextPrinter.h"

namespace {

IPoint ReadPoint(const rapidxml::xml_node<char>* node)
{
    return IPoint(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0));
}

// The text of the child's "textId"; a missing child is logged.
std::shared_ptr<TText> ReadText(const rapidxml::xml_node<char>* element, const char* child)
{
    const auto* node = element->first_node(child);
    if (!node)
        Core::LogError(std::string("ChangePlayerPanel: the panel element has no \"") + child + "\"");
    return Core::resourceManager.GetText(Xml::ReadStringOr(node, "textId", ""));
}

IPoint SizeOf(const std::shared_ptr<TText>& text)
{
    return text ? text->GetSize() : IPoint();
}

}  // namespace

ChangePlayerPanel::WelcomeLine ChangePlayerPanel::LayOutWelcomeLine(int screenWidth, int nameWidth,
                                                                     const IPoint& welcomeSize, int welcomeY)
{
    WelcomeLine line;
    // The line's left edge plus the name's width, the seam between the two texts. On a width of
    // 1024 with a name of 100 and a welcome text of 200, the line starts at 362 and x is 462.
    line.x = (screenWidth + nameWidth - welcomeSize.x) / 2;
    const int lineWidth = nameWidth + welcomeSize.x;
    line.rect = IRect((screenWidth - lineWidth) / 2, welcomeY - welcomeSize.y / 2, lineWidth, welcomeSize.y);
    return line;
}

ChangePlayerPanel::ChangePlayerPanel() : Panel(0)
{
    name = "ChangePlayerPanel";
}

ChangePlayerPanel::~ChangePlayerPanel() = default;

void ChangePlayerPanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    name = "ChangePlayerPanel";
    popupName = Xml::ReadStringOr(element->first_node("popup"), "name", "");
    clickHere = ReadText(element, "clickHere");
    clickHerePosition = ReadPoint(element->first_node("clickHere")) + position;
    welcome = ReadText(element, "welcomeTo");
    welcomePosition = ReadPoint(element->first_node("welcomeTo")) + position;
    const auto* nameNode = element->first_node("nameText");
    const IPoint nameAt = ReadPoint(nameNode) + position;
    // LayOut and DrawContent use the printer without a null check, so it has to exist before
    // either runs.
    namePrinter = std::make_shared<TextPrinter>(Xml::ReadStringOr(nameNode, "textId", ""), "",
                                                FPoint(static_cast<float>(nameAt.x), static_cast<float>(nameAt.y)));
    const IPoint size = SizeOf(clickHere);
    // The position is the text's centre: a 200 by 40 text at (512, 700) gets a rectangle from
    // (412, 680).
    clickHereRect = IRect(clickHerePosition.x - size.x / 2, clickHerePosition.y - size.y / 2, size.x, size.y);
    LayOut();
}

void ChangePlayerPanel::LayOut()
{
    namePrinter->text = gameInfo.getName();
    // Without a device the width counts as 0, which lets Load lay the line out before there is a
    // screen.
    const int screenWidth = Render::device ? Render::device->GetBackBufferWidth() : 0;
    const WelcomeLine line =
        LayOutWelcomeLine(screenWidth, namePrinter->GetTextWidth(), SizeOf(welcome), welcomePosition.y);
    // Only x follows the name; y stays as Load read it.
    namePrinter->position.x = static_cast<float>(line.x);
    welcomePosition.x = line.x;
    welcomeLineRect = line.rect;
}

void ChangePlayerPanel::DrawContent(const IPoint&, float)
{
    LayOut();
    if (clickHere)
        clickHere->Draw(static_cast<float>(clickHerePosition.x), static_cast<float>(clickHerePosition.y));
    namePrinter->Draw();
    if (welcome)
        welcome->Draw(static_cast<float>(welcomePosition.x), static_cast<float>(welcomePosition.y));
}

bool ChangePlayerPanel::MouseDown(const IPoint&)
{
    return false;
}

void ChangePlayerPanel::MouseMove(const IPoint&) {}

void ChangePlayerPanel::MouseUp(const IPoint& point)
{
    // MouseDown keeps no record of a press, so the release point and the panel's state decide
    // alone.
    if (GetState() == kDisappearing || GetState() == kGoingBack || !IsOnText(point))
        return;
    Core::messageManager.putMessage(MainMenuPopupRequest("ChangePlayerPopupLayer", popupName));
}

bool ChangePlayerPanel::HitTest(const IPoint&)
{
    return false;
}

int ChangePlayerPanel::GetCursorState(const IPoint&)
{
    // The argument is ignored; the input system's current mouse position is tested.
    return IsOnText(Core::inputSystem.GetMousePos()) ? 1 : 0;
}

bool ChangePlayerPanel::IsOnText(const IPoint& point) const
{
    return clickHereRect.Contains(point) || welcomeLineRect.Contains(point);
}
