/*
 * Runs the credits screen: a tank with fish, decorations and rising bubbles, behind pages of
 * floating letters. Messages drive it: InitPages, which the constructor already sends, reads
 * items, pages and shared curves; PrepareCredits uploads the resources and starts the first page;
 * OnPopCredits releases the resources again. Each update steps the background, the mouse effects
 * and the items before the pages, and a page that asks for its successor gets the next one
 * started, round in a circle. Background, items and letter shadows are drawn first, then a dark
 * veil, then the letters.
 */
#include "extras/CreditsWidget.h"

#include "aquarium/ThreeD.h"
#include "decor/BeautyMover.h"
#include "fish/Bubble3D.h"
#include "fish/Fish.h"
#include "fish/GregariousGroup.h"
#include "state/GameInfo.h"
#include "state/GameTables.h"
#include "tank/TankBackground.h"
#include "tank/TankItemDrawOrder.h"
#include "widgets/GameUtilities.h"

#include "core/Log.h"
#include "core/math/Color.h"
#include "core/math/Random.h"
#include "core/math/RandomChoice.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "resources/ResourceManager.h"

#include <algorithm>

namespace {

using CreditsNode = rapidxml::xml_node<char>;

constexpr float kCreditsShadowTilt = -87.0f;  // degrees about x: the pages' shadows lie on the floor
constexpr int kCreditsDimAlpha = 50;          // of 255, the veil between the tank and the letters

// Serves both for the type read from the content and for the GetName of a loaded item.
bool CreditsIsDecoration(const std::string& type) { return type == "beauty" || type == "plant"; }

}  // namespace

CreditsWidget::CreditsWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : GUI::Widget(name_, element), backgroundName(Xml::TiReadStringOr(&element, "background_name", ""))
{
    background = std::make_unique<TankBackground>(backgroundName);
    // Must exist before InitPages runs, because AddFish hands it to every fish it creates.
    school = std::make_shared<GregariousGroup>(0);
    AcceptMessage(Message("InitPages"));
    CreditsShared().FetchTextures();
}

CreditsWidget::~CreditsWidget() = default;

GUI::Widget* CreditsWidget::Create(const Xml::TiXmlElement& element)
{
    return new CreditsWidget(Xml::TiReadString(&element, "name"), element);
}

void CreditsWidget::InitPages()
{
    // A null content is logged but still passed on: each loader clears its old data and accepts
    // null, so the screen ends up empty rather than stale.
    const CreditsNode* content = gameInfo.GetDescriptionInfo(kContentName);
    if (!content)
        Core::LogError(std::string("CreditsWidget: \"TankMatch3Settings.xml\" has no info \"") + kContentName +
                       "\" (or the file is not loaded); the credits are empty");
    LoadItems(content);
    LoadPages(content);
    // Loading the pages reads no bubble paths, so the curves may come last, but they must be in
    // place before a page starts and picks its path.
    CreditsShared().Load(content);
}

void CreditsWidget::LoadItems(const CreditsNode* content)
{
    // The rising bubbles live in the same list and go with the rest on a reload.
    items.clear();
    const CreditsNode* list = content ? content->first_node("Content") : nullptr;
    for (auto* info = list ? list->first_node("itemInfo") : nullptr; info; info = info->next_sibling("itemInfo")) {
        const std::string type = Xml::ReadString(info, "type");
        if (type == "fish")
            AddFish(info);
        else if (CreditsIsDecoration(type))
            AddDecoration(info, type);
    }
}

void CreditsWidget::AddFish(const CreditsNode* info)
{
    // For a fish "name" holds a number, the kind; a missing one reads as -1. The log line prints
    // the raw text, so an unreadable value can be recognised.
    const int kind = Xml::ReadIntOr(info, "name", -1);
    const FishDescription* description = gameInfo.FindFishDescription(kind);
    if (!description) {
        Core::LogError("CreditsWidget: no fish kind \"" + Xml::ReadString(info, "name") + "\"; the fish is left out");
        return;
    }
    FishCreateInfo create;
    create.kindIndex = kind;
    create.name = description->name;
    create.itemName = "creditsFish";
    create.gender = "male";
    create.animationId = description->animationId;
    create.satiety = 1.0f;
    create.age = 1.0f;
    // All credits fish share this one group, which UpdateItems steps before the fish themselves.
    create.group = school;
    create.backgroundName = backgroundName;
    create.position = math::Vector3(Xml::ReadFloatOr(info, "x", 0.0f), Xml::ReadFloatOr(info, "y", 0.0f), 0.0f);
    // Fish::Create may answer null, and then nothing is added.
    if (std::shared_ptr<Fish> fish = Fish::Create(create))
        items.push_back(fish);
}

void CreditsWidget::AddDecoration(const CreditsNode* info, const std::string& type)
{
    // Unlike a fish's, a decoration's "name" is the tag of its element below the decorations root.
    const std::string decorationName = Xml::ReadString(info, "name");
    const CreditsNode* root = gameInfo.GetDecorationsRoot();
    const CreditsNode* element = root ? root->first_node(decorationName.c_str()) : nullptr;
    if (!element) {
        // The content serves both modes, each with a decorations file of its own.
        Core::LogWrite("CreditsWidget: \"" + decorationName + "\" is not in this mode's decorations file \"" +
                       gameInfo.getGlobalString("Decorations", "") + "\"; it is left out");
        return;
    }
    const math::Vector3 position(Xml::ReadFloatOr(info, "x", 0.0f), Xml::ReadFloatOr(info, "y", 0.0f),
                                 Xml::ReadFloatOr(info, "z", 0.0f));
    items.push_back(std::make_shared<BeautyMover>(element, type, decorationName, position,
                                                  Xml::ReadFloatOr(info, "sizeMultiplier", -1.0f),
                                                  Xml::ReadBoolOr(info, "mirrored", false), backgroundName));
}

void CreditsWidget::LoadPages(const CreditsNode* content)
{
    pages.clear();
    const CreditsNode* list = content ? content->first_node("Pages") : nullptr;
    // No "Pages" element means no pages, while one without a "count" means 20.
    const int count = list ? Xml::ReadIntOr(list, "count", 20) : 0;
    if (count < 0 || count > 1000) {
        Core::LogError("CreditsWidget: \"Pages\" \"count\" " + std::to_string(count) + " is out of 0..1000; no pages");
        return;
    }
    pages.resize(std::size_t(count));
    const CreditsNode* page = list ? list->first_node("page") : nullptr;
    // Once the "page" elements run out, the remaining pages load from null and have no lines. A
    // count of 20 with 12 elements leaves 8 empty pages, each of which takes about a second to
    // pass.
    for (CreditsPage& each : pages) {
        each.Load(page);
        if (page)
            page = page->next_sibling("page");
    }
}

void CreditsWidget::PrepareCredits()
{
    Core::resourceManager.UploadGroup(backgroundName);
    backgroundGroup.Take(backgroundName);
    for (const auto& item : items)
        item->UploadResources();
    ShowFirstPage();
}

void CreditsWidget::ShowFirstPage()
{
    // Start is ignored unless a page is idle, so without the reset a first page still running
    // would not begin again. Resetting the others stops those left over from an earlier showing.
    for (CreditsPage& page : pages)
        page.Reset();
    if (!pages.empty())
        pages.front().Start();
}

void CreditsWidget::PopCredits()
{
    // Undoes PrepareCredits in reverse: the items let go of their resources before the
    // background's group is released.
    for (const auto& item : items)
        item->ReleaseResources();
    Core::resourceManager.ReleaseGroup(backgroundName);
    backgroundGroup.Take("");
    Core::LogWrite("CreditsWidget: released the group " + backgroundName);
}

// In developer mode every key press counts as handled, so none reaches the items; otherwise key
// presses are passed on to them like other messages.
bool CreditsWidget::AcceptDeveloperKey(const Message& message)
{
    if (!message.is("KeyPress") || !gameInfo.getGlobalBool("devMode", false))
        return false;
    // The message carries the key code as decimal text: "114" is r and "82" is R.
    const int code = Core::StringToInt(message.getData());
    if (code == 'r' || code == 'R') {
        AcceptMessage(Message("InitPages"));
        AcceptMessage(Message("ShowFirstPage"));
    }
    return true;
}

void CreditsWidget::AcceptMessage(const Message& message)
{
    if (message.is("InitPages")) {
        InitPages();
    } else if (message.is("PrepareCredits")) {
        PrepareCredits();
    } else if (message.is("ShowFirstPage")) {
        ShowFirstPage();
    } else if (message.is("OnPopCredits")) {
        PopCredits();
    } else if (message.is("FinishFishDialog")) {
        // Only the fish hear of this, under another message name; the widget's own messages are
        // not forwarded to the items.
        for (const auto& item : items)
            if (item->GetName() == "fish")
                item->AcceptMessage(Message("FinishDialog"));
    } else if (!AcceptDeveloperKey(message)) {
        // Whatever the widget does not handle itself goes to every item.
        for (const auto& item : items)
            item->AcceptMessage(message);
    }
}

bool CreditsWidget::MouseDown(const IPoint&)
{
    // Any press asks to close the credits and never reaches the items; they get their presses from
    // UpdateAttraction as the mouse moves.
    Core::messageManager.putMessage(Message("Close", "press"));
    return true;
}

void CreditsWidget::MouseMove(const IPoint& point)
{
    // The flag is not cleared each frame: it stays set until an event repeats the same point or
    // UpdateMouseActivity reaches its cap.
    mouseMoved = point != lastMousePosition;
    lastMousePosition = point;
    for (const auto& item : items)
        item->MouseMove(point);
}

bool CreditsWidget::MouseWheel(int notches)
{
    gameInfo.ChangeTimeSpeed(notches);
    return true;
}

void CreditsWidget::Update(float dt)
{
    background->Update(dt);
    // Goes before UpdateMouseActivity, which may clear mouseMoved, the flag this step reads.
    UpdateAttraction(dt);
    UpdateMouseActivity(dt);
    UpdateBubbles(dt);
    UpdateItems(dt);
    UpdatePages(dt);
}

// A still mouse leaves the timer below 0, so the next move presses at once.
void CreditsWidget::UpdateAttraction(float dt)
{
    attractionTimer -= dt;
    if (attractionTimer >= 0.0f || !mouseMoved)
        return;
    // Restarted only when a press is given, which spaces the presses at least one period apart
    // while the mouse keeps moving.
    attractionTimer = kAttractionPeriod;
    for (const auto& item : items)
        if (!CreditsIsDecoration(item->GetName()))
            item->MouseDown(lastMousePosition);
}

void CreditsWidget::UpdateMouseActivity(float dt)
{
    // Activity grows by one a second up to the cap. There the flag drops, so the value decays
    // towards 0 from the next frame unless a new move sets the flag again.
    if (mouseMoved) {
        mouseActivity += dt;
        if (mouseActivity > kActivityCap) {
            mouseMoved = false;
            mouseActivity = kActivityCap;
        }
    } else {
        mouseActivity = std::max(0.0f, mouseActivity - kActivityDecay * dt);
    }
}

void CreditsWidget::UpdateBubbles(float dt)
{
    bubbleTimer -= dt;
    if (bubbleTimer >= 0.0f)
        return;
    // The timer is set afresh rather than added to, so a long frame makes one bubble, not several
    // to catch up.
    bubbleTimer = RandomFloat(0.1f, 0.2f);
    AddRisingBubble();
}

// Near the back of the tank, or with even odds near the front; on either side.
void CreditsWidget::AddRisingBubble()
{
    float x = RandomFloat(-250.0f, 250.0f);
    float z = RandomFloat(-850.0f, -150.0f);
    if (Core::RandUnit() < 0.5f) {
        x = RandomFloat(0.0f, 150.0f);
        z = RandomFloat(-200.0f, 0.0f);
    }
    // Mirrors the bubble about the middle of a 1024-wide screen: 100 becomes 924 and -250 becomes
    // 1274.
    if (Core::RandUnit() < 0.5f)
        x = 1024.0f - x;
    Bubble3D::Record record;
    record.sizeMultiplier = RandomFloat(0.2f, 0.6f);
    record.pos = math::Vector3(x, 0.0f, z);
    record.v = math::Vector3(0.0f, 10.0f, 0.0f);
    // The zero weight rules out index 0; the other three are equally likely.
    record.size = WeightedRandomIndex4(0.0f, 0.25f, 0.25f, 0.25f);
    record.textureType = WeightedRandomIndex3(1.0f, 1.0f, 1.0f);
    items.push_back(std::make_shared<Bubble3D>(record));
}

// The school moves its paths before its members swim along them.
void CreditsWidget::UpdateItems(float dt)
{
    school->Update(dt, items);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->Update(dt);
    // Finished items go only after all have been updated, so the loop above never skips one
    // because its neighbour was removed.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const std::shared_ptr<BaseTankItem>& item) { return item->IsFinished(); }),
                items.end());
}

void CreditsWidget::UpdatePages(float dt)
{
    const std::size_t count = pages.size();
    // The modulo leads from the last page back to the first. A successor further down the list
    // gets its first Update in this same pass, while page 0, started by the last of several, waits
    // for the next frame.
    for (std::size_t i = 0; i < count; ++i)
        if (pages[i].Update(dt, CreditsShared()))
            pages[(i + 1) % count].Start();
}

void CreditsWidget::Draw()
{
    if (!Render::device)
        return;
    background->Draw();
    // Sorts the member list itself, so an item's index may change from frame to frame.
    SortTankItemsForDrawing(items);
    const ThreeD& view = TankView();
    view.PushProjection();
    DrawTankItemsInPasses(items);
    // Drawn inside the tank's projection so that the shadows share its perspective; the letters
    // follow after PopProjection, in screen coordinates.
    DrawShadows();
    view.PopProjection();
    // The veil is a plain coloured rectangle, so texturing is off just for it. Drawn after the
    // tank and shadows but before the letters, it darkens only the former.
    Render::device->SetTexturing(false);
    Render::PushColor(Color::FromRGBA(0, 0, 0, kCreditsDimAlpha));
    Render::DrawRect(IRect(0, 0, Render::device->GetWidth(), Render::device->GetHeight()));
    Render::PopColor();
    Render::device->SetTexturing(true);
    // A leaving page and its successor can both be drawn in one frame; idle pages draw nothing.
    for (CreditsPage& page : pages)
        page.Draw(false, CreditsShared());
}

void CreditsWidget::DrawShadows()
{
    // The scale reaches the coordinates first: a height of 400 shrinks to 200, and the tilt then
    // lays it almost flat, stretching away along the floor.
    Render::device->PushMatrix();
    Render::device->Rotate(math::Vector3(1.0f, 0.0f, 0.0f), kCreditsShadowTilt);
    Render::device->Scale(1.0f, 0.5f, 1.0f);
    for (CreditsPage& page : pages)
        page.Draw(true, CreditsShared());
    Render::device->PopMatrix();
}
