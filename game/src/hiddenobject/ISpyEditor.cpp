#include "hiddenobject/ISpyEditor.h"

#include "core/math/Color.h"
#include "core/math/IRect.h"
#include "core/math/MathFunctions.h"
#include "core/messages/Message.h"
#include "gui/InputSystemImpl.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpySprite.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "sprites/DisplayObject2D.h"

#include <algorithm>
#include <iterator>

namespace {

// The frame of a selected item, and of a selected plain sprite.
const Color kISpyEditorItemFrame = Color::FromRGBA(0, 128, 255, 225);
const Color kISpyEditorSpriteFrame = Color::FromRGBA(255, 128, 0, 225);
constexpr int kISpyEditorShiftKey = 16;  // the Windows virtual-key codes
constexpr int kISpyEditorArrowRepeat = 15;

struct ISpyEditorArrow {
    int key;
    FPoint step;
};
// In the order they are asked: Left, Right, Up, Down (y grows upwards).
const ISpyEditorArrow kISpyEditorArrowSteps[] = {
    {37, FPoint(-1, 0)}, {39, FPoint(1, 0)}, {38, FPoint(0, 1)}, {40, FPoint(0, -1)}};

}  // namespace

void ISpyEditor::SelectItem(std::shared_ptr<ISpyItem> selected)
{
    ClearSprite();
    item = std::move(selected);
    hasSelection = true;
    isItem = true;
}

void ISpyEditor::SelectSprite(std::shared_ptr<ISpySprite> selected)
{
    ClearItem();
    sprite = std::move(selected);
    hasSelection = true;
    isItem = false;
}

void ISpyEditor::ClearItem()
{
    item.reset();
    hasSelection = false;
}

void ISpyEditor::ClearSprite()
{
    sprite.reset();
    hasSelection = false;
}

std::shared_ptr<ISpySprite> ISpyEditor::GetShown() const
{
    if (!hasSelection)
        return nullptr;
    if (isItem)
        return item;
    return sprite;
}

void ISpyEditor::Draw() const
{
    const std::shared_ptr<ISpySprite> shown = GetShown();
    if (!on || !shown || !shown->display)
        return;
    const FRect bounds = shown->display->GetBounds();
    const int width = math::Round(bounds.xEnd - bounds.xStart), height = math::Round(bounds.yEnd - bounds.yStart);
    const FPoint position = shown->display->position;
    // An item's picture is centred on its position, also when an effect's
    // tree of sprites (a swinging item's) draws it; a plain sprite's frame
    // starts at its picture's corner.
    const FPoint corner = isItem ? FPoint(float(math::Round(position.x) - width / 2),
                                          float(math::Round(position.y) - height / 2))
                                 : shown->display->GetWorldOrigin() + FPoint(bounds.xStart, bounds.yStart);
    const IRect frame(int(corner.x), int(corner.y), width, height);
    Render::device->SetTexturing(false);
    Color colour = isItem ? kISpyEditorItemFrame : kISpyEditorSpriteFrame;
    Render::PushColor(colour);
    Render::DrawRectFrame(frame);
    Render::PopColor();
    colour.alpha = 128;
    Render::PushColor(colour);
    Render::DrawRectFrame(IRect(frame.x - 1, frame.y - 1, frame.width + 2, frame.height + 2));
    for (const FPoint& arm : {FPoint(3, 3), FPoint(-3, 3), FPoint(-3, -3), FPoint(3, -3)})
        Render::DrawLine(position, position + arm);
    Render::PopColor();
    Render::device->SetTexturing(true);
}

bool ISpyEditor::GrabShown(const IPoint& point)
{
    const std::shared_ptr<ISpySprite> shown = GetShown();
    dragging = false;
    grabbed.clear();
    if (!on || !shown || !shown->display || !shown->MouseDown(point))
        return false;
    const FPoint mouse(point);
    grabbed.emplace_back(shown, FPoint(math::Round(shown->display->position.x), math::Round(shown->display->position.y)) -
                                    mouse);
    for (const auto* tied : {shown->GetShadows(), shown->GetOverlays()})
        if (tied)
            for (const auto& sprite : *tied)
                if (sprite->display)
                    grabbed.emplace_back(sprite, sprite->display->position - mouse);
    dragging = true;
    return true;
}

void ISpyEditor::MouseMove(const IPoint& point)
{
    const std::shared_ptr<ISpySprite> shown = GetShown();
    if (!on || !shown || !shown->display || !Core::inputSystem.IsRightButtonDown()) {
        dragging = false;
        return;
    }
    // A drag starts over the object; once started it follows the mouse
    // however quickly it moves.
    if (!dragging || grabbed.empty() || grabbed.front().first != shown) {
        GrabShown(point);
        return;
    }
    for (const auto& [sprite, offset] : grabbed)
        if (sprite->display)
            sprite->display->position = FPoint(point) + offset;
    TellShownPosition(*shown);
}

void ISpyEditor::MoveShown(ISpySprite& shown, const FPoint& step) const
{
    shown.display->position = shown.display->position + step;
    for (const auto* tied : {shown.GetShadows(), shown.GetOverlays()}) {
        if (!tied)
            continue;
        for (const auto& sprite : *tied)
            if (sprite->display)
                sprite->display->position = sprite->display->position + step;
    }
    TellShownPosition(shown);
}

// The moved object's element holds where it is shown, whichever object the
// edit window shows: a save writes it there.
void ISpyEditor::TellShownPosition(ISpySprite& shown) const
{
    shown.WritePositionToXml();
    Message moved("RefreshEditWindowPos");
    moved.getVariables().setFPoint("pos", shown.display->position);
    SendToISpyWidget(moved);
}

void ISpyEditor::UpdateArrows(float)
{
    const std::shared_ptr<ISpySprite> shown = GetShown();
    if (!on || !arrowsEnabled || !shown || !shown->display)
        return;
    if (repeat == 0 || Core::inputSystem.IsKeyDown(kISpyEditorShiftKey)) {
        const auto held = std::find_if(std::begin(kISpyEditorArrowSteps), std::end(kISpyEditorArrowSteps),
                                       [](const auto& arrow) { return Core::inputSystem.IsKeyDown(arrow.key); });
        if (held == std::end(kISpyEditorArrowSteps)) {
            repeat = 0;
            return;
        }
        MoveShown(*shown, held->step);
        repeat = kISpyEditorArrowRepeat;
    }
    if (repeat > 0)
        --repeat;
}
