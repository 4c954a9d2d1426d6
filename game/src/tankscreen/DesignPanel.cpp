/*
 * Shows the player's stored decorations as stacks and moves them between inventory and tank by
 * dragging. The player's itemInfosBuffer is the lasting record and the list of bookmark elements
 * is its picture; runtimeId links a record to its decoration. A drag starts in PickUp or
 * AddDecorationFromTank and ends in Drop or by leaving the panel. A decoration going to the tank
 * waits in pendingElement until TakeDecorationForTank collects it, so that pointer must be set
 * before the message that asks the tank to take it.
 */
#include "tankscreen/DesignPanel.h"

#include "core/Log.h"
#include "core/math/Color.h"
#include "core/math/IRect.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "decor/BeautyMover.h"
#include "gui/InputSystemImpl.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankScreenLink.h"
#include "tankscreen/DecorationBookmarkElement.h"
#include "tankscreen/PanelPictures.h"
#include "widgets/SmoothChangableFloat.h"
#include "widgets/SmoothInsertableList.h"
#include "widgets/TextPrinter.h"
#include "widgets/UsualButton.h"

#include <algorithm>

namespace {

using DesignRecords = std::vector<std::shared_ptr<TankInfo::ItemInfo>>;

constexpr int kDesignColumnLift = 10;  // the column under the panel reaches this far above its place

// Gives the active player's own buffer, not a copy, so changes through it are changes to the
// inventory. It is fetched anew for each use because the active player can change; without one the
// result is null.
DesignRecords* DesignInventoryRecords()
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    return player ? &player->itemInfosBuffer : nullptr;
}

void PostDesignMessage(const std::string& name, const std::string& data = "")
{
    Core::messageManager.putMessage(Message(name, data));
}

// Right before the first record of the same name (it heads that run), else at the end.
void InsertDesignRecord(DesignRecords& records, const std::shared_ptr<TankInfo::ItemInfo>& record)
{
    // Records of one name must stay side by side, because RebuildFromInventory starts a new stack
    // wherever the name changes. Inserting B into A, B, B gives A, new B, B, B.
    const auto run = std::find_if(records.begin(), records.end(),
                                  [&record](const auto& other) { return other->name == record->name; });
    records.insert(run, record);
}

template <class Match>
void EraseFirstDesignRecord(Match match)
{
    DesignRecords* records = DesignInventoryRecords();
    if (!records)
        return;
    // At most one record goes, even when several match; no match leaves the inventory as it is.
    const auto found = std::find_if(records->begin(), records->end(), match);
    if (found != records->end())
        records->erase(found);
}

}  // namespace

using DesignBookmark = DesignPanel::DecorationBookmarkElement;

DesignPanel::DesignPanel(int id) : Panel(id)
{
    name = "DesignPanel";
}

DesignPanel::~DesignPanel() = default;

void DesignPanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    // The panel starts hidden. The qualified call keeps this message away from the panel's own
    // AcceptMessage.
    Panel::AcceptMessage(Message("Set_DISAPPEARED"));
    name = "DesignPanel";
    // A null list marks the panel as not loaded, and the other methods test it before working. It
    // is created after closeButton below, so a list that exists also means a closeButton that
    // exists.
    list.reset();
    if (!ReadChildren(element))
        return;
    const rapidxml::xml_node<char>* close = element->first_node("closeButton");
    const FPoint closePlace = PanelChildPoint(close);
    closeButton = std::make_shared<UsualButton>("closeDesignMode", IPoint(int(closePlace.x), int(closePlace.y)), 3.0f,
                                                Xml::ReadStringOr(close, "textureIdBase", ""), false, -1);
    list = std::make_shared<SmoothInsertableList>(PanelPlace(), element->first_node("list"),
                                                  std::vector<std::shared_ptr<VisualObject>>());
    RebuildFromInventory();
}

// False, logged, when a child the panel needs is missing.
bool DesignPanel::ReadChildren(const rapidxml::xml_node<char>* element)
{
    // Only the presence of the elements is checked. A picture that fails to load later leaves a
    // null texture, which the size calculations treat as width 0.
    for (const char* child : {"top", "bottom", "caption", "closeButton", "scrollingObjectMaxSize", "list"})
        if (!element || !element->first_node(child)) {
            Core::LogError(std::string("DesignPanel: the \"Design\" panel has no \"") + child +
                           "\" element; the design panel does nothing");
            return false;
        }
    topTexture = LoadPanelPicture(element, "top", topPosition, name);
    bottomTexture = LoadPanelPicture(element, "bottom", bottomPosition, name);
    FPoint captionCentre;
    captionTexture = LoadPanelPicture(element, "caption", captionCentre, name);
    const IRect caption = captionTexture ? captionTexture->GetImageRect() : IRect();
    // The XML gives the caption's centre but drawing needs its corner. The halves are whole
    // numbers: a 101 x 20 caption centred on (200, 50) starts at (150, 40).
    captionCorner = captionCentre - FPoint(float(caption.width / 2), float(caption.height / 2));
    elementBoxSize = PanelChildPoint(element->first_node("scrollingObjectMaxSize")).ToIPoint();
    countFont = Xml::ReadStringOr(element, "decorationsNubmerTextId", "");
    return true;
}

// Throws the shown elements away and builds new ones from the records, so earlier decoration ids
// no longer match. It must run after records are changed without touching the list, as AddFreeItem
// and AnswerQuestion do.
void DesignPanel::RebuildFromInventory()
{
    DesignRecords* records = DesignInventoryRecords();
    if (!list || !records)
        return;
    list->Clear();
    const rapidxml::xml_node<char>* root = gameInfo.GetDecorationsRoot();
    const std::string background = gameInfo.getGlobalString("DefaultBackground", "");
    std::string previousName;
    bool first = true;
    for (const std::shared_ptr<TankInfo::ItemInfo>& record : *records) {
        const rapidxml::xml_node<char>* description = root ? root->first_node(record->name.c_str()) : nullptr;
        if (!description) {
            Core::LogError("DesignPanel: the decorations file has no decoration \"" + record->name +
                           "\"; its inventory record is not shown");
            // The record stays in the inventory but has no element. previousName is left alone, so
            // equal names on both sides of a skipped record still share a stack.
            record->runtimeId = -1;
            continue;
        }
        auto decoration = std::make_shared<BeautyMover>(description, record->type, record->name, record->position,
                                                        record->sizeMultiplier, record->mirrored, background);
        decoration->AcceptMessage(Message("ChangeMode", "2D"));
        // PickUp finds the record to erase by this id, since several records may have the same
        // name.
        record->runtimeId = decoration->GetUniqueId();
        // The second argument is true where a new stack begins; the flag first makes the first
        // shown record begin one whatever its name is.
        list->AddObject(std::make_shared<DesignBookmark>(decoration, elementBoxSize, countFont),
                        first || record->name != previousName);
        previousName = record->name;
        first = false;
    }
}

DesignBookmark* DesignPanel::GetStackHead(int i) const
{
    // An index outside the list, an empty stack or an object of another type all give null, so
    // callers need just one test.
    if (!list || i < 0 || i >= int(list->GetItems().size()))
        return nullptr;
    const auto& objects = list->GetItems()[std::size_t(i)].objects;
    return objects.empty() ? nullptr : dynamic_cast<DesignBookmark*>(objects.front().get());
}

bool DesignPanel::MouseDown(const IPoint& point)
{
    if (!list || Hiding())
        return false;
    std::shared_ptr<VisualObject> taken;
    bool result = list->MouseDown(point, taken);
    if (const auto picked = std::dynamic_pointer_cast<DesignBookmark>(taken))
        PickUp(picked, point);
    // The button is asked first in the expression, so it receives the press even when the list has
    // already used it.
    result = closeButton->MouseDown(point) || result;
    return result;
}

void DesignPanel::PickUp(const std::shared_ptr<DesignBookmark>& element, const IPoint& point)
{
    PlaySound("InventoryTakeItem");
    PostDesignMessage("DecorationDraggingStarted", "NoText");
    draggedElement = element;
    draggedFromTank = false;
    element->dragged = true;
    const float shown = element->GetShownScale();
    // Dividing by the shown scale turns the offset into decoration pixels, which stay right when
    // the scale changes: 20 screen pixels at scale 0.5 become 40. A zero scale would divide by
    // zero and uses (0, 0).
    grabOffset = shown != 0.0f ? element->GetGrabOffset(point) * (1.0f / shown) : FPoint();
    const int id = element->decoration->GetUniqueId();
    // The record leaves the inventory as soon as the drag starts; Drop makes a new one if the
    // decoration is put back on the panel.
    EraseFirstDesignRecord([id](const auto& record) { return record->runtimeId == id; });
}

void DesignPanel::MouseMove(const IPoint& point)
{
    if (!list)
        return;
    list->MouseMove(point);
    closeButton->MouseMove(point);
    if (draggedElement) {
        draggedElement->MouseMove(point);
        // The flag is set when design mode opens, so this is sent at most once per opening, on the
        // first move with a decoration in hand.
        if (tutorialPending) {
            tutorialPending = false;
            SendToTankScreen("FinishTutorial", "Inventar");
        }
    }
    const bool over = HitTest(point);
    // Asks for the decoration only while nothing is being dragged here, so a second one can't
    // replace the first.
    if (!draggedElement && over && gameInfo.GetDecorationIdForDesignPanel() != -1)
        PostDesignMessage("GiveDecorationToDesignPanel");
    if (over)
        return;
    // Below the screen under the panel the decoration stays in the panel.
    if (point.y < 0 && position.x < point.x && point.x < position.x + (topTexture ? topTexture->GetImageRect().width : 0))
        return;
    if (draggedElement) {
        // Leaving the panel hands the decoration over at once, before the button is released, and
        // the list closes the gap it held open.
        SendToTank(draggedElement);
        draggedElement.reset();
        list->CloseInsertGap(false, SmoothInsertableList::kNone);
    }
}

// The element waits for the tank to take its decoration.
void DesignPanel::SendToTank(const std::shared_ptr<DesignBookmark>& element)
{
    // This must come before the message: TakeDecorationForTank returns null while nothing is
    // pending.
    pendingElement = element;
    PostDesignMessage("ReturnDecorationToTank");
}

void DesignPanel::AddDecorationFromTank(const std::shared_ptr<BeautyMover>& decoration)
{
    if (!list || !decoration)
        return;
    auto element = std::make_shared<DesignBookmark>(decoration, elementBoxSize, countFont);
    draggedElement = element;
    draggedFromTank = true;
    element->dragged = true;
    grabOffset = decoration->GetFixingPoint();
    // The element starts at the scale it had in the tank, so it doesn't jump when it crosses into
    // the panel; growth = 0 below starts the change to the fitted size.
    element->startScale = element->displayScale = decoration->GetViewScale();
    element->targetScale = element->GetFitScale();
    element->hoverScale->SetTarget(element->hoverValue);
    element->position = FPoint(Core::inputSystem.GetMousePos());
    element->growth = 0.0f;
    decoration->AcceptMessage(Message("ChangeMode", "2D"));
    int target = SmoothInsertableList::kNone;
    // Looks for the stack holding the same kind of decoration, so the gap opens there; kNone
    // remains when there is none. The loop runs to the end, so the last match would count.
    for (int i = 0; i < int(list->GetItems().size()); ++i)
        if (const DesignBookmark* head = GetStackHead(i))
            if (head->decoration->GetId() == decoration->GetId()) {
                // Remembers that the decoration faces the other way from its stack, so Drop can
                // turn it to match.
                mirrorMismatch = decoration->IsMirrored() != head->decoration->IsMirrored();
                target = i;
            }
    list->CloseInsertGap(true, target);
}

void DesignPanel::MouseUp(const IPoint& point)
{
    if (!list || Hiding())
        return;
    if (draggedElement)
        Drop(point);
    else
        list->MouseUp(point, nullptr);
    closeButton->MouseUp(point);
}

// Ends a drag. On the panel the element joins the list and gets a record; elsewhere it goes to the
// tank. The reference decoration is reached through draggedElement, which is therefore released
// only at the end.
void DesignPanel::Drop(const IPoint& point)
{
    draggedElement->dragged = false;
    BeautyMover& decoration = *draggedElement->decoration;
    // Turned before PutRecordAway, so the new record stores the orientation that is shown.
    if (mirrorMismatch)
        decoration.ToggleMirror();
    if (HitTest(point)) {
        PostDesignMessage("DecorationDraggingFinished");
        PlaySound("InventoryPutItem");
        if (draggedFromTank && DropLowersCapacity(decoration)) {
            PostDesignMessage("InitQuestion", "QuestionSellBeauty_invent");
            // The question is answered later, through "InsertSavedItem". Meanwhile the decoration
            // is put away as usual, and pendingElement keeps it at hand in case the answer sends
            // it back.
            pendingElement = draggedElement;
        }
        list->MouseUp(point, draggedElement);
        PutRecordAway(decoration);
        decoration.AcceptMessage(Message("SetState", "NORMAL"));
        SendToTankScreen("SaveTankInfo", "no_turn");
    } else {
        // The list still has to see the release, but gets no element to insert.
        list->MouseUp(point, nullptr);
        SendToTank(draggedElement);
    }
    draggedElement.reset();
    draggedFromTank = false;
    list->CloseInsertGap(false, SmoothInsertableList::kNone);
    mirrorMismatch = false;
}

// Putting the decoration away takes its pulchritude out of the tank; true
// when the tank would then hold fewer fish. Only a decoration that stood in
// the tank counts: one taken from the inventory and put back changes nothing.
bool DesignPanel::DropLowersCapacity(const BeautyMover& decoration) const
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player)
        return false;
    const TankInfo& tank = player->GetCurrentTankInfo();
    // Compares the capacity without this decoration's points against the capacity at the present
    // level. If 120 points drop to 90 and the capacity falls from 10 to 8, the answer is true; an
    // equal capacity asks nothing.
    const int points = tank.totalPulchritude - gameInfo.GetPulchritudeForPrice(decoration.GetPrice());
    return tank.GetCapacityForValue(points) < tank.GetCapacityForLevel();
}

void DesignPanel::PutRecordAway(BeautyMover& decoration)
{
    DesignRecords* records = DesignInventoryRecords();
    if (!records)
        return;
    auto record = std::make_shared<TankInfo::ItemInfo>();
    record->position = decoration.GetPosition();
    record->name = decoration.GetId();
    record->type = decoration.GetType();
    record->sizeMultiplier = decoration.GetSizeMultiplier();
    record->mirrored = decoration.IsMirrored();
    record->pulchritude = 0;
    // The element dropped into the list keeps its decoration, so its id goes into the record and
    // the next PickUp can find it without a rebuild.
    record->runtimeId = decoration.GetUniqueId();
    InsertDesignRecord(*records, record);
}

// Hands the pending decoration over once: pendingElement is cleared, so a second call gives null.
// The mode message carries the grab point and the shown scale along with the change to "3D".
std::shared_ptr<BeautyMover> DesignPanel::TakeDecorationForTank()
{
    if (!pendingElement)
        return nullptr;
    Message enter("ChangeMode", "3D");
    enter.getVariables().setFPoint("fixingPoint", grabOffset);
    enter.getVariables().setFloat("currentSizeMultiplier", pendingElement->GetShownScale());
    std::shared_ptr<BeautyMover> decoration = pendingElement->decoration;
    decoration->AcceptMessage(enter);
    pendingElement.reset();
    // A running count for the time the panel is open; CloseDesignMode replaces it with a recount
    // of the records.
    gameInfo.setLocalInt("numOfGetItem", gameInfo.getLocalInt("numOfGetItem", 0) + 1);
    return decoration;
}

void DesignPanel::AcceptMessage(const Message& message)
{
    // The base class handles the message even when loading failed; the list then sees each message
    // before the panel acts on it.
    Panel::AcceptMessage(message);
    if (!list)
        return;
    list->AcceptMessage(message);
    if (message.is("designMode", "up"))
        OpenDesignMode();
    else if (message.is("closeDesignMode", "up"))
        CloseDesignMode();
    else if (message.is("InitPlayer"))
        RebuildFromInventory();
    else if (message.is("InsertSavedItem"))
        AnswerQuestion(message.getData());
    else if (message.is("AddFreeItem"))
        AddFreeItem(message);
}

// Notes how many records of each name exist now. CloseDesignMode compares against these counts, so
// they must not be cleared in between.
void DesignPanel::OpenDesignMode()
{
    list->ShowObjects();
    tutorialPending = true;
    countsAtOpen.clear();
    if (const DesignRecords* records = DesignInventoryRecords())
        for (const auto& record : *records)
            ++countsAtOpen[record->name];
}

// "numOfTakeItem": records of the opening no longer there; "numOfGetItem":
// records beyond those of the opening.
void DesignPanel::CloseDesignMode()
{
    SendToTankScreen("SetWidgetState", "Tank");
    int got = 0;
    if (const DesignRecords* records = DesignInventoryRecords())
        for (const auto& record : *records) {
            // Each record uses up one count of its name, and a used-up name is erased so that
            // further records count as gained. Opening with 3 of a name and closing with 5 gives
            // got = 2; closing with 1 leaves a count of 2, which is added to taken below.
            const auto found = countsAtOpen.find(record->name);
            if (found == countsAtOpen.end()) {
                ++got;
            } else if (--found->second <= 0) {
                countsAtOpen.erase(found);
            }
        }
    int taken = 0;
    for (const auto& count : countsAtOpen)
        taken += count.second;
    gameInfo.setLocalInt("numOfTakeItem", taken);
    gameInfo.setLocalInt("numOfGetItem", got);
    SendToTankScreen("OnCloseDesignMode");
    countsAtOpen.clear();
}

// "Yes" keeps the decoration put away; anything else sends it back to where
// it stood in the tank and drops the record its drop made.
void DesignPanel::AnswerQuestion(const std::string& answer)
{
    // Without a pending element there is nothing to send back, so such an answer is treated like
    // "Yes".
    if (answer == "Yes" || !pendingElement) {
        pendingElement.reset();
        return;
    }
    const std::shared_ptr<BeautyMover> decoration = pendingElement->decoration;
    decoration->RestoreSavedPosition();
    // pendingElement stays set here on purpose of the protocol: TakeDecorationForTank needs it to
    // hand the decoration over, and clears it then.
    PostDesignMessage("ReturnDecorationToTank");
    draggedElement.reset();
    SendToTankScreen("SaveTankInfo", "no_turn");
    const std::string name = decoration->GetId();
    // Matching by name is enough, because InsertDesignRecord put the dropped record in front of
    // the others of its name.
    EraseFirstDesignRecord([&name](const auto& record) { return record->name == name; });
    RebuildFromInventory();
}

void DesignPanel::AddFreeItem(const Message& message)
{
    DesignRecords* records = DesignInventoryRecords();
    VariableSet variables = message.getVariables();
    // "item_name" and "item_type" are required; "item_mirror" may be absent and then counts as
    // false.
    if (!records || !variables.findName("item_name") || !variables.findName("item_type")) {
        Core::LogError("DesignPanel: \"AddFreeItem\" without an active player, \"item_name\" or \"item_type\"; "
                       "nothing is added");
        return;
    }
    PlaySound("InventoryPutItem");
    auto record = std::make_shared<TankInfo::ItemInfo>();
    record->name = variables.getString("item_name");
    record->type = variables.getString("item_type");
    record->sizeMultiplier = 1.0f;
    record->mirrored = variables.findName("item_mirror") && variables.getBool("item_mirror");
    record->pulchritude = 0;
    InsertDesignRecord(*records, record);
    // The new record has no decoration yet; the rebuild creates one and sets the record's
    // runtimeId.
    RebuildFromInventory();
}

void DesignPanel::Update(float dt)
{
    Panel::Update(dt);
    if (!list)
        return;
    list->Update(dt, PanelPlace());
    list->UpdateObjects(dt);
    // The dragged element is held by the panel, so its growth and hover animation are advanced
    // here.
    if (draggedElement)
        draggedElement->Update(dt);
    const auto& items = list->GetItems();
    std::size_t count = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const FPoint place = list->GetItemScreenPosition(int(i));
        // All objects of a stack share one place, not just the visible head, so the next one is
        // already in position when the head is taken.
        for (const auto& object : items[i].objects)
            if (auto* element = dynamic_cast<DesignBookmark*>(object.get()))
                element->position = place;
        count += items[i].objects.size();
    }
    closeButton->SetOffset(PanelPlace());
    closeButton->Update(dt);
    // Progress only rises: at 12 with 15 objects shown, 3 are added; with 10 objects nothing
    // changes, so emptying the inventory doesn't lower the record.
    if (const std::shared_ptr<Achievement> largest = GetPlayerAchievement(kAchievementLargestInventory))
        if (largest->GetProgress() < int(count))
            largest->AddProgress(int(count) - largest->GetProgress());
}

void DesignPanel::DrawContent(const IPoint&, float)
{
    if (!list || !Render::device)
        return;
    const FPoint place = PanelPlace();
    DrawPanelPicture(bottomTexture, place + bottomPosition);
    const IRect clip = list->GetClippingRect();
    // The list's rectangle is relative to the panel, so the panel's position is added. DrawStacks
    // pops this clip, so the two calls must stay paired.
    Render::device->PushClipRect(IRect(clip.x + position.x, clip.y + position.y, clip.width, clip.height), true, false,
                                 true, false);
    DrawStacks();
    DrawDraggedDecoration();
}

// The stacks' first elements, clipped left and right; an element that is
// still changing its size is drawn over the frame, unclipped.
void DesignPanel::DrawStacks()
{
    const FPoint place = PanelPlace();
    DesignBookmark* growing = nullptr;
    const auto& items = list->GetItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        DesignBookmark* head = GetStackHead(int(i));
        if (!head)
            continue;
        const std::size_t n = items[i].objects.size();
        // The text is set even for stacks that are out of view. Three objects show "x3", and a
        // single one has no label.
        head->countLabel->text = n > 1 ? "x" + std::to_string(n) : std::string();
        if (!list->IsItemVisible(items[i]))
            continue;
        // A growing head may be larger than its box, so it is held back until the clip is gone and
        // the frame is drawn. Only one is kept, the last found.
        if (head->growth >= 1.0f)
            head->Draw();
        else
            growing = head;
    }
    Render::device->PopClipRect();
    DrawPanelPicture(topTexture, place + topPosition);
    DrawPanelPicture(captionTexture, place + captionCorner);
    list->DrawControls();
    closeButton->Draw();
    if (growing)
        growing->Draw();
}

// The dragged decoration alone, under the cursor by its grab point.
void DesignPanel::DrawDraggedDecoration()
{
    if (!draggedElement)
        return;
    // The mouse is read while drawing, so the picture is placed by the latest position rather than
    // by the last move event.
    draggedElement->position = FPoint(Core::inputSystem.GetMousePos());
    const float s = draggedElement->GetShownScale();
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(draggedElement->position.x, draggedElement->position.y, 0.0f));
    Render::device->Scale(draggedElement->decoration->IsMirrored() ? -s : s, s, s);
    // Applied first: it moves the grabbed point to the origin, so scaling and mirroring leave that
    // point under the cursor.
    Render::device->Translate(math::Vector3(-grabOffset.x, -grabOffset.y, 0.0f));
    draggedElement->decoration->Draw();
    Render::device->PopMatrix();
}

bool DesignPanel::HitTest(const IPoint& point)
{
    if (!list || Hiding())
        return false;
    const int width = topTexture ? topTexture->GetImageRect().width : 0;
    // Counts the area from the screen's bottom up to 10 pixels above the panel's place as part of
    // the panel, so a drag through it doesn't leave the panel. At position (300, 40) it covers y
    // from 0 to 50. Without a top picture the width is 0 and the column is empty.
    const bool column = position.x >= 0 && position.y >= 0 &&
                        IRect(position.x, 0, width, position.y + kDesignColumnLift).Contains(point);
    const FPoint place = PanelPlace();
    return PanelPictureOpaqueAt(bottomTexture, place + bottomPosition, point) ||
           PanelPictureOpaqueAt(topTexture, place + topPosition, point) || closeButton->HitTest(point) || column;
}

void DesignPanel::MouseWheel(int steps)
{
    // The wheel call brings no point, so the current mouse position decides whether the list
    // scrolls.
    if (list && HitTest(Core::inputSystem.GetMousePos()))
        list->MouseWheel(steps);
}

int DesignPanel::GetCursorState(const IPoint& point)
{
    if (!list)
        return 0;
    // The highest state wins, and the 0 keeps a negative state from getting out.
    return std::max({0, list->GetCursorState(point), closeButton->GetCursorState(point)});
}
