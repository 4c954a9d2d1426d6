#pragma once

#include "editors/EditorListPopupWidget.h"

#include <memory>
#include <string>
#include <vector>

namespace Render {
class Animation;
}

// The level editor's chip set popup on "ChooseChipSetPopupLayer": the chip
// sets of the game's table in columns of 7, a palette of the 16 chips at the
// bottom to drag onto a set's chip (or onto the free place after the last
// set, which adds a set of five such chips), "ACCEPT" (writes the table and
// answers "Ok" with the int "chipSetId") and "CANCEL" (reloads the table's
// file, dropping the edits). A click on a set selects it without answering.
class ChooseChipSetPopupWidget : public EditorListPopupWidget {
public:
    static constexpr const char* kLayerName = "ChooseChipSetPopupLayer";

    struct PaletteSlot {
        int chip = 0;
        int x = 0;
        int y = 0;
    };

    ChooseChipSetPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void Draw() override;
    void OpenPopup(const Message& message) override;

    int currentChipSetId = 0;
    int hoveredChipSetId = -1;
    std::vector<std::shared_ptr<Render::Animation>> chipAnimations;
    std::vector<PaletteSlot> paletteSlots;
    int draggedSlot = -1;
    int paletteSize = 16;
    int rowHeight = 0;

protected:
    int EntryCount() const override;

private:
    // The id of the n-th chip set in ascending id, -1 past the last.
    static int ChipSetIdAt(int n);
    bool InCancelZone(const IPoint& point) const;
    bool InAcceptZone(const IPoint& point) const;
    // Drops the dragged chip on a chip of a shown set or on the free place.
    void DropChip(const IPoint& point, int chip);
    void DrawChip(int chip, const IPoint& at) const;
};
