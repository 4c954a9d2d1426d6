#pragma once

#include "tank/DesignInventory.h"
#include "widgets/Panel.h"

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <map>
#include <memory>
#include <string>

class BeautyMover;
class SmoothInsertableList;
class UsualButton;

namespace Render {
class Texture;
}

// The panel of the tank screen's "Design" state: the decorations the player
// owns but has not placed (the active player's inventory, itemInfosBuffer),
// as a scrolling strip of stacks, one stack per run of equal names, each
// shown by its first DecorationBookmarkElement with an "x2", "x3"... label.
// The player drags a decoration out of the strip into the tank (it leaves
// over the panel's top edge; below the screen's bottom edge it stays), or a
// tank decoration onto the strip, where it joins the stack of its name or
// opens a gap of its own. Putting away a tank decoration that would lower
// the tank's fish capacity asks ("InitQuestion", "QuestionSellBeauty_invent");
// the answer comes back as ("InsertSavedItem", "Yes" or another data), and a
// refusal sends the decoration back where it stood. Inventory records and
// the elements' decorations are linked by the decorations' unique ids (the
// records' runtimeId). The close button ("closeDesignMode") stores how many
// records were taken out ("numOfTakeItem") and put in ("numOfGetItem")
// since design mode opened.
//
// The panel's element: "decorationsNubmerTextId" (the count labels' font)
// and the children "top", "bottom", "caption" (each "textureId", "x", "y";
// the caption's point is its centre), "closeButton" ("x", "y",
// "textureIdBase"), "scrollingObjectMaxSize" (an element's box, "x", "y")
// and "list" (a SmoothInsertableList). Without one of them the panel is
// logged and stays inert.
class DesignPanel : public Panel, public DesignInventory {
public:
    class DecorationBookmarkElement;

    static constexpr int kAchievementLargestInventory = 21;

    explicit DesignPanel(int id);
    ~DesignPanel() override;

    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void Update(float dt) override;
    bool HitTest(const IPoint& point) override;
    void MouseWheel(int steps) override;
    void AcceptMessage(const Message& message) override;
    int GetCursorState(const IPoint& point) override;

    void AddDecorationFromTank(const std::shared_ptr<BeautyMover>& decoration) override;
    std::shared_ptr<BeautyMover> TakeDecorationForTank() override;

    // The strip made anew from the inventory, one element per record whose
    // name the decorations file describes (others are logged and skipped).
    void RebuildFromInventory();

    bool IsInert() const { return !list; }
    SmoothInsertableList* GetList() const { return list.get(); }
    const std::shared_ptr<DecorationBookmarkElement>& GetDraggedElement() const { return draggedElement; }
    const std::shared_ptr<DecorationBookmarkElement>& GetPendingElement() const { return pendingElement; }
    const FPoint& GetGrabOffset() const { return grabOffset; }
    // The first element of the stack at index i of the strip; null for a gap.
    DecorationBookmarkElement* GetStackHead(int i) const;

private:
    bool ReadChildren(const rapidxml::xml_node<char>* element);
    bool Hiding() const { return GetState() == kDisappearing || GetState() == kGoingBack; }
    FPoint PanelPlace() const { return FPoint(float(position.x), float(position.y)); }
    void PickUp(const std::shared_ptr<DecorationBookmarkElement>& element, const IPoint& point);
    void Drop(const IPoint& point);
    bool DropLowersCapacity(const BeautyMover& decoration) const;
    void PutRecordAway(BeautyMover& decoration);
    void SendToTank(const std::shared_ptr<DecorationBookmarkElement>& element);
    void AnswerQuestion(const std::string& answer);
    void AddFreeItem(const Message& message);
    void OpenDesignMode();
    void CloseDesignMode();
    void DrawStacks();
    void DrawDraggedDecoration();

    std::map<std::string, int> countsAtOpen;
    bool tutorialPending = false;
    Render::Texture* topTexture = nullptr;
    FPoint topPosition;
    Render::Texture* bottomTexture = nullptr;
    FPoint bottomPosition;
    Render::Texture* captionTexture = nullptr;
    FPoint captionCorner;
    IPoint elementBoxSize;
    std::string countFont;
    bool mirrorMismatch = false;
    bool draggedFromTank = false;  // the dragged decoration stood in the tank
    std::shared_ptr<UsualButton> closeButton;
    std::shared_ptr<SmoothInsertableList> list;  // null: the panel is inert
    std::shared_ptr<DecorationBookmarkElement> pendingElement;
    std::shared_ptr<DecorationBookmarkElement> draggedElement;
    FPoint grabOffset;  // the dragged decoration's point under the cursor, in its own pixels
};
