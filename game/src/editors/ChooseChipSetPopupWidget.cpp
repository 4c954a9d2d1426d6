/*
 * Edits the game's chip sets by dragging chips from a palette, and answers with the selected set.
 * OpenPopup lays out the palette and fetches the animations; a press on a palette chip sets
 * draggedSlot, Draw shows that chip at the pointer, and the release hands it to DropChip. Drops
 * change the table in gameInfo at once, which is why ACCEPT has only to save it while CANCEL has
 * to load it again. currentChipSetId is the selected set, and hoveredChipSetId the one under the
 * pointer.
 */
#include "editors/ChooseChipSetPopupWidget.h"

#include "core/Log.h"
#include "core/math/IRect.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/RenderDeviceInterface.h"
#include "render/anim/Animation.h"
#include "render/text/Font.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "widgets/MessageVariables.h"

#include <iterator>

namespace {

// Chips are drawn 38 pixels wide, 40 apart; the field's chip pictures are 58.
constexpr int kPaletteChipSquare = 38;
constexpr int kPaletteChipStep = 40;
constexpr float kPaletteChipScale = 38.0f / 58.0f;
// The buttons take the band's right 100 pixels; a set's column needs 10.
constexpr int kChipSetButtonWidth = 100;
constexpr int kChipSetColumnMargin = 10;

bool PaletteChipSquareContains(int x, int y, const IPoint& point)
{
    return IRect(x, y, kPaletteChipSquare, kPaletteChipSquare).Contains(point);
}

}  // namespace

ChooseChipSetPopupWidget::ChooseChipSetPopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : EditorListPopupWidget(name_, element, kLayerName, 256, 7)
{
}

GUI::Widget* ChooseChipSetPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new ChooseChipSetPopupWidget(Xml::TiReadString(&element, "name"), element);
}

int ChooseChipSetPopupWidget::EntryCount() const
{
    return int(gameInfo.GetChipSets().size());
}

int ChooseChipSetPopupWidget::ChipSetIdAt(int n)
{
    const auto& sets = gameInfo.GetChipSets();
    // A point can fall on the free place or beyond it, which gives -1. Position and id are
    // different things: with the ids 1, 4 and 7, position 1 yields 4.
    if (n < 0 || n >= int(sets.size()))
        return -1;
    return std::next(sets.begin(), n)->first;
}

void ChooseChipSetPopupWidget::OpenPopup(const Message& message)
{
    PopupGroupWidget::OpenPopup(message);
    if (!isActive)
        return;
    if (!TryGetInt(message.getVariables(), "currentChipSetId", currentChipSetId))
        Core::LogError("Chip set popup: the request " + message.ToString() + " has no int \"currentChipSetId\"");
    firstColumn = 0;
    // The zone tests, the hover and the drop use this copy, so it has to be set before the open
    // popup gets its first mouse event.
    rowHeight = RowHeight();
    paletteSlots.clear();
    chipAnimations.clear();
    // Chips that fit to the left of the buttons go in the upper row. On a screen 1024 wide this is
    // (1024 - 100) / 40 - 1 = 22, so all 16 fit; at 500 it is 9, and chip 10 starts the lower row
    // at x 0.
    const int lastInUpperRow = (ScreenSize().x - kChipSetButtonWidth) / kPaletteChipStep - 1;
    for (int i = 0; i < paletteSize; ++i) {
        const std::string id = "ChipAnimation" + std::to_string(i);
        if (Core::resourceManager.HasAnimation(id)) {
            chipAnimations.push_back(Core::resourceManager.GetAnimation(id));
        } else {
            Core::LogError("Chip set popup: no animation \"" + id + "\"; its chip is not drawn");
            // The null holds the chip's place, so that chipAnimations can still be indexed by chip
            // number; DrawChip skips it.
            chipAnimations.push_back(nullptr);
        }
        if (i <= lastInUpperRow)
            paletteSlots.push_back({i, kPaletteChipStep * i, kPaletteChipStep});
        else
            paletteSlots.push_back({i, kPaletteChipStep * (i - lastInUpperRow - 1), 0});
    }
}

bool ChooseChipSetPopupWidget::InCancelZone(const IPoint& point) const
{
    // The band is split at rowHeight / 2 without overlap: with a rowHeight of 61 the split is 30,
    // so y 29 is CANCEL and y 30 ACCEPT.
    return point.y < rowHeight / 2 && point.x > ScreenSize().x - kChipSetButtonWidth;
}

bool ChooseChipSetPopupWidget::InAcceptZone(const IPoint& point) const
{
    return point.y >= rowHeight / 2 && point.y < rowHeight && point.x > ScreenSize().x - kChipSetButtonWidth;
}

void ChooseChipSetPopupWidget::MouseMove(const IPoint& point)
{
    PopupGroupWidget::MouseMove(point);
    hoveredChipSetId = point.y >= rowHeight ? ChipSetIdAt(EntryIndexAt(point)) : -1;
}

bool ChooseChipSetPopupWidget::MouseDown(const IPoint& point)
{
    PopupGroupWidget::MouseDown(point);
    if (!isActive)
        return false;
    if (InCancelZone(point)) {
        // Comes before the answer, so the receiver already finds the table reloaded.
        gameInfo.LoadChipSets();
        SendAnswer("Cancle", Message());
        return true;
    }
    if (InAcceptZone(point)) {
        gameInfo.SaveChipSets();
        Message chosen;
        chosen.getVariables().setInt("chipSetId", currentChipSetId);
        SendAnswer("Ok", chosen);
        return true;
    }
    if (point.y < rowHeight) {
        for (std::size_t slot = 0; slot < paletteSlots.size(); ++slot)
            if (PaletteChipSquareContains(paletteSlots[slot].x, paletteSlots[slot].y, point)) {
                // This is an index into paletteSlots, not a chip number; MouseUp and Draw look the
                // chip up through it.
                draggedSlot = int(slot);
                return true;
            }
    }
    // A press on an empty part of the band also gets here; MouseMove then sets the hover to -1 and
    // the selection stays as it was.
    MouseMove(point);
    if (hoveredChipSetId != -1)
        currentChipSetId = hoveredChipSetId;
    return false;
}

void ChooseChipSetPopupWidget::MouseUp(const IPoint& point)
{
    PopupGroupWidget::MouseUp(point);
    if (draggedSlot >= 0 && draggedSlot < int(paletteSlots.size()))
        DropChip(point, paletteSlots[std::size_t(draggedSlot)].chip);
    // Cleared whether or not the drop hit anything; otherwise the chip would keep following the
    // pointer and be dropped again at the next release.
    draggedSlot = -1;
}

void ChooseChipSetPopupWidget::DropChip(const IPoint& point, int chip)
{
    const int width = ScreenSize().x;
    int index = 0;
    for (const auto& [id, chips] : gameInfo.GetChipSets()) {
        // The index moves on before the skip below, hence the index - 1 there, so sets that are
        // not shown are counted as well.
        const IPoint at = EntryPosition(index++);
        if (!IsEntryShown(index - 1) || at.x + kChipSetColumnMargin > width)
            continue;
        for (int k = 0; k < int(chips.size()); ++k)
            if (PaletteChipSquareContains(at.x + kPaletteChipStep * k, at.y, point)) {
                gameInfo.SetChip(id, k, chip);
                // One drop changes at most one chip, and the walk over the table ends as soon as
                // the table has been changed.
                return;
            }
    }
    // The loop leaves index at the number of sets: with sets at 0 to 2 it is 3, the first unused
    // place. The new set is added out here, so the table does not grow while it is being walked.
    const IPoint freePlace = EntryPosition(index);
    if (IsEntryShown(index) && freePlace.x + kChipSetColumnMargin <= width &&
        IRect(freePlace.x, freePlace.y, columnWidth, rowHeight).Contains(point))
        gameInfo.AddChipSet(chip);
}

void ChooseChipSetPopupWidget::DrawChip(int chip, const IPoint& at) const
{
    // Chip numbers come from the table as well as from the palette, so the range is checked; a
    // null entry is an animation that was not found.
    if (chip < 0 || chip >= int(chipAnimations.size()) || !chipAnimations[std::size_t(chip)])
        return;
    Render::Animation& animation = *chipAnimations[std::size_t(chip)];
    animation.Bind(0, 0);
    Render::device->PushMatrix();
    // Translating before scaling keeps the position in screen pixels, so that only the picture
    // shrinks.
    Render::device->Translate(math::Vector3(float(at.x), float(at.y), 0.0f));
    Render::device->ScaleUniform(kPaletteChipScale);
    animation.Draw();
    Render::device->PopMatrix();
}

void ChooseChipSetPopupWidget::Draw()
{
    const IPoint size = ScreenSize();
    DrawBackdrop();
    for (const PaletteSlot& slot : paletteSlots)
        DrawChip(slot.chip, IPoint(slot.x, slot.y));
    int index = 0;
    for (const auto& [id, chips] : gameInfo.GetChipSets()) {
        const IPoint at = EntryPosition(index);
        // The index advances for skipped sets too, which keeps it in step with the table.
        if (!IsEntryShown(index++) || at.x + kChipSetColumnMargin > size.x)
            continue;
        for (int k = 0; k < int(chips.size()); ++k)
            DrawChip(chips[std::size_t(k)], IPoint(at.x + kPaletteChipStep * k, at.y));
        const bool current = id == currentChipSetId;
        // The hover colour wins over the green of the current set, which can still be told by its
        // "(CURRENT)" suffix.
        const Color colour =
            id == hoveredChipSetId ? Highlighted() : current ? Color::FromRGB(0, 255, 0) : Plain();
        PrintText(IPoint(at.x + 128, at.y + 40), "Id = " + std::to_string(id) + (current ? " (CURRENT)" : ""),
                  Render::AlignCenter, colour);
    }
    const IPoint pointer = Core::inputSystem.GetMousePos();
    PrintText(IPoint(size.x - 50, 0), "CANCEL", Render::AlignCenter, InCancelZone(pointer) ? Highlighted() : Plain());
    PrintText(IPoint(size.x - 50, rowHeight / 2), "ACCEPT", Render::AlignCenter,
              InAcceptZone(pointer) ? Highlighted() : Plain());
    DrawGrid();
    // Drawn last, so that the dragged chip lies on top; 19 is half of its 38 pixel square, which
    // centres it on the pointer.
    if (draggedSlot >= 0 && draggedSlot < int(paletteSlots.size()))
        DrawChip(paletteSlots[std::size_t(draggedSlot)].chip, pointer - IPoint(19, 19));
}
