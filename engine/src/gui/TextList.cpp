/*
 * Keeps a list of texts, shows a window of numOfItems rows of it and scrolls that window one row
 * at a time. The current item is held as firstVisible + currentRow, so code that moves the window
 * must adjust the row to keep the same item current. A scroll message starts a controller that
 * writes scrollOffset and scrollAlpha for Draw and moves firstVisible only at its end; until then
 * scrolling blocks further steps. One pulse controller, shared by all lists, brightens the current
 * row.
 */
#include "gui/TextList.h"

#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/time/ControllerManager.h"
#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"

namespace GUI {

namespace {

// Create sets it and the controller's destructor clears it; DrawRow draws no pulse while it is
// null.
ActiveTextListItemController* activeItemController = nullptr;

std::string ElementText(const Xml::TiXmlElement& element)
{
    // GetText gives null for an element without text, and a std::string must not be built from
    // null.
    const char* text = element.GetText();
    return text ? text : "";
}

}  // namespace

TextList::TextList(const std::string& widgetName, const Xml::TiXmlElement& element) : Widget(widgetName, element)
{
    freeze = true;
    if (Xml::TiHasAttribute(&element, "width"))
        width = Xml::TiReadIntOr(&element, "width", width);
    step = Xml::TiReadIntOr(&element, "step", step);
    numOfItems = Xml::TiReadIntOr(&element, "numOfItems", numOfItems);
    for (const Xml::TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string kind = child->ValueStr();
        if (kind == "items") {
            for (const Xml::TiXmlElement* item = child->FirstChildElement("item"); item;
                 item = item->NextSiblingElement("item")) {
                const std::string text = ElementText(*item);
                if (!text.empty())
                    items.push_back(text);
            }
        } else if (kind == "font") {
            normalFont = Xml::TiReadStringOr(child, "normal", normalFont);
            activeFont = Xml::TiReadStringOr(child, "active", activeFont);
        } else if (kind == "buttonScrollUp") {
            scrollUpButton = ElementText(*child);
        } else if (kind == "buttonScrollDown") {
            scrollDownButton = ElementText(*child);
        }
    }
}

Widget* TextList::Create(const Xml::TiXmlElement& element)
{
    return new TextList(Xml::TiReadString(&element, "name"), element);
}

// Tries to put item k in the bottom row and falls back to the top of the list when too few items
// precede it. With 3 rows, k = 5 gives firstVisible 3 and currentRow 2; k = 1 would give
// firstVisible -1, so the window starts at 0 and currentRow is 1.
void TextList::SelectIndex(int k)
{
    firstVisible = k - numOfItems + 1;
    currentRow = numOfItems - 1;
    if (firstVisible < 0) {
        firstVisible = 0;
        currentRow = k;
    }
}

// Selects the first item equal to the text; without a match the selection stays as it was.
bool TextList::SelectText(const std::string& text)
{
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k] == text) {
            SelectIndex(static_cast<int>(k));
            return true;
        }
    }
    return false;
}

void TextList::SendActive(const std::string& widgetName, bool active)
{
    // A list may do without scroll buttons, so an empty name is no error, unlike a name the layer
    // does not know.
    if (widgetName.empty())
        return;
    Layer* layer = Core::guiManager.getLayer(layerName);
    Widget* button = layer ? layer->getWidget(widgetName) : nullptr;
    if (!button) {
        Core::LogError("ListBox \"" + name + "\": no scroll button \"" + widgetName + "\" in layer \"" + layerName + "\"");
        return;
    }
    button->AcceptMessage(Message("Active", active ? 1 : 0));
}

void TextList::UpdateButtons()
{
    // The cast keeps the subtraction signed: 2 items in 3 rows give -1 and the button goes off,
    // where an unsigned difference would wrap to a huge number.
    SendActive(scrollDownButton, firstVisible < static_cast<int>(items.size()) - numOfItems);
    SendActive(scrollUpButton, firstVisible != 0);
}

void TextList::StartScroll(bool down)
{
    // The controller's constructor sets scrolling, so the list is blocked from this call on,
    // before the first Update.
    Core::controllerManager.addController(new ScrollTextController(this, down));
}

// The item at the index goes; the one that followed it, or else the new last
// one, becomes current. An index outside the list removes nothing.
void TextList::RemoveAndSelectNext(int index)
{
    if (index < 0 || index >= static_cast<int>(items.size()))
        return;
    items.erase(items.begin() + index);
    if (items.empty()) {
        firstVisible = 0;
        currentRow = 0;
        return;
    }
    // The size is already the reduced one here. Removing index 1 of 4 selects index 1, the former
    // index 2; removing index 3 of 4 selects index 2, the new last item.
    SelectIndex(index < static_cast<int>(items.size()) ? index : static_cast<int>(items.size()) - 1);
}

void TextList::AcceptMessage(const Message& message)
{
    const std::string& data = message.getData();
    if (message.is("ScrollUp")) {
        if (firstVisible >= 1 && !scrolling) {
            // Draw starts one item earlier during an upward scroll, so the current row moves down
            // by one at once. With firstVisible 4 and currentRow 1, item 5 is current; the row
            // becomes 2, and when the step ends firstVisible is 3, which gives item 5 again.
            currentRow += 1;
            StartScroll(false);
        }
        UpdateButtons();
    } else if (message.is("ScrollDown")) {
        if (firstVisible < static_cast<int>(items.size()) - numOfItems && !scrolling)
            StartScroll(true);
        UpdateButtons();
    } else if (message.is("UpdateButtons")) {
        UpdateButtons();
    } else if (message.is("Add")) {
        items.push_back(data);
        UpdateButtons();
    } else if (message.is("UpdateCurrentItem")) {
        const int index = CurrentIndex();
        if (index >= 0 && index < static_cast<int>(items.size()))
            items[index] = data;
    } else if (message.is("Set")) {
        // The pulse starts with the first selection by text and is shared afterwards; further
        // calls find it running and do nothing.
        ActiveTextListItemController::Create();
        SelectText(data);
        UpdateButtons();
    } else if (message.is("Clear")) {
        items.clear();
        firstVisible = 0;
        currentRow = 0;
    } else if (message.is("DeleteFromIndex")) {
        RemoveAndSelectNext(message.getIntegerParam());
    } else if (message.is("Delete")) {
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (items[k] == data) {
                RemoveAndSelectNext(static_cast<int>(k));
                // Only the first match is removed; equal texts further on stay in the list.
                break;
            }
        }
        UpdateButtons();
    }
}

Message TextList::QueryState(const Message& message)
{
    if (message.is("CurrentItem")) {
        const int index = CurrentIndex();
        const bool inside = index >= 0 && index < static_cast<int>(items.size());
        return Message(name, inside ? items[index] : std::string());
    }
    if (message.is("CurrentIndex")) {
        // An empty list needs its own answer, since CurrentIndex would still give 0 after a
        // "Clear".
        return Message(items.empty() ? -1 : CurrentIndex());
    }
    return Message();
}

bool TextList::MouseDown(const IPoint& p)
{
    // The base class gets the press, but its result is ignored: only a row that holds an item
    // takes it.
    Widget::MouseDown(p);
    for (int r = 0; r < numOfItems; ++r) {
        // Rows are centred on position.x and run downwards as y falls. With step 52, row 1 starts
        // 52 below row 0 and is 51 high, so neighbouring rows share no point.
        const IRect row(position.x - width / 2, position.y - r * step, width, step - 1);
        if (!row.Contains(p))
            continue;
        if (firstVisible + r >= static_cast<int>(items.size()))
            return false;
        currentRow = r;
        return true;
    }
    return false;
}

bool TextList::MouseDoubleClick(const IPoint& p)
{
    // The press selects the row first, so a receiver of "DoubleClick" that asks for the current
    // item gets the one clicked.
    if (!TextList::MouseDown(p))
        return false;
    Core::messageManager.putMessage(Message(name, "DoubleClick"));
    return true;
}

void TextList::DrawRow(int itemIndex, int rowOffset, bool current, float alpha)
{
    if (itemIndex < 0 || itemIndex >= static_cast<int>(items.size()))
        return;
    const IPoint at = position + IPoint(0, rowOffset);
    Render::BindFont(current ? activeFont : normalFont);
    Render::PushColor(color);
    Render::PushAlpha(alpha);
    Render::PrintStringIPoint(at, items[itemIndex], 1.0f, Render::AlignCenter, false);
    Render::PopAlpha();
    if (current && activeItemController) {
        // The pulse is scaled by the colour's own alpha: alpha 128 with value 100 gives 50 after
        // truncation, so the second pass is printed at about 0.2.
        const int strength = static_cast<int>(color.alpha / 255.0f * activeItemController->value);
        Render::device->SetBlendMode(2);
        Render::PushAlpha(strength / 255.0f);
        Render::PrintStringIPoint(at, items[itemIndex], 1.0f, Render::AlignCenter, false);
        Render::PopAlpha();
        Render::device->SetBlendMode(0);
    }
    Render::PopColor();
}

void TextList::Draw()
{
    int rows = numOfItems, first = firstVisible, startOffset = 0;
    if (scrollOffset != 0) {
        // Between two positions one more row is partly visible. Scrolling down, it is the item
        // below the window; scrolling up, the one above, so drawing starts an item earlier and one
        // step higher. The loop in both cases stops at the end of the list.
        rows = numOfItems + 1;
        if (scrollOffset < 0) {
            first = firstVisible - 1;
            startOffset = step;
        }
    }
    const float entering = scrollAlpha / 255.0f;
    for (int i = 0; i < rows && first + i < static_cast<int>(items.size()); ++i) {
        float alpha = 1.0f;
        // The row leaving the window fades out while the one entering fades in. Halfway through a
        // step scrollAlpha is 127, so both are drawn at about half strength.
        if (scrollOffset > 0)
            alpha = i == 0 ? 1.0f - entering : i == rows - 1 ? entering : 1.0f;
        else if (scrollOffset < 0)
            alpha = i == 0 ? entering : i == rows - 1 ? 1.0f - entering : 1.0f;
        // An upward scroll raised currentRow as its rows start one item earlier.
        DrawRow(first + i, scrollOffset + startOffset - i * step, i == currentRow, alpha);
    }
}

TextList::ScrollTextController::ScrollTextController(TextList* target, bool downward)
    : IController("ScrollTextController"), list(target), listLife(Widget::Lifeline(target)), down(downward)
{
    list->scrolling = true;
}

void TextList::ScrollTextController::Update(float dt)
{
    if (listLife.expired())
        return;
    list->scrollOffset = static_cast<int>(time / duration * list->step);
    // Draw takes an offset of 0 as no scroll at all. In the first frame of an upward scroll that
    // would mark the wrong row, because currentRow is already raised, so the offset is at least 1
    // in size.
    if (list->scrollOffset == 0)
        list->scrollOffset = 1;
    list->scrollAlpha = static_cast<int>(time / duration * 255.0f);
    if (!down)
        list->scrollOffset = -list->scrollOffset;
    time += dt;
}

// Also commits the step despite being const: each call made after the time is up moves the window
// again, so the controller must be dropped after the first true.
bool TextList::ScrollTextController::IsFinished() const
{
    if (listLife.expired())
        return true;
    if (time < duration)
        return false;
    list->scrollOffset = 0;
    if (down) {
        list->firstVisible += 1;
        // The window moved down one item, so the row falls by one to keep the same item current;
        // for an upward step the row was raised at the start.
        list->currentRow -= 1;
    } else {
        list->firstVisible -= 1;
    }
    list->scrolling = false;
    list->UpdateButtons();
    return true;
}

ActiveTextListItemController::ActiveTextListItemController() : IController("ActiveTextListItemController") {}

ActiveTextListItemController::~ActiveTextListItemController()
{
    // Clearing the pointer keeps DrawRow from reading a destroyed controller and lets Create make
    // a new one.
    if (activeItemController == this)
        activeItemController = nullptr;
}

ActiveTextListItemController* ActiveTextListItemController::Get()
{
    return activeItemController;
}

void ActiveTextListItemController::Create()
{
    if (activeItemController)
        return;
    activeItemController = new ActiveTextListItemController();
    Core::controllerManager.addController(activeItemController);
}

// Each rise or fall takes 1 / 1.4, about 0.71 s. The remainder of phase carries over at a turn to
// keep the rhythm even. The falling half mirrors the rising one: an eased 0.25 gives 63 rising and
// 192 falling.
void ActiveTextListItemController::Update(float dt)
{
    phase += 1.4f * dt;
    if (phase >= 1.0f) {
        rising = !rising;
        phase -= 1.0f;
    }
    const float eased = ease(phase, 0.3f, 0.3f);
    value = rising ? static_cast<int>(255 * eased) : 255 - static_cast<int>(255 * eased);
}

}  // namespace GUI
