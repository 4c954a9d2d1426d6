// The field's scene drawing, in play and in the editor.
#include "hiddenobject/ISpyField.h"

#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpyEditorCells.h"
#include "hiddenobject/ISpyEditorWindows.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyMissClick.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"

#include <cmath>

namespace {

// The first three fish anchors bring in the fish layers 3, 2 and 1.
constexpr int kFarthestFishLayer = 3;

}  // namespace

// Draws back to front: the objects with the fish layers slipped in between them, then fish layer
// 0, the darkness, the items and the miss-click effects. Shells are skipped here and left to
// DrawShells; the result is true when at least one shell is in a state other than ToFind and Gone.
bool ISpyField::DrawScene()
{
    // Counts down by reference through DrawFishBefore. With only two anchors among the objects,
    // layers 3 and 2 are drawn, layer 1 is not, and layer 0 still follows below.
    int fishLayer = kFarthestFishLayer;
    if (editor->on) {
        DrawEditedScene(fishLayer);
    } else {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            DrawFishBefore(*objects[i], fishLayer);
            objects[i]->Draw(false);
        }
    }
    DrawFishLayer(0);
    DrawDarkness();
    bool shellFlying = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]->IsShell())
            items[i]->Draw(true);
        else if (items[i]->state != ISpyItem::ToFind && items[i]->state != ISpyItem::Gone)
            shellFlying = true;
    }
    for (const auto& missClick : missClicks)
        missClick->effects.Draw();
    return shellFlying;
}

void ISpyField::DrawFishBefore(const ISpySprite& object, int& fishLayer)
{
    // The layer is drawn with the value before the decrement, so it lies beneath its anchor. Once
    // the count reaches 0, further anchors bring in nothing.
    if (fishLayer > 0 && object.isFishAnchor)
        DrawFishLayer(fishLayer--);
}

void ISpyField::DrawEditedScene(int& fishLayer)
{
    // With no valid selection the index falls back to 0: the loop below the selection runs zero
    // times and the loop above it starts at 0, covering all objects.
    const bool selected = selectedObject >= 0 && std::size_t(selectedObject) < objects.size();
    const std::size_t selectedIndex = selected ? std::size_t(selectedObject) : 0;
    if (showObjectsBelow) {
        for (std::size_t i = 0; i < selectedIndex; ++i) {
            DrawFishBefore(*objects[i], fishLayer);
            objects[i]->Draw(false);
        }
    }
    // The selection pulses; highlighted, it is drawn once more, additive.
    const float pulse = 0.5f + 0.5f * std::fabs(std::sin(2.0f * sceneClock));
    // The pulse stays between 0.5 and 1; at sceneClock 0 it is 0.5.
    Render::PushAlpha(pulse);
    if (selected) {
        ISpySprite& shown = *objects[selectedIndex];
        shown.Draw(false);
        if (ISpyEditorSettings::highlightSelected) {
            Render::device->SetBlendMode(2);
            Render::PushAlpha(pulse);
            DrawFishBefore(shown, fishLayer);
            shown.Draw(false);
            Render::PopAlpha();
            Render::device->SetBlendMode(0);
        }
    }
    Render::PopAlpha();
    if (showObjectsAbove) {
        // Fish anchors, invisible in play, show only with the effect centres.
        for (std::size_t i = selected ? selectedIndex + 1 : 0; i < objects.size(); ++i) {
            // Called even when the anchor itself is then skipped, so hiding anchors does not
            // change which fish layers appear.
            DrawFishBefore(*objects[i], fishLayer);
            if (!objects[i]->isFishAnchor || ISpyEditorSettings::showEffectCenter)
                objects[i]->Draw(false);
        }
    }
    // Drawn after the alpha is popped and after the objects above, so the mark neither pulses nor
    // is covered by them.
    if (selected && ISpyEditorSettings::showEffectCenter)
        objects[selectedIndex]->DrawEditPoint();
}

void ISpyField::DrawShells()
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->IsShell())
            items[i]->Draw(true);
}

void ISpyField::DrawEditorOverlays()
{
    editor->Draw();
    if (!editor->on)
        return;
    for (const auto& cell : topCells)
        cell->Draw();
    levelSelectList->Draw();
    if (selectedObject != -1) {
        for (const auto& cell : otherCells)
            cell->Draw();
    }
    if (selectedObject != -1 && ISpyEditorSettings::showGeneralWindow) {
        objectSelector->Draw();
        // SelectedWindow may give null, in which case only the selector shows.
        if (FieldObjectWindow* window = SelectedWindow())
            window->Draw();
    }
    questionBox->Draw();
}
