#include "hiddenobject/ISpyEditor.h"

#include "core/math/Color.h"
#include "core/math/FRect.h"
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

// The pictures of the node and of every node below it, each at its world
// origin (where the display list draws it and the hit tests find it),
// joined into `area`; `found` tells whether any picture was met yet.
void JoinPictures(const DisplayObject2D& node, FRect& area, bool& found)
{
    const IRect local = node.GetLocalRect();
    if (local.width > 0 && local.height > 0) {
        const FPoint corner = node.GetWorldOrigin() + FPoint(float(local.x), float(local.y));
        const FRect picture(corner.x, corner.x + float(local.width), corner.y, corner.y + float(local.height));
        area = found ? FRect(std::min(area.xStart, picture.xStart), std::max(area.xEnd, picture.xEnd),
                             std::min(area.yStart, picture.yStart), std::max(area.yEnd, picture.yEnd))
                     : picture;
        found = true;
    }
    for (const auto& child : node.children)
        JoinPictures(*child, area, found);
}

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
    // The frame lies round the pictures as they are drawn, whatever tree of
    // sprites the object is: an item's container holds its picture up and
    // right of the item's position, a swinging item's tree hangs it about
    // its pivot, a plain sprite's picture starts at its corner.
    const FPoint position = shown->display->position;
    FRect area(position.x, position.x, position.y, position.y);
    bool found = false;
    JoinPictures(*shown->display, area, found);
    const int left = math::Round(area.xStart), bottom = math::Round(area.yStart);
    const IRect frame(left, bottom, math::Round(area.xEnd) - left, math::Round(area.yEnd) - bottom);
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
