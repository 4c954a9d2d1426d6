/*
 * Runs a popup that lists player profiles and opens further popups for changing them. An "Init" on
 * its layer leads to OpenPopup, which reads the layout and then builds the rows. After that,
 * messages from buttons drive it: HandleCommand acts on profiles, HandleListMessage selects and
 * scrolls. The inherited popups list works as a stack with the main popup at the front, and rows
 * and scroll buttons react only while that one is on top. The rows, selectedRow and firstRowShown
 * must agree, so changes to the list go through RebuildRows or LayOutRows.
 */
#include "popups/ChangePlayerPopupWidget.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/SmallServices.h"
#include "widgets/HandButton.h"
#include "widgets/Popup.h"
#include "widgets/PopupsFile.h"

#include <algorithm>
#include <cmath>

namespace {

using PlayersNode = rapidxml::xml_node<char>;

constexpr char kChangePlayerLayer[] = "ChangePlayerPopupLayer";
constexpr char kRowButtonPrefix[] = "ChangePlayerPopupRow";
constexpr char kTypedNameBox[] = "NewName";
// A full fade takes a quarter of a second.
constexpr float kNameTakenFadeSpeed = 4.0f;  // alpha per second
constexpr float kScrollButtonTimeFactor = 3.0f;

// The child of the popup's element; a missing one is logged.
const PlayersNode* PlayersChild(const PlayersNode* element, const char* child)
{
    const PlayersNode* node = element->first_node(child);
    if (!node)
        Core::LogError(std::string("ChangePlayerPopupWidget: the popup has no \"") + child + "\"");
    return node;
}

FPoint PlayersPoint(const PlayersNode* node)
{
    return FPoint(Xml::ReadFloatOr(node, "x", 0.0f), Xml::ReadFloatOr(node, "y", 0.0f));
}

IPoint PlayersRoundedPoint(const FPoint& point)
{
    // Rounds to the nearest whole number instead of cutting off: 10.6 becomes 11.
    return IPoint(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
}

int PlayersImageHeight(const Render::Texture* texture)
{
    return texture ? texture->GetImageRect().height : 0;
}

// Draws the button translated to the place, where its picture is centred.
void DrawPlayersButtonAt(HandButtonSimple& button, const FPoint& place)
{
    Render::RenderDeviceInterface& device = *Render::device;
    // The buttons are created at (0, 0), so this translation is what puts them in place; the pop
    // keeps it from shifting whatever is drawn next.
    device.PushMatrix();
    device.Translate(math::Vector3(place.x, place.y, 0.0f));
    button.Draw(PlayersRoundedPoint(place), 1.0f);
    device.PopMatrix();
}

}  // namespace

std::string ChangePlayerPopupWidget::RowButtonName(int row)
{
    return kRowButtonPrefix + std::to_string(row);
}

ChangePlayerPopupWidget::ChangePlayerPopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : PopupGroupWidget(name_, element)
{
}

ChangePlayerPopupWidget::~ChangePlayerPopupWidget() = default;

GUI::Widget* ChangePlayerPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new ChangePlayerPopupWidget(Xml::TiReadString(&element, "name"), element);
}

bool ChangePlayerPopupWidget::CanScrollUp() const
{
    return static_cast<int>(rows.size()) > maxVisibleRows && firstRowShown > 0;
}

bool ChangePlayerPopupWidget::CanScrollDown() const
{
    // With 8 rows and 5 visible, firstRowShown runs from 0 to 3; at 3 the sum is 8 and there is
    // nothing further down.
    return static_cast<int>(rows.size()) > maxVisibleRows &&
           firstRowShown + maxVisibleRows < static_cast<int>(rows.size());
}

bool ChangePlayerPopupWidget::MainPopupOnTop() const
{
    const Popup* top = TopPopup();
    // Compares the name of the top popup, so an open sub-popup turns the answer to false and the
    // list beneath it stops reacting.
    return isActive && top && top->GetName() == popupName;
}

const std::string& ChangePlayerPopupWidget::SelectedName() const
{
    // A static empty string lets the function return a reference even when no row is selected, as
    // with an empty list. Callers read an empty result as "no selection". Otherwise the reference
    // points into rows and lasts only until that row changes.
    static const std::string kNoName;
    return selectedRow >= 0 && selectedRow < static_cast<int>(rows.size()) ? rows[selectedRow].name : kNoName;
}

void ChangePlayerPopupWidget::OpenPopup(const Message& message)
{
    // The base call comes first because ReadScrollButton takes the main popup's position from
    // popups.
    PopupGroupWidget::OpenPopup(message);
    rows.clear();
    nameTaken = false;
    nameTakenAlpha = 0.0f;
    blinkClock = 0.0f;
    const PopupsFileElement popup(popupName, "ChangePlayerPopupWidget");
    if (popup.Get())
        ReadDescription(popup.Get());
    // Has to follow the description: the rows use the stripe's texture, the top name position and
    // the number of visible rows.
    RebuildRows();
}

void ChangePlayerPopupWidget::ReadDescription(const rapidxml::xml_node<char>* element)
{
    // At least one row, since with zero or less LayOutRows would mark none visible.
    maxVisibleRows = std::max(Xml::ReadIntOr(element, "maxActiveNames", 1), 1);
    // May be out of range here; LayOutRows clamps it once the number of players is known.
    firstRowShown = Xml::ReadIntOr(element, "firstRowShown", 0);
    const auto readDecoration = [element](const char* child) {
        const PlayersNode* node = PlayersChild(element, child);
        Decoration decoration;
        decoration.texture = node ? Core::resourceManager.GetTexture(Xml::ReadStringOr(node, "textureId", "")) : nullptr;
        decoration.offset = PlayersPoint(node);
        return decoration;
    };
    backgroundTop = readDecoration("backgroundTop");
    backgroundBottom = readDecoration("backgroundBottom");
    stripe = readDecoration("stripe");
    topNamePosition = PlayersPoint(PlayersChild(element, "topNamePos"));
    // One stripe height per row, towards smaller y: a stripe 40 high puts the rows at 0, -40 and
    // -80 from the first name.
    rowStep = FPoint(0.0f, -static_cast<float>(PlayersImageHeight(stripe.texture)));
    const PlayersNode* rowText = PlayersChild(element, "playerName");
    rowFont = Xml::ReadStringOr(rowText, "font", "default");
    rowScale = Xml::ReadFloatOr(rowText, "scale", 1.0f);
    const PlayersNode* selectedText = PlayersChild(element, "selectedPlayerName");
    // The ordinary row's font and scale are the fallbacks here, so they must be read before these.
    selectedRowFont = Xml::ReadStringOr(selectedText, "font", rowFont);
    selectedRowScale = Xml::ReadFloatOr(selectedText, "scale", rowScale);
    // HandleListMessage builds the same button name to recognise the press, so the two must change
    // together.
    scrollUp = ReadScrollButton(element, "scrollUpButton", "scrollUp" + popupName, scrollUpPosition, scrollUpInactive);
    scrollDown = ReadScrollButton(element, "scrollDownButton", "scrollDown" + popupName, scrollDownPosition,
                                  scrollDownInactive);
    const auto subPopupName = [element](const char* child) {
        return Xml::ReadStringOr(PlayersChild(element, child), "name", "");
    };
    renamePopup = subPopupName("renamePopup");
    deletePopup = subPopupName("deletePopup");
    newPopup = subPopupName("newPopup");
    cannotDeletePopup = subPopupName("cannotDeletePopup");
    const PlayersNode* exists = PlayersChild(element, "textExist");
    nameTakenText = exists ? Core::resourceManager.GetText(Xml::ReadStringOr(exists, "textId", "")) : nullptr;
    nameTakenPosition = PlayersRoundedPoint(PlayersPoint(exists));
}

std::shared_ptr<HandButtonSimple> ChangePlayerPopupWidget::ReadScrollButton(const rapidxml::xml_node<char>* element,
                                                                            const char* child,
                                                                            const std::string& buttonName,
                                                                            FPoint& position,
                                                                            Render::Texture*& inactive)
{
    const PlayersNode* node = PlayersChild(element, child);
    const std::string base = Xml::ReadStringOr(node, "textureId", "");
    const FPoint mainPosition = popups.empty() ? FPoint() : popups.front()->GetPosition();
    // Kept as a screen position taken at opening, unlike the row positions, which stay relative to
    // the main popup.
    position = mainPosition + PlayersPoint(node);
    inactive = node ? Core::resourceManager.GetTexture(base + "Inactive") : nullptr;
    return std::make_shared<HandButtonSimple>(buttonName, this, IPoint(0, 0), base, false);
}

void ChangePlayerPopupWidget::RebuildRows()
{
    rows.clear();
    // Falls back to the first row if no name matches the active player's. As each rebuild starts
    // here, the selection returns to the active player after a deletion.
    selectedRow = 0;
    const int count = gameInfo.getNumberOfPlayers();
    for (int i = 0; i < count; ++i) {
        PlayerRow row;
        row.name = gameInfo.getPlayerName(i);
        if (row.name == gameInfo.getName())
            selectedRow = i;
        // The name carries the row's index in the list, which is how HandleListMessage gets from a
        // message back to the row.
        row.button = std::make_shared<HandButtonSimple>(RowButtonName(i), this, 0, 0, stripe.texture, stripe.texture,
                                                        stripe.texture, false);
        rows.push_back(row);
    }
    LayOutRows();
}

void ChangePlayerPopupWidget::LayOutRows()
{
    const int count = static_cast<int>(rows.size());
    // The inner max keeps the upper bound from going below 0, which std::clamp does not allow: 3
    // players with 5 visible rows give max(-2, 0) = 0. It also pulls the window back when the list
    // shrinks: showing from row 3 of 8, a deletion leaves 7 and the first row becomes 2.
    firstRowShown = std::clamp(firstRowShown, 0, std::max(count - maxVisibleRows, 0));
    for (int i = 0; i < count; ++i) {
        // Rows above the window get a negative count and so a place before the first name; visible
        // keeps them from being drawn or pressed.
        const float shown = static_cast<float>(i - firstRowShown);
        rows[i].position = topNamePosition + FPoint(rowStep.x * shown, rowStep.y * shown);
        rows[i].visible = i >= firstRowShown && i < firstRowShown + maxVisibleRows;
    }
}

void ChangePlayerPopupWidget::Scroll(int rowsDown)
{
    firstRowShown += rowsDown;
    LayOutRows();
}

void ChangePlayerPopupWidget::OpenSubPopup(const std::string& subPopup, const std::string& typedName,
                                           bool withTypedName)
{
    MM::manager.PlaySample("PanelMoveIn", false);
    auto popup = std::make_shared<Popup>(subPopup, true);
    Message init(subPopup, "Init");
    // The name travels under the same key that TypedName later reads back from the popup's entry
    // field. For popups without a field the variable is left out altogether.
    if (withTypedName)
        init.getVariables().setString(kTypedNameBox, typedName);
    popup->AcceptMessage(init);
    // Checked after "Init" and before the push, so a popup that could not be filled never covers
    // the main one.
    if (!popup->IsFilled()) {
        Core::LogError("ChangePlayerPopupWidget: the sub-popup \"" + subPopup + "\" cannot be shown");
        return;
    }
    popups.push_back(popup);
}

void ChangePlayerPopupWidget::CloseTopPopup()
{
    if (!popups.empty())
        popups.back()->StartClosing();
}

std::string ChangePlayerPopupWidget::TypedName() const
{
    Popup* top = TopPopup();
    return top ? CollapseDoubleSpaces(top->GetEditText(kTypedNameBox)) : std::string();
}

void ChangePlayerPopupWidget::AcceptMessage(const Message& message)
{
    // Does not return: the key press goes on to the other handlers and to the base widget.
    if (message.is("KeyPress"))
        nameTaken = false;
    if (message.is("ClosePopup")) {
        // Only a sub-popup closes this way; the main popup stays under them.
        if (popups.size() > 1)
            popups.pop_back();
        nameTaken = false;
        return;
    }
    // The test for an empty name matters, since without a configured popup this would match a bare
    // "AcceptName". The same guard stands before the delete and rename confirmations in
    // HandleCommand.
    if (!newPopup.empty() && message.is(newPopup + "AcceptName", "up")) {
        CreatePlayer();
        return;
    }
    HandleCommand(message);
    PopupGroupWidget::AcceptMessage(message);
    if (message.is(kChangePlayerLayer, "Init")) {
        // A further "Init" while the popup is active does not reopen it, so the selection and the
        // scroll position stay.
        if (!isActive)
            OpenPopup(message);
        return;
    }
    HandleListMessage(message);
}

void ChangePlayerPopupWidget::HandleCommand(const Message& message)
{
    const bool hasRow = !SelectedName().empty();
    if (message.is(popupName + "Delete", "up") && isActive && hasRow) {
        // The active player can't be deleted; asking for it opens the popup that says so.
        OpenSubPopup(SelectedName() != gameInfo.getName() ? deletePopup : cannotDeletePopup, "", false);
    } else if (!deletePopup.empty() && message.is(deletePopup + "DeletePlayer", "up")) {
        // Tested again at the confirmation, so the active player is kept even if the message comes
        // by another way than the button above.
        if (hasRow && SelectedName() != gameInfo.getName())
            gameInfo.DeletePlayer(SelectedName());
        CloseTopPopup();
        // Deleting shifts the indexes of the rows after it, and the button names are made from
        // them, so the rows are built anew.
        RebuildRows();
    } else if (message.is(popupName + "Rename", "up") && isActive && hasRow) {
        OpenSubPopup(renamePopup, SelectedName(), true);
    } else if (!renamePopup.empty() && message.is(renamePopup + "AcceptName", "up")) {
        RenameSelected();
    } else if (message.is(popupName + "New", "up") && isActive) {
        OpenSubPopup(newPopup, "", true);
    } else if (message.is(popupName + "Ok", "up")) {
        if (hasRow) {
            // The profile does not change here; the script gets the name and makes the switch.
            CallLuaFunctionWithString("SwitchPlayersCrossFade", SelectedName());
            CloseTopPopup();
        }
    }
}

void ChangePlayerPopupWidget::RenameSelected()
{
    const std::string typed = TypedName();
    if (typed.empty() || SelectedName().empty())
        return;
    if (gameInfo.isPlayerExist(typed)) {
        // The player's own name counts as existing too. Accepting it unchanged just closes the
        // popup; another player's name raises the warning and leaves the popup open for a new try.
        if (typed == SelectedName())
            CloseTopPopup();
        else
            nameTaken = true;
        return;
    }
    // gameInfo goes first because SelectedName refers to the string in the row: once the row is
    // overwritten, the old name is gone and the profile could not be found by it.
    gameInfo.RenamePlayer(SelectedName(), typed);
    rows[selectedRow].name = typed;
    CloseTopPopup();
}

void ChangePlayerPopupWidget::CreatePlayer()
{
    const std::string typed = TypedName();
    if (typed.empty())
        return;
    if (gameInfo.isPlayerExist(typed)) {
        nameTaken = true;
        return;
    }
    gameInfo.AddNewPlayer(typed);
    CallLuaFunctionWithString("CreateNewPlayersCrossFade", typed);
    // Cleared before the closing starts, so MainPopupOnTop is false at once and the list takes no
    // more input while the group goes away.
    isActive = false;
    isOpening = false;
    CloseTopPopup();
    Core::messageManager.putMessage(Message("Close"));
    nameTaken = false;
}

void ChangePlayerPopupWidget::HandleListMessage(const Message& message)
{
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (message.is(RowButtonName(i), "up"))
            selectedRow = i;
    if (message.is("scrollUp" + popupName, "up") && CanScrollUp())
        Scroll(-1);
    else if (message.is("scrollDown" + popupName, "up") && CanScrollDown())
        Scroll(1);
}

void ChangePlayerPopupWidget::Update(float dt)
{
    blinkClock += dt;
    const float step = kNameTakenFadeSpeed * dt;
    // The warning fades in while nameTaken is set and out after it clears. At dt 0.05 the step is
    // 0.2, so either way takes five updates.
    nameTakenAlpha = std::clamp(nameTakenAlpha + (nameTaken ? step : -step), 0.0f, 1.0f);
    PopupGroupWidget::Update(dt);
    // The fade above must run before this return, because the warning belongs to the rename and
    // new-player popups, which cover the main one.
    if (!MainPopupOnTop())
        return;
    for (const PlayerRow& row : rows)
        if (row.visible)
            row.button->Update(dt);
    if (scrollUp && CanScrollUp())
        scrollUp->Update(kScrollButtonTimeFactor * dt);
    if (scrollDown && CanScrollDown())
        scrollDown->Update(kScrollButtonTimeFactor * dt);
}

bool ChangePlayerPopupWidget::MouseDown(const IPoint& point)
{
    PopupGroupWidget::MouseDown(point);
    if (!MainPopupOnTop())
        return false;
    for (const PlayerRow& row : rows)
        if (row.visible)
            row.button->MouseDown(point);
    if (scrollUp && CanScrollUp())
        scrollUp->MouseDown(point);
    if (scrollDown && CanScrollDown())
        scrollDown->MouseDown(point);
    return false;
}

void ChangePlayerPopupWidget::MouseUp(const IPoint& point)
{
    PopupGroupWidget::MouseUp(point);
    if (!MainPopupOnTop())
        return;
    for (const PlayerRow& row : rows)
        if (row.visible)
            row.button->MouseUp(point);
    if (scrollUp && CanScrollUp())
        scrollUp->MouseUp(point);
    if (scrollDown && CanScrollDown())
        scrollDown->MouseUp(point);
}

void ChangePlayerPopupWidget::MouseMove(const IPoint& point)
{
    PopupGroupWidget::MouseMove(point);
    if (!MainPopupOnTop())
        return;
    for (const PlayerRow& row : rows)
        if (row.visible)
            row.button->MouseMove(point);
    // Unlike presses, moves go to the scroll buttons even at the ends of the list, where their
    // inactive pictures show.
    if (scrollUp)
        scrollUp->MouseMove(point);
    if (scrollDown)
        scrollDown->MouseMove(point);
}

void ChangePlayerPopupWidget::DrawPopups()
{
    if (popups.empty())
        return;
    const FPoint mainPosition = popups.front()->GetPosition();
    // Drawn from back to front: the top background covers what reaches under it of the rows, the
    // main popup comes over the list, sub-popups over that, and the warning last.
    if (backgroundBottom.texture)
        backgroundBottom.texture->DrawF(mainPosition + backgroundBottom.offset);
    DrawRows(mainPosition);
    if (backgroundTop.texture)
        backgroundTop.texture->DrawF(mainPosition + backgroundTop.offset);
    DrawScrollButtons();
    for (std::size_t i = 0; i < popups.size(); ++i)
        popups[i]->Draw(i > 0);
    DrawNameTaken();
}

void ChangePlayerPopupWidget::DrawRows(const FPoint& mainPosition)
{
    const float pitch = static_cast<float>(PlayersImageHeight(stripe.texture));
    int drawn = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const PlayerRow& row = rows[i];
        if (!row.visible)
            continue;
        const bool selected = i == selectedRow;
        Render::BindFont(selected ? selectedRowFont : rowFont);
        Render::PrintStringAt(mainPosition + row.position, row.name, selected ? selectedRowScale : rowScale,
                              Render::AlignCenter, false);
        // Counts visible rows instead of using row.position, but with the same pitch, so name and
        // button stay level: showing from row 2, row 4 is two pitches down in both. The button
        // comes after the name and is drawn over it.
        DrawPlayersButtonAt(*row.button, mainPosition + stripe.offset - FPoint(0.0f, static_cast<float>(drawn) * pitch));
        ++drawn;
    }
}

void ChangePlayerPopupWidget::DrawScrollButtons()
{
    // A list that fits whole shows neither button. Otherwise both appear, and the one that can't
    // scroll further gets its inactive picture.
    if (!scrollUp || !scrollDown || (!CanScrollUp() && !CanScrollDown()))
        return;
    const auto drawOne = [](HandButtonSimple& button, Render::Texture* inactive, const FPoint& place, bool active) {
        if (active) {
            DrawPlayersButtonAt(button, place);
        } else if (inactive) {
            const IRect image = inactive->GetImageRect();
            // Moved back by half its size so that it is centred like the button it replaces: a 40
            // by 20 picture for (300, 200) is drawn from (280, 190).
            inactive->DrawF(place - FPoint(static_cast<float>(image.width) / 2.0f, static_cast<float>(image.height) / 2.0f));
        }
    };
    drawOne(*scrollUp, scrollUpInactive, scrollUpPosition, CanScrollUp());
    drawOne(*scrollDown, scrollDownInactive, scrollDownPosition, CanScrollDown());
}

void ChangePlayerPopupWidget::DrawNameTaken()
{
    if (nameTakenAlpha <= 0.0f || !nameTakenText)
        return;
    // The wave swings between 0.25 and 0.75, about once in 0.8 seconds, and is scaled by the fade,
    // so the text pulses without ever being fully opaque.
    const float blink = (std::sin(8.0f * blinkClock) * 0.25f + 0.5f) * nameTakenAlpha;
    Render::PushAlpha(std::clamp(blink, 0.0f, 1.0f));
    nameTakenText->Draw(static_cast<float>(nameTakenPosition.x), static_cast<float>(nameTakenPosition.y));
    Render::PopAlpha();
}
