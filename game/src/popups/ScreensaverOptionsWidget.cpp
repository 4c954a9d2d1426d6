/*
 * Lets the player pick one of the bought tanks for the screensaver, preview it and store the
 * choice. OpenPopup rebuilds the scrollable list and one preview per bought tank; drawing and hit
 * testing both place the previews through PreviewCorner, so they follow the scrolling together. A
 * click marks a preview and sends "SelectScreensaver", which comes back through AcceptMessage to
 * Select and sets selectedTank. Nothing is saved until the Ok reaches StoreChoice. Tank indices
 * count from 0 here, while the stored tank id counts from 1.
 */
#include "popups/ScreensaverOptionsWidget.h"

#include "app/Screensaver.h"
#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "widgets/Popup.h"
#include "widgets/PopupsFile.h"
#include "widgets/SmoothScrollableList.h"

#include <algorithm>

namespace {

constexpr char kScreensaverOptionsLayer[] = "ScreensaverOptionsLayer";
constexpr char kScreensaverOptionsElement[] = "SSOptionsPopup";
constexpr char kEnableScreensaverOption[] = "OptionsEnableScreensaver";
constexpr char kScreensaverPreviewNameFont[] = "Floraless15_white";
// The picture shows its texture's rows from this fraction of the height up.
constexpr float kScreensaverPreviewFirstRow = 0.2f;

}  // namespace

ScreensaverOptionsWidget::ScreensaverOptionsWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : PopupGroupWidget(name_, element)
{
    // Set on construction, so that the name is in place before OpenPopup asks whether the
    // screensaver is installed.
    Core::SetScreensaverName("Quillar 3 Screensaver");
}

ScreensaverOptionsWidget::~ScreensaverOptionsWidget() = default;

GUI::Widget* ScreensaverOptionsWidget::Create(const Xml::TiXmlElement& element)
{
    return new ScreensaverOptionsWidget(Xml::TiReadString(&element, "name"), element);
}

FPoint ScreensaverOptionsWidget::MainPopupPosition() const
{
    return popups.empty() ? FPoint() : popups.front()->GetPosition();
}

FPoint ScreensaverOptionsWidget::PreviewCorner(int i) const
{
    if (!list)
        return MainPopupPosition();
    const FPoint item = list->GetItemPosition(i);
    // Scrolling moves the previews only sideways, by the list's position times its item shift.
    // With the popup at x 100, an item at 320, position 1.5 and a shift of 160, the corner lies at
    // 100 + 320 - 240 = 180.
    return MainPopupPosition() + FPoint(item.x - list->GetPosition() * list->GetShift().x, item.y);
}

void ScreensaverOptionsWidget::OpenPopup(const Message& message)
{
    PopupGroupWidget::OpenPopup(message);
    // The base class may leave the popup closed, and the code below needs an open one for
    // TopPopup.
    if (!isActive)
        return;
    // The previews are appended below, so those of an earlier opening have to go first.
    previews.clear();
    if (!frame) {
        frame = Core::resourceManager.GetTexture("SSOptionsPreviewFrame", true);
        highlight = Core::resourceManager.GetTexture("SSOptionsSelectedPreview", true);
    }
    const PopupsFileElement popup(kScreensaverOptionsElement, "ScreensaverOptionsWidget");
    const auto* listElement = popup.Get() ? popup.Get()->first_node("list") : nullptr;
    if (popup.Get() && !listElement)
        Core::LogError("ScreensaverOptionsWidget: \"" + std::string(kScreensaverOptionsElement) + "\" of " +
                       popup.FileName() + " has no \"list\"; the previews are laid out at the popup's corner");
    list = std::make_shared<SmoothScrollableList>(0, 0, TopPopup()->GetPosition(), listElement);

    // The option is set from the actual installation state at each opening, and the message at the
    // end passes the same value to the popup's switch.
    gameInfo.setGlobalBool(kEnableScreensaverOption, Core::IsScreensaverInstalled());
    // A stored id of 3 means index 2. If the stored choice belongs to another player, the first
    // tank is preselected.
    selectedTank = gameInfo.getName() == gameInfo.GetScreensaverPlayer() ? gameInfo.GetScreensaverTankId() - 1 : 0;
    if (const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo()) {
        for (int i = 0; i < int(player->tanks.size()); ++i) {
            const TankInfo& tank = player->tanks[std::size_t(i)];
            // Skipped tanks make a preview's place in the row differ from its tankIndex: with only
            // tanks 0 and 2 bought, the second preview has tankIndex 2.
            if (!tank.bought)
                continue;
            const std::string& pictureId = gameInfo.GetBackgroundDescription(tank.background).previewTextureId;
            ScreensaverTankPreview preview;
            preview.picture = Core::resourceManager.GetTexture(pictureId, true);
            preview.tankIndex = i;
            preview.tankName = tank.name;
            preview.selected = i == selectedTank;
            previews.push_back(preview);
        }
    }
    list->SetItemCount(int(previews.size()));
    const bool enabled = gameInfo.getGlobalBool(kEnableScreensaverOption, false);
    // Goes straight to the base class, past this class's own message handling.
    PopupGroupWidget::AcceptMessage(Message("EnableScreensaverSetState", enabled ? "1" : "0"));
}

void ScreensaverOptionsWidget::AcceptMessage(const Message& message)
{
    // Kept from before the base class runs, since handling the Ok there may already close the
    // popup.
    const bool wasOpen = isActive;
    PopupGroupWidget::AcceptMessage(message);
    if (message.is(kScreensaverOptionsLayer, "Init")) {
        if (!isActive)
            OpenPopup(message);
    } else if (message.is("SSOptionsPopupOk", "up")) {
        // A click replayed while the popup shrinks stores nothing again.
        if (wasOpen)
            StoreChoice();
    } else if (message.is("SelectScreensaver")) {
        Select(message.getIntegerParam());
    } else if (message.is("SSOptionsPopupPreview", "up")) {
        ShowPreview();
    } else if (list) {
        list->AcceptMessage(message);
    }
}

void ScreensaverOptionsWidget::StoreChoice()
{
    // A negative index leaves the stored player and tank as they are; the system setting is
    // applied regardless.
    if (selectedTank >= 0) {
        gameInfo.SetScreensaverPlayer(gameInfo.getName());
        gameInfo.SetScreensaverTankId(selectedTank + 1);
    }
    const std::function<void()>& apply = gameInfo.GetScreenHooks().applyScreensaverOption;
    if (apply)
        apply();
    else
        Core::LogError("ScreensaverOptionsWidget: no screensaver installation is installed; the system setting stays");
}

void ScreensaverOptionsWidget::Select(int tankIndex)
{
    // Only the other previews lose their mark here; the clicked one got its mark in MouseDown
    // before the message was sent.
    selectedTank = tankIndex;
    for (ScreensaverTankPreview& preview : previews)
        if (preview.tankIndex != tankIndex)
            preview.selected = false;
}

void ScreensaverOptionsWidget::ShowPreview() const
{
    // Passes the index counted from 0, unlike the id that StoreChoice saves, and previews the
    // current selection without storing it.
    CallLuaFunctionWithMessage("ScreensaverLayerFunc", Message("ScreensaverLayer", "Init", selectedTank));
}

bool ScreensaverOptionsWidget::FrameHit(int i, const IPoint& point) const
{
    if (!frame)
        return false;
    // The texture is asked in its own coordinates, so the preview's corner is subtracted from the
    // point. Transparent pixels of the frame do not count as a hit.
    const IPoint corner = PreviewCorner(i).ToIPoint();
    return frame->IsOpaqueAt(IPoint(point.x - corner.x, point.y - corner.y));
}

bool ScreensaverOptionsWidget::MouseDown(const IPoint& point)
{
    PopupGroupWidget::MouseDown(point);
    if (!isActive || !list)
        return false;
    const bool taken = list->MouseDown(point);
    // Previews scrolled out of view still have corners, so without this test a click outside the
    // list's window could select one of them.
    if (!list->IsInClippingRect(point))
        return taken;
    for (int i = 0; i < int(previews.size()); ++i) {
        if (!FrameHit(i, point))
            continue;
        ScreensaverTankPreview& preview = previews[std::size_t(i)];
        preview.selected = true;
        // Carries the tank's index, not the preview's place i, because Select compares it with
        // tankIndex.
        Message select("SelectScreensaver", preview.tankIndex);
        if (!gameInfo.SendToWidget(kScreensaverOptionsLayer, "ScreensaverOptionsWidget", select))
            Core::LogError("ScreensaverOptionsWidget: no widget \"ScreensaverOptionsWidget\" on \"" +
                           std::string(kScreensaverOptionsLayer) + "\" takes the selection");
    }
    // Reports only what the list itself took; hitting a preview does not change the result.
    return taken;
}

void ScreensaverOptionsWidget::MouseUp(const IPoint& point)
{
    PopupGroupWidget::MouseUp(point);
    if (isActive && list)
        list->MouseUp(point);
}

void ScreensaverOptionsWidget::MouseMove(const IPoint& point)
{
    PopupGroupWidget::MouseMove(point);
    if (isActive && list)
        list->MouseMove(point);
}

bool ScreensaverOptionsWidget::MouseWheel(int notches)
{
    if (list)
        list->MouseWheel(notches);
    return false;
}

int ScreensaverOptionsWidget::GetCursorState(const IPoint& point)
{
    int state = PopupGroupWidget::GetCursorState(point);
    if (!list)
        return state;
    // The highest state wins, and a preview under the pointer raises it to at least 1.
    state = std::max(state, list->GetCursorState(point));
    for (int i = 0; i < int(previews.size()); ++i)
        if (FrameHit(i, point))
            state = std::max(state, 1);
    return state;
}

void ScreensaverOptionsWidget::UpdateTopPopup(float dt)
{
    PopupGroupWidget::UpdateTopPopup(dt);
    // The list is given the popup's current position on each update, so it keeps up while the
    // popup moves.
    if (list && TopPopup())
        list->Update(dt, TopPopup()->GetPosition());
}

void ScreensaverOptionsWidget::DrawPreview(const ScreensaverTankPreview& preview, const FPoint& corner) const
{
    if (preview.picture) {
        FRect place(corner.x + kPictureInsetX, corner.x + kPictureInsetX + kPictureWidth, corner.y + kPictureInsetY,
                    corner.y + kPictureInsetY + kPictureHeight);
        FRect rows(0.0f, 1.0f, kScreensaverPreviewFirstRow, 1.0f);
        // Has to run before the draw call, which takes its position, size and texture rows from
        // these two rectangles.
        preview.picture->ScaleUVRect(place, rows);
        preview.picture->DrawRectFUV(place.xStart, place.yStart, place.xEnd - place.xStart, place.yEnd - place.yStart,
                                     rows);
    }
    // Drawn after the picture so that the frame covers its edges; the highlight and the name
    // follow on top.
    if (frame)
        frame->DrawF(corner);
    if (preview.selected && highlight)
        highlight->DrawF(corner - FPoint(6.0f, 7.0f));
    // The name is centred on the frame: with the corner at x 200 and a frame 120 wide, its middle
    // is at 260. Without a frame it is centred on the corner itself.
    const float frameWidth = frame ? float(frame->GetImageRect().width) : 0.0f;
    Render::BindFont(kScreensaverPreviewNameFont);
    Render::PrintStringF(corner.x + frameWidth / 2.0f, corner.y + kNameY, preview.tankName, 1.0f,
                         Render::AlignCenter, true);
}

void ScreensaverOptionsWidget::DrawPopups()
{
    PopupGroupWidget::DrawPopups();
    if (!list || popups.empty())
        return;
    const IPoint offset = MainPopupPosition().ToIPoint();
    // The clipping rectangle is relative to the popup, so it is moved by the popup's position. It
    // cuts off previews that are partly scrolled out.
    Render::device->PushClipRect(list->GetClippingRect().MovedBy(offset.x, offset.y), true, true, true, true);
    for (int i = 0; i < int(previews.size()); ++i)
        DrawPreview(previews[std::size_t(i)], PreviewCorner(i));
    // The push above needs this matching pop, and it comes before DrawControls so that the list's
    // controls are not cut by the previews' window.
    Render::device->PopClipRect();
    list->DrawControls();
}
