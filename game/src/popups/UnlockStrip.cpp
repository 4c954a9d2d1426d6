/*
 * Gathers the icons of what a rank unlocks and shows them in a scrolling list. CollectIcons has to
 * run before BuildList, because it drops the old list and BuildList sizes and centres the new one
 * by the icon count. After that, Update hands the list's scroll to the icons, and Draw places each
 * icon through IconPlace, which works from the same scroll. Without a list, updating, drawing and
 * input do nothing, even when icons have been collected.
 */
#include "popups/UnlockStrip.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/RankUpIcon.h"
#include "widgets/SmoothScrollableList.h"
#include "widgets/TextPrinter.h"

#include <algorithm>

namespace {

// The first match wins. The result points into the document, so it may be used only while that
// document lives.
const Xml::TiXmlElement* UnlockStripTankBookmark(const Xml::TiXmlDocument& store)
{
    const Xml::TiXmlElement* root = store.RootElement();
    for (const Xml::TiXmlElement* bookmark = root ? root->FirstChildElement("bookmark") : nullptr; bookmark;
         bookmark = bookmark->NextSiblingElement("bookmark"))
        if (Xml::TiReadStringOr(bookmark, "name", "") == "Tank")
            return bookmark;
    return nullptr;
}

}  // namespace

UnlockStrip::UnlockStrip(const std::string& reader_) : reader(reader_) {}

UnlockStrip::~UnlockStrip() = default;

void UnlockStrip::ReadTankResources()
{
    // Cleared before anything can fail, so that the early return below cannot leave the picture or
    // number style of an earlier call.
    tankIcon = nullptr;
    tankNumberPrinter.reset();
    tankNumberOffset = FPoint(0.0f, 0.0f);
    const std::string file = gameInfo.getGlobalString("StoreFilename", "");
    Xml::TiXmlDocument store;
    const Xml::TiXmlElement* bookmark = Xml::TiOpenDocument(store, file) ? UnlockStripTankBookmark(store) : nullptr;
    if (!bookmark) {
        Core::LogError(reader + ": the store file \"" + file + "\" has no \"Tank\" bookmark; tanks show no picture");
        return;
    }
    // The two parts are read independently: a bookmark without "textures" can still give its tanks
    // a number, and one without "tankIdText" a picture.
    if (const Xml::TiXmlElement* textures = bookmark->FirstChildElement("textures"))
        tankIcon = Core::resourceManager.GetTexture(Xml::TiReadStringOr(textures, "notBoughtIconTextureId", ""), true);
    else
        Core::LogError(reader + ": the \"Tank\" bookmark of " + file + " has no \"textures\"; tanks show no picture");
    if (const Xml::TiXmlElement* number = bookmark->FirstChildElement("tankIdText")) {
        tankNumberPrinter =
            std::make_shared<TextPrinter>(Xml::TiReadStringOr(number, "textId", ""), "", FPoint(0.0f, 0.0f));
        // The 5 is taken off y here and once more in TankNumberPlace, so a "y" of 12 is stored as
        // 7 and ends up 2 below the picture's middle.
        tankNumberOffset = FPoint(float(Xml::TiReadIntOr(number, "x", 0)), float(Xml::TiReadIntOr(number, "y", 0) - 5));
    } else {
        Core::LogError(reader + ": the \"Tank\" bookmark of " + file + " has no \"tankIdText\"; tanks show no number");
    }
}

void UnlockStrip::CollectIcons(int rank)
{
    ReadTankResources();
    icons.clear();
    list.reset();
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    // Without an active player there are no tank icons, but the game state is still asked for the
    // rank's other icons.
    const int tanks = player ? int(player->tanks.size()) : 0;
    for (int i = 0; i < tanks; ++i) {
        if (gameInfo.GetTankRequiredRank(i) != rank)
            continue;
        auto tank = std::make_shared<RankUpIcon>(RankUpIcon::KIND_TANK);
        tank->texture = tankIcon;
        tank->index = i;
        icons.push_back(tank);
    }
    gameInfo.GetRankUpIcons(icons, rank);
    // Only the order of the kinds counts: within a kind it is not kept.
    std::sort(icons.begin(), icons.end(), RankUpIcon::LessByKind);
}

void UnlockStrip::BuildList(const rapidxml::xml_node<char>* popup, const char* child, const std::string& popupName,
                            const FPoint& popupPosition)
{
    // Dropped first, so that a missing child leaves no list instead of one sized for other icons.
    list.reset();
    const rapidxml::xml_node<char>* element = popup ? popup->first_node(child) : nullptr;
    if (!element) {
        Core::LogError("The popup \"" + popupName + "\" has no \"" + child + "\": the unlocked items are not shown");
        return;
    }
    list = std::make_shared<SmoothScrollableList>(0, 0, popupPosition, element);
    const int count = int(icons.size());
    // Half of the empty slots go before the first icon. With 5 slots, 2 icons and a shift of 100
    // along x, the first item moves by 100 * 1.5 = 150, leaving 150 free on both sides.
    if (count < list->GetVisibleCount())
        list->MoveFirstItemPos(list->GetShift() * (float(list->GetVisibleCount() - count) * 0.5f));
    list->SetItemCount(count);
}

void UnlockStrip::Update(float dt, const FPoint& popupPosition)
{
    if (!list)
        return;
    list->Update(dt, popupPosition);
    // The list's position counts items, so the shift turns it into a distance: position 1.5 with a
    // shift of 100 gives 150. It is taken after the list's update, and all icons receive it before
    // the first of them updates.
    const FPoint scrolled = list->GetShift() * list->GetPosition();
    for (const std::shared_ptr<RankUpIcon>& icon : icons)
        icon->cellShift = scrolled;
    for (const std::shared_ptr<RankUpIcon>& icon : icons)
        icon->Update(dt);
}

// The scroll is subtracted along x only. With the popup at x 200, icon offset 10, first item at
// 30, shift 100 and position 1.5, icon 2 is at 200 + 10 + 30 - 150 + 200 = 290. A bad index or a
// missing list gives the popup's own position.
FPoint UnlockStrip::IconPlace(int i, const FPoint& popupPosition) const
{
    if (!list || i < 0 || i >= int(icons.size()))
        return popupPosition;
    const RankUpIcon& icon = *icons[std::size_t(i)];
    const FPoint first = list->GetItemPosition(0);
    const FPoint shift = list->GetShift();
    return FPoint(popupPosition.x + float(icon.offset.x) + first.x - list->GetPosition() * shift.x + float(i) * shift.x,
                  popupPosition.y + float(icon.offset.y) + first.y + float(i) * shift.y);
}

FPoint UnlockStrip::TankNumberPlace(const FPoint& iconPlace) const
{
    // The halves below are whole-number divisions: a 65 x 40 picture gives (32, 15) before the
    // offset. Without a picture the number starts from (0, -5).
    const int width = tankIcon ? tankIcon->imageWidth : 0;
    const int height = tankIcon ? tankIcon->imageHeight : 0;
    return FPoint(float(width / 2), float(height / 2 - 5)) + tankNumberOffset + iconPlace;
}

void UnlockStrip::DrawTankNumber(const RankUpIcon& icon, const FPoint& at) const
{
    if (!tankNumberPrinter)
        return;
    // One printer serves all tank icons, so its text and position must be set again before each
    // draw.
    tankNumberPrinter->text = std::to_string(icon.index + 1);
    tankNumberPrinter->position = TankNumberPlace(at);
    tankNumberPrinter->Draw();
}

void UnlockStrip::Draw(const FPoint& popupPosition, const FPoint& tankShift)
{
    if (!list || !Render::device)
        return;
    // The list's rectangle is relative to the popup and is moved to the popup's place, whose
    // fractions are cut off.
    const IRect clip = list->GetClippingRect().MovedBy(int(popupPosition.x), int(popupPosition.y));
    Render::device->PushClipRect(clip, true, true, true, true);
    for (int i = 0; i < int(icons.size()); ++i) {
        RankUpIcon& icon = *icons[std::size_t(i)];
        FPoint at = IconPlace(i, popupPosition);
        if (icon.kind == RankUpIcon::KIND_TANK)
            at = at + tankShift;
        icon.Draw(at);
        // Drawn after the icon so that it lies on top, and from the shifted point so that the
        // number moves along with its tank.
        if (icon.kind == RankUpIcon::KIND_TANK)
            DrawTankNumber(icon, at);
    }
    // Has to match the push above on each path; the controls come after it so that the icons'
    // rectangle does not cut them.
    Render::device->PopClipRect();
    list->DrawControls();
}

bool UnlockStrip::MouseDown(const IPoint& point)
{
    return list && list->MouseDown(point);
}

void UnlockStrip::MouseUp(const IPoint& point)
{
    if (list)
        list->MouseUp(point);
}

void UnlockStrip::MouseMove(const IPoint& point)
{
    if (list)
        list->MouseMove(point);
}

void UnlockStrip::MouseWheel(int steps)
{
    if (list)
        list->MouseWheel(steps);
}

void UnlockStrip::AcceptMessage(const Message& message)
{
    if (list)
        list->AcceptMessage(message);
}

int UnlockStrip::GetCursorState(const IPoint& point)
{
    return list ? list->GetCursorState(point) : -1;
}
