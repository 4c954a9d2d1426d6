/*
 * Runs a dialog that shows either a list of fish buttons or the page of one fish, with
 * content.pageShown deciding which of the two gets the presses. The mouse handlers pass points on
 * to the buttons, whose presses come back through AcceptMessage and open a page, return to the
 * list or start a slide. Each frame UpdateTopPopup advances list, page and sliders, and DrawPopups
 * paints them over the base dialog. Row buttons take screen points and add their own origin, while
 * page buttons take points already converted by PagePoint. Both rely on OpenPopup having set the
 * origins.
 */
#include "extras/FishAtlasPopupWidget.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "extras/FishAtlasRowButton.h"
#include "gui/InputSystemImpl.h"
#include "render/Texture.h"
#include "sprites/Sprite2D.h"
#include "widgets/MessageVariables.h"
#include "widgets/Popup.h"
#include "widgets/Tooltip.h"
#include "widgets/UsualButton.h"

#include <algorithm>

namespace {

constexpr int kRebuildKey = 0x52;  // R: held, the dialog is built anew every frame

// A missing texture counts as transparent everywhere, so it can never be hit.
bool FishAtlasPopupOpaqueAt(Render::Texture* texture, const IPoint& local)
{
    return texture && !texture->IsPixelTransparent(local.x, local.y);
}

// The content buttons in the order the mouse presses reach them.
std::vector<UsualButton*> FishAtlasPopupPressOrder(const FishAtlasPopupContent& content)
{
    return {content.backButton.get(), content.clearRotateButton.get(), content.rightButton.get(),
            content.leftButton.get()};
}

}  // namespace

IPoint FishAtlasPopupWidget::lastMouse;
bool FishAtlasPopupWidget::lastMouseTaken = false;

FishAtlasPopupWidget::FishAtlasPopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : PopupGroupWidget(name_, element), content(this)
{
    ReadLayout();
}

FishAtlasPopupWidget::~FishAtlasPopupWidget() = default;

GUI::Widget* FishAtlasPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new FishAtlasPopupWidget(Xml::TiReadString(&element, "name"), element);
}

Message FishAtlasPopupWidget::OpeningRequest()
{
    Message request(kLayerName, "Init");
    request.getVariables().setString("name", kPopupName);
    request.getVariables().setString("callingLayerName", "TankLayer");
    request.getVariables().setString("callingWidgetName", "TankWidget");
    return request;
}

void FishAtlasPopupWidget::AcceptMessage(const Message& message)
{
    PopupGroupWidget::AcceptMessage(message);
    if (message.is(kLayerName, "Init")) {
        // A second "Init" while the popup is open is not acted on here, so it does not throw the
        // player from a page back to the list.
        if (!isActive) {
            OpenPopup(message);
            // A fresh opening starts on the list, whatever page was showing when the popup was
            // last closed.
            content.pageValue = 0.0f;
            content.pageShown = false;
        }
    } else if (message.is(popupName + "BackToContent", "up")) {
        content.pageShown = false;
    } else if (message.is(popupName + "ClearRotate", "up")) {
        content.ResetRotation();
    } else if (message.is(popupName + "Left", "up")) {
        StartSlide(true);
    } else if (message.is(popupName + "Right", "up")) {
        StartSlide(false);
    } else if (message.is("FishAtlasRowButton", "Up") && isActive && content.ready) {
        // OpenFishPage clears content.ready, so further row presses are dropped until the page
        // sets it again.
        int id = 0;
        if (TryGetInt(message.getVariables(), "id", id))
            OpenFishPage(id);
        else
            Core::LogError("FishAtlasPopup: " + message.ToString() + " has no integer \"id\"; ignored");
    }
}

void FishAtlasPopupWidget::OpenFishPage(int fishIndex)
{
    FishAtlasRowButton* button = content.ButtonOfKind(fishIndex);
    // An unknown kind leaves the list as it is, since nothing has been changed yet.
    if (!button)
        return;
    content.pageShown = true;
    content.ready = false;
    // A selected button stops updating and drawing its fish, which is now shown by the page. Its
    // hover is cleared by hand because the row buttons get no mouse moves while the page is up.
    button->selected = true;
    button->hovered = false;
    // The middle of the button on the screen, the place its fish has in the list at full scale.
    content.zoomStart = button->position + button->origin + FPoint(Content::kButtonHalf, Content::kButtonHalf);
    // Points at the fish inside the row button, so rowButtons must keep that button for as long as
    // the page uses it.
    content.selectedFish = &button->fish;
    content.shownFishId = fishIndex;
    content.ShowKindTexts();
    content.ResetRotation();
}

void FishAtlasPopupWidget::StartSlide(bool backward)
{
    const auto shown = std::find_if(rowButtons.begin(), rowButtons.end(), [this](const auto& button) {
        return button->fishIndex == content.shownFishId;
    });
    if (shown == rowButtons.end())
        return;
    const size_t i = static_cast<size_t>(shown - rowButtons.begin());
    const size_t count = rowButtons.size();
    // Adding count before subtracting keeps the unsigned index from going below zero. With 5
    // buttons, backward from 0 gives (0 + 5 - 1) % 5 = 4, and forward from 4 gives 5 % 5 = 0.
    FishAtlasRowButton& target = *rowButtons[backward ? (i + count - 1) % count : (i + 1) % count];
    // A slide turned the other way gives the kind that was coming in back to the list.
    if (content.sliding && content.incomingFish && content.incomingFish != &target.fish) {
        FishAtlasRowButton* dropped = content.ButtonOfKind(content.incomingFish->kind);
        if (dropped && dropped->fishIndex != content.shownFishId)
            dropped->selected = false;
    }
    content.sliding = true;
    content.slideLeft = backward;
    // The previous kind comes in from the left and the next one from the right, each starting a
    // full slide width away.
    content.incomingOffset = FPoint(backward ? -Content::kSlideWidth : Content::kSlideWidth, 0.0f);
    content.incomingFish = &target.fish;
    // Photos are named by kind, so kind 3 uses "FishAtlasFishPhoto3".
    content.incomingPhoto = UploadedTexture("FishAtlasFishPhoto" + std::to_string(target.fishIndex));
    MM::manager.PlaySample("PanelMove", false);
}

// The base class goes first so that the dialog exists when its position is read. The missing rows
// are read before the loop, so that buttons made just now get their origin too.
void FishAtlasPopupWidget::OpenPopup(const Message& message)
{
    PopupGroupWidget::OpenPopup(message);
    ReadMissingRows();
    const Popup* top = TopPopup();
    const FPoint at = top ? top->GetPosition() : FPoint();
    for (const auto& button : rowButtons)
        button->origin = at;
    content.origin = at;
}

// The strongest state wins: 0 for nothing, 1 for a hovered button, 2 for a pressed one. While the
// page is shown the row buttons are left out.
int FishAtlasPopupWidget::GetCursorState(const IPoint& point)
{
    int state = PopupGroupWidget::GetCursorState(point);
    if (content.pageShown) {
        state = std::max(state, content.GetCursorState(point));
        return state;
    }
    for (const auto& button : rowButtons)
        state = std::max(state, button->hovered ? (button->pressed ? 2 : 1) : 0);
    return state;
}

// Drawn from back to front: dialog, pictures, list, page, and the tooltip last so that nothing
// covers it.
void FishAtlasPopupWidget::DrawPopups()
{
    PopupGroupWidget::DrawPopups();
    // Before the first opening there is no dialog to place the pictures on.
    if (const Popup* top = TopPopup()) {
        const FPoint at = top->GetPosition();
        for (const Image& image : images)
            if (image.texture)
                image.texture->Draw(IPoint(math::Round(at.x + image.x), math::Round(at.y + image.y)));
    }
    if (content.pageValue < 1.0f)
        for (const auto& button : rowButtons)
            button->Draw();
    content.Draw(GetCurrentScale());
    if (Tooltip* tooltip = Tooltip::Global())
        tooltip->Draw();
}

void FishAtlasPopupWidget::UpdateTopPopup(float dt)
{
    PopupGroupWidget::UpdateTopPopup(dt);
    content.Update(dt);
    if (content.pageValue < 1.0f)
        for (const auto& button : rowButtons)
            button->Update(dt);
    // The row buttons have asked for their names; the tank screen below
    // leaves the shared tooltip to this popup while it is on top.
    if (Tooltip* tooltip = Tooltip::Global())
        tooltip->Update(dt);
    for (UsualButton* button : {content.backButton.get(), content.clearRotateButton.get(), content.leftButton.get(),
                                content.rightButton.get()})
        if (button)
            button->Update(dt);
    // Calls OpenPopup directly because AcceptMessage would ignore the request while the popup is
    // active. The page state is not reset on this path, so the page being looked at stays up.
    if (Core::inputSystem.IsKeyDown(kRebuildKey))
        OpenPopup(OpeningRequest());
    DragSliders();
}

// Runs every frame from the current mouse position. With the page at x 100, the slider at 40,
// start 10 and width 200, a mouse at x 250 gives 100, and one at x 400 gives 250, which is cut to
// 200.
void FishAtlasPopupWidget::DragSliders()
{
    const IPoint m = Core::inputSystem.GetMousePos();
    const FPoint page = content.contentPos + content.origin;
    // std::clamp needs its upper bound to be no less than the lower one, so a negative width is
    // treated as 0.
    if (content.hDrag)
        content.hSliderValue = std::clamp(float(m.x) - page.x - content.hSliderPos.x - content.hSliderStart, 0.0f,
                                          std::max(content.hSliderWidth, 0.0f));
    if (content.vDrag)
        content.vSliderValue = std::clamp(float(m.y) - page.y - content.vSliderPos.y - content.vSliderStart, 0.0f,
                                          std::max(content.vSliderHeight, 0.0f));
}

// With contentPos (50, 40) and origin (100, 60), the point (300, 200) becomes (150, 100).
IPoint FishAtlasPopupWidget::PagePoint(const IPoint& point) const
{
    return point - content.contentPos.ToIPoint() - content.origin.ToIPoint();
}

bool FishAtlasPopupWidget::MouseDown(const IPoint& point)
{
    PopupGroupWidget::MouseDown(point);
    // fishPos is measured from the dialog and not from the page, so PagePoint does not fit here.
    if (FishAtlasPopupOpaqueAt(content.fishBackground,
                               point - content.fishPos.ToIPoint() - content.origin.ToIPoint()))
        content.rotateDrag = true;
    if (!isActive)
        return false;
    const IPoint q = PagePoint(point);
    if (content.pageShown) {
        for (UsualButton* button : FishAtlasPopupPressOrder(content))
            if (button)
                button->MouseDown(q);
    } else {
        for (const auto& button : rowButtons)
            button->MouseDown(point);
    }
    if (!content.hDrag) {
        const IPoint track = q - content.hSliderPos.ToIPoint();
        // The knob is drawn away from the track by its shift and the current value, so both are
        // taken off. For a track point (70, 0), shift (5, -3) and value 60, the knob's own pixel
        // is (5, 3).
        const IPoint knob = track - content.hSliderKnobShift.ToIPoint() - IPoint(int(content.hSliderValue), 0);
        content.hDrag = FishAtlasPopupOpaqueAt(content.hSliderBackground, track) ||
                        FishAtlasPopupOpaqueAt(content.sliderKnob, knob);
    }
    if (!content.vDrag) {
        const IPoint track = q - content.vSliderPos.ToIPoint();
        const IPoint knob = track - content.vSliderKnobShift.ToIPoint() - IPoint(0, int(content.vSliderValue));
        content.vDrag = FishAtlasPopupOpaqueAt(content.vSliderBackground, track) ||
                        FishAtlasPopupOpaqueAt(content.sliderKnob, knob);
    }
    // True for any point while the popup is active, even when nothing was hit.
    return true;
}

void FishAtlasPopupWidget::MouseUp(const IPoint& point)
{
    PopupGroupWidget::MouseUp(point);
    if (!isActive)
        return;
    // A release ends every drag, wherever the mouse is by then.
    content.rotateDrag = false;
    content.hDrag = false;
    content.vDrag = false;
    // Sent even while the page is shown, so that no row button keeps its pressed flag.
    for (const auto& button : rowButtons)
        button->MouseUp(point);
    if (!content.pageShown)
        return;
    const IPoint q = PagePoint(point);
    for (UsualButton* button : {content.backButton.get(), content.clearRotateButton.get(), content.leftButton.get(),
                                content.rightButton.get()})
        if (button)
            button->MouseUp(q);
}

void FishAtlasPopupWidget::MouseMove(const IPoint& point)
{
    PopupGroupWidget::MouseMove(point);
    if (!isActive)
        return;
    if (!content.pageShown)
        for (const auto& button : rowButtons)
            button->MouseMove(point);
    const IPoint q = PagePoint(point);
    for (UsualButton* button : FishAtlasPopupPressOrder(content))
        if (button)
            button->MouseMove(q);
    // The first move has no earlier point to compare with; starting from the mouse's present
    // position avoids a jump measured from the default one.
    if (!lastMouseTaken) {
        lastMouse = Core::inputSystem.GetMousePos();
        lastMouseTaken = true;
    }
    if (content.rotateDrag) {
        // Dragging the fish moves both sliders by the distance since the last move: at 190 of 200,
        // a move of 25 to the right stops at 200.
        content.hSliderValue = std::clamp(content.hSliderValue + float(point.x - lastMouse.x), 0.0f,
                                          std::max(content.hSliderWidth, 0.0f));
        content.vSliderValue = std::clamp(content.vSliderValue + float(point.y - lastMouse.y), 0.0f,
                                          std::max(content.vSliderHeight, 0.0f));
    }
    // Kept up to date without a drag too, so that a drag starts from the latest point.
    lastMouse = point;
}
