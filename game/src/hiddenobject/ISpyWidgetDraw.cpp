// The screen's drawing and the bottom panel's slide.
#include "hiddenobject/ISpyWidget.h"

#include "core/math/Easing.h"
#include "core/math/Vector3.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyHintButton.h"
#include "hiddenobject/ISpyMoneyPanel.h"
#include "hiddenobject/ISpyTimer.h"
#include "statistics/ISpyStatistics.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/AchievementPopups.h"
#include "widgets/Panel.h"

namespace {

// A full slide takes about 0.71 seconds (1 / 1.4) in either direction.
constexpr float kSlideSpeed = 1.4f;  // progress per second
// The mouse heights between which the locked field shows its cursor.
constexpr int kLockCursorBottom = 71, kLockCursorTop = 717;

}  // namespace

ISpyWidget::PanelManager::PanelManager(const Xml::TiXmlElement* element, bool fromBelow) : fromBelow(fromBelow)
{
    // Without an element the place stays (0, 0) and there is no texture, but the splines are still
    // built, so the slide runs and ends as usual.
    if (element) {
        const char* textureId = element->Attribute("texture");
        texture = textureId ? Core::resourceManager.GetTexture(textureId) : nullptr;
        element->QueryFloatAttribute("x", &placeX);
        element->QueryFloatAttribute("y", &placeY);
    }
    if (texture)
        size = FPoint(float(texture->GetImageRect().width), float(texture->GetImageRect().height));
    const float side = fromBelow ? 1.0f : -1.0f;
    // The slide starts 150 away from the place and is 12 away at 0.6, on the same side. From below
    // with placeY 600 the keys are 750, 612 and 600, while the scale swells past its final size to
    // 1.1 and settles at 1.
    ySpline.AddKey(0.0f, placeY + side * 150.0f);
    ySpline.AddKey(0.6f, placeY + side * 12.0f);
    ySpline.AddKey(1.0f, placeY);
    scaleSpline.AddKey(0.0f, 0.8f);
    scaleSpline.AddKey(0.6f, 1.1f);
    scaleSpline.AddKey(1.0f, 1.0f);
    // The tangents are calculated once all keys are in, since they depend on the neighbouring
    // keys.
    ySpline.CalculateTangents(false);
    scaleSpline.CalculateTangents(false);
    x = placeX;
    y = placeY;
}

void ISpyWidget::PanelManager::Evaluate()
{
    // The splines are read at the eased value, so their key at 0.6 is a point of the eased motion
    // and not 60 % of the elapsed time.
    const float t = ease(progress, 0.2f, 0.8f);
    x = placeX;
    y = ySpline.GetValue(t);
    scale = scaleSpline.GetValue(t);
}

bool ISpyWidget::PanelManager::StepShow(float seconds)
{
    progress += seconds * kSlideSpeed;
    Evaluate();
    if (progress < 1.0f)
        return false;
    state = Shown;
    return true;
}

bool ISpyWidget::PanelManager::StepHide(float seconds)
{
    // Hiding runs the same curves backwards from the current progress, so a panel told to hide
    // halfway through its slide-in turns round there without a jump.
    progress -= seconds * kSlideSpeed;
    Evaluate();
    if (progress > 0.0f)
        return false;
    state = Hidden;
    return true;
}

void ISpyWidget::PanelManager::Restart()
{
    // The position and scale keep their last values until the next StepShow evaluates them.
    progress = 0.0f;
    state = Appearing;
}

void ISpyWidget::PanelManager::PushFrame() const
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // Moving to the centre, scaling and moving back makes the picture swell about its centre. A
    // 200 by 100 picture at scale 1.1 has its corner 10 further left and 5 further up than at
    // scale 1.
    device.Translate(math::Vector3(x + size.x / 2.0f, y + size.y / 2.0f, 0.0f));
    device.Scale(scale, scale, 1.0f);
    device.Translate(math::Vector3(-size.x / 2.0f, -size.y / 2.0f, 0.0f));
}

void ISpyWidget::PanelManager::Draw() const
{
    // Returns before the push, so the push and pop below stay paired.
    if (!texture)
        return;
    PushFrame();
    texture->Draw(IPoint(0, 0));
    Render::device->PopMatrix();
}

void ISpyWidget::SetStringsTransform(int tx, int ty)
{
    bottomPanel->PushFrame();
    // The shift is made inside the frame and so scales with the panel: a ty of 20 moves by 40 at
    // scale 1 and by 44 at scale 1.1.
    Render::device->Translate(math::Vector3(float(tx), float(60 - ty), 0.0f));
}

void ISpyWidget::Draw()
{
    std::shared_ptr<ISpyField> drawn = field;
    // While a found shell flies to its panel, the floating texts go over the
    // panels with it.
    const bool shellFlying = drawn->DrawScene();
    if (!shellFlying)
        drawn->DrawFloatingTexts();
    DrawPanels();
    drawn->DrawShells();
    if (shellFlying)
        drawn->DrawFloatingTexts();
    // The picture goes first because the list, timer and hint button are drawn over it.
    DrawBottomPanel();
    DrawItemList();
    DrawTimer();
    DrawHintButton();
    drawn->DrawEditorOverlays();
    drawn->DrawStartPopup();
    if (statistics)
        statistics->Draw();
    // Coming after the statistics screen, the popups and the click mark stay visible on top of it.
    achievementPopups.Draw();
    DrawClickDisallowed();
}

// Every panel but the money panel, then the money panel's two passes.
void ISpyWidget::DrawPanels()
{
    // The money panel is also in this list; without the name test it would be drawn twice.
    for (const auto& panel : panels)
        if (panel->GetName() != "ISpyMoneyPanel")
            panel->Draw(IPoint(0, 0), 1.0f);
    if (moneyPanel) {
        moneyPanel->DrawBackground();
        moneyPanel->DrawForeground();
    }
}

// What to find, by kind: the silhouette strip, the diver's names and
// bubbles, the gold-rush counter (in the bottom panel's frame) or the list.
void ISpyWidget::DrawItemList()
{
    if (field->IsEditorOn())
        return;
    // A diver level is drawn in two parts: its names here, outside the bottom panel's frame, and
    // its bubbles inside that frame below.
    if (levelKind == ISpyLevelKind::Diver)
        field->DrawDiverList();
    if (levelKind != ISpyLevelKind::GoldRush && levelKind != ISpyLevelKind::Silhouette &&
        levelKind != ISpyLevelKind::Diver) {
        field->DrawItemList();
        return;
    }
    bottomPanel->PushFrame();
    if (levelKind == ISpyLevelKind::Silhouette)
        field->DrawSilhouettes();
    else if (levelKind == ISpyLevelKind::Diver)
        field->DrawDiverBubbles();
    else
        field->DrawGoldRush();
    Render::device->PopMatrix();
}

void ISpyWidget::DrawTimer()
{
    if (field->IsEditorOn())
        return;
    // The frame follows the panel's current position and scale, so the timer slides and swells
    // with the picture.
    bottomPanel->PushFrame();
    timer->Draw();
    Render::device->PopMatrix();
}

void ISpyWidget::DrawHintButton()
{
    bottomPanel->PushFrame();
    field->hintButton->Draw();
    Render::device->PopMatrix();
}

void ISpyWidget::DrawBottomPanel()
{
    // During a slide the picture needs the moving frame; once shown it is drawn straight at its
    // place, cut to whole pixels. A hidden panel draws nothing.
    if (bottomPanel->state == PanelManager::Appearing || bottomPanel->state == PanelManager::Disappearing)
        bottomPanel->Draw();
    else if (bottomPanel->state == PanelManager::Shown && bottomPanel->texture)
        bottomPanel->texture->Draw(IPoint(int(bottomPanel->placeX), int(bottomPanel->placeY)));
}

void ISpyWidget::DrawClickDisallowed()
{
    if (!field->IsMissLocked() || !clickDisallowedTexture)
        return;
    // Both limits are inside the range: the mark shows at heights 71 and 717, but not at 70 or
    // 718.
    if (mousePosition.y < kLockCursorBottom || mousePosition.y > kLockCursorTop)
        return;
    const IRect picture = clickDisallowedTexture->GetImageRect();
    // Centres the picture on the mouse: a 64 by 64 picture with the mouse at (300, 200) is drawn
    // from (268, 168).
    clickDisallowedTexture->Draw(IPoint(mousePosition.x - picture.width / 2, mousePosition.y - picture.height / 2));
}
