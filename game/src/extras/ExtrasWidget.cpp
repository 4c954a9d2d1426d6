/*
 * Builds and runs an extras screen with water, plants, fish, bubbles and buttons. The constructor
 * reads the whole scene from the XML element, and the widget's name decides whether the buttons
 * come from that element or from the links file. Update then moves everything and drops bubbles
 * that reach the water line, while Draw paints from back to front: water, depth-sorted scene
 * objects, bubbles, buttons, tooltip. The water level read at the start bounds both the fish and
 * the bubbles.
 */
#include "extras/ExtrasWidget.h"

#include "common/XmlFile.h"
#include "extras/ExtrasBubbleButton.h"
#include "extras/ExtrasSceneObjects.h"
#include "extras/PeriodWrap.h"
#include "state/GameInfo.h"
#include "state/MtgLinksFile.h"
#include "widgets/Bubble2D.h"
#include "widgets/Tooltip.h"

#include "core/Log.h"
#include "core/math/RandomChoice.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "gui/Cursor.h"
#include "gui/InputSystemImpl.h"
#include "render/Distortion.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace {

using LinksNode = rapidxml::xml_node<char>;

constexpr float kExtrasTwoPi = 6.2831855f;
constexpr int kExtrasScreenWidth = 1024;
constexpr int kExtrasWrapAddressing = 0;
constexpr int kExtrasLittleBubble = 3;
constexpr char kExtrasTooltipStyle[] = "font=a_RoundSans14 width=300 align=center valign=center";

// The element's required attribute, or a log line naming it.
bool ExtrasHas(const Xml::TiXmlElement* element, const char* name, const std::string& where)
{
    if (element && Xml::TiHasAttribute(element, name))
        return true;
    Core::LogError(where + " lacks \"" + name + "\"; skipped");
    return false;
}

// A missing element counts as (0, 0), which makes a button's "icon" and "title" elements optional.
IPoint ExtrasReadPoint(const Xml::TiXmlElement* element)
{
    return element ? IPoint(Xml::TiReadInt(element, "x"), Xml::TiReadInt(element, "y")) : IPoint(0, 0);
}

IPoint LinksReadPoint(const LinksNode* node) { return IPoint(Xml::ReadInt(node, "x"), Xml::ReadInt(node, "y")); }

}  // namespace

ExtrasWidget::ExtrasWidget(const std::string& name, const Xml::TiXmlElement& element)
    : GUI::Widget(name, element), waterGrid(std::make_unique<Distortion>(kWaterColumns, 2, true))
{
    // The water is read first because AddFish hands waterLevel to each fish as the limit of its
    // swim area.
    LoadWater(element);
    if (IsMoreGames())
        LoadMoreGames(element);
    else
        LoadExtrasButtons(element);
    LoadPlants(element);
    if (!gameInfo.SpeedUpLoading()) {
        // The two fish start near opposite sides and face each other: one at x = 100 heading
        // right, one at x = 800 heading left.
        AddFish(5, math::Vector3(100.0f, 100.0f, 0.0f), math::Vector3(1.0f, 0.0f, 0.0f));
        AddFish(3, math::Vector3(800.0f, 100.0f, 0.0f), math::Vector3(-1.0f, 0.0f, 0.0f));
    }
}

void ExtrasWidget::AddFish(int kind, const math::Vector3& position, const math::Vector3& direction)
{
    // Checked before the object is built, so an unknown kind adds nothing to the scene. If the
    // description exists but the fish still can't be made, the Fish object stays in the list and
    // draws nothing.
    if (!gameInfo.FindFishDescription(kind)) {
        Core::LogError(LogPrefix() + "no fish description " + std::to_string(kind) + "; the scene goes without it");
        return;
    }
    sceneObjects.push_back(std::make_unique<Fish>(kind, position, direction, waterLevel));
}

// Defined here because the unique_ptr to Distortion needs the complete type to delete it, and the
// header only declares it.
ExtrasWidget::~ExtrasWidget() = default;

GUI::Widget* ExtrasWidget::Create(const Xml::TiXmlElement& element)
{
    return new ExtrasWidget(Xml::TiReadString(&element, "name"), element);
}

bool ExtrasWidget::IsMoreGames() const { return GetName() == kMoreGamesName; }

std::string ExtrasWidget::LogPrefix() const { return "ExtrasWidget \"" + GetName() + "\": "; }

// The strip lies across the screen with its top edge, the surface, at
// level + 2 x amplitude + 10.
void ExtrasWidget::LoadWater(const Xml::TiXmlElement& element)
{
    const Xml::TiXmlElement* water = element.FirstChildElement("Water");
    if (!water)
        Core::LogError(LogPrefix() + "no \"Water\" element; the water lies at 0 and stays still");
    waterLevel = water ? Xml::TiReadInt(water, "level") : 0;
    amplitude = water ? Xml::TiReadFloatOr(water, "amplitude", 0.0f) : 0.0f;
    period = water ? Xml::TiReadFloatOr(water, "period", 0.0f) : 0.0f;
    // Two waves, for example, give 2 x 6.283 / 64, about 0.196 radians from one column to the
    // next.
    waveStep = (water ? Xml::TiReadFloatOr(water, "waves", 0.0f) : 0.0f) * kExtrasTwoPi / float(kWaterColumns);
    if (water && !(period > 0.0f))
        Core::LogError(LogPrefix() + "the water's \"period\" is not positive; the water stays still");
    waterTexture = Core::resourceManager.GetTexture("ExtrasWater");
    // Wrapping is needed because UpdateWater scrolls the horizontal texture coordinate past 1.
    waterTexture->SetAddressMode(kExtrasWrapAddressing);
    const int height = waterTexture->GetImageRect().height;
    // The rectangle is placed by its lower edge, hence the subtracted height. With level 600,
    // amplitude 5 and a texture 300 high it starts at 320 and its top lies at 620, so even a
    // trough stays above the level.
    waterGrid->SetRectUV(IRect(0, int(2.0f * amplitude + float(waterLevel) - float(height) + 10.0f), kExtrasScreenWidth,
                               height),
                         0.0f, 1.0f, 0.0f, 1.0f);
}

void ExtrasWidget::LoadExtrasButtons(const Xml::TiXmlElement& element)
{
    buttons.clear();
    int number = 0;
    // The number advances in the loop header, so a skipped child still counts and the log gives
    // its place in the XML, starting from 0.
    for (const Xml::TiXmlElement* child = element.FirstChildElement("ExtrasButton"); child;
         child = child->NextSiblingElement("ExtrasButton"), ++number) {
        const std::string where = LogPrefix() + "\"ExtrasButton\" number " + std::to_string(number);
        const Xml::TiXmlElement* bubble = child->FirstChildElement("bubble");
        // This also rules out a missing "bubble" element, which the reads below rely on.
        if (!ExtrasHas(child, "name", where) || !ExtrasHas(child, "texture", where) ||
            !ExtrasHas(bubble, "bubbleTex", where + ", its \"bubble\""))
            continue;
        buttons.push_back(std::make_shared<ExtrasBubbleButton>(
            Xml::TiReadString(child, "name"), Xml::TiReadString(child, "texture"), ExtrasReadPoint(child),
            ExtrasReadPoint(bubble), ExtrasReadPoint(child->FirstChildElement("icon")),
            ExtrasReadPoint(child->FirstChildElement("title")), Xml::TiReadString(bubble, "bubbleTex"),
            Xml::TiReadStringOr(child, "link", "")));
    }
}

// Slot i takes the i-th game that has what a button needs.
void ExtrasWidget::LoadMoreGames(const Xml::TiXmlElement& element)
{
    buttons.clear();
    std::vector<std::pair<std::string, IPoint>> slots;
    int number = 0;
    for (const Xml::TiXmlElement* slot = element.FirstChildElement("Button"); slot;
         slot = slot->NextSiblingElement("Button"), ++number)
        if (ExtrasHas(slot, "texture", LogPrefix() + "\"Button\" slot number " + std::to_string(number)))
            slots.emplace_back(Xml::TiReadString(slot, "texture"), ExtrasReadPoint(slot));
    std::shared_ptr<XmlFile> links = XmlFile::Open(kMtgLinksFile);
    if (!links)
        return;
    const LinksNode* root = links->GetRoot();
    if (!root || std::string(root->name()) != "MoreGames") {
        Core::LogError(std::string(kMtgLinksFile) + ": no root \"MoreGames\"; the screen has no games");
        return;
    }
    // The number of buttons made so far is also the index of the next free slot. It grows only
    // when AddGame succeeds, so if the second of three games is incomplete, the third takes slot
    // 1. The first condition keeps the index within the slots.
    for (const LinksNode* game = root->first_node("Game"); game && buttons.size() < slots.size() &&
                                                            buttons.size() < std::size_t(kMaxGames);
         game = game->next_sibling("Game")) {
        const auto& slot = slots[buttons.size()];
        AddGame(game, slot.first, slot.second);
    }
}

bool ExtrasWidget::AddGame(const LinksNode* game, const std::string& slotTexture, const IPoint& slotOffset)
{
    const std::string name = Xml::ReadString(game, "name");
    const LinksNode* button = game->first_node("Button");
    const LinksNode* icon = button ? button->first_node("texture") : nullptr;
    const LinksNode* description = game->first_node("Description");
    if (name.empty() || !icon || !description) {
        Core::LogError(std::string(kMtgLinksFile) + ": the \"Game\" \"" + name +
                       "\" lacks its name, \"Description\" or \"Button\" with \"texture\"; skipped");
        return false;
    }
    // Taken before the button is added, so the number equals the button's index: the first game
    // gets "MTG_GameTooltip0". UpdateButtons builds the same id from the index, so the two must
    // change together.
    const std::string id = kTooltipPrefix + std::to_string(buttons.size());
    // The button's position comes from the game's "Button" node, while the slot supplies the
    // bubble picture and that picture's offset from the position.
    buttons.push_back(std::make_shared<ExtrasBubbleButton>(name, slotTexture, Xml::ReadString(icon, "id"),
                                                           LinksReadPoint(button), slotOffset, LinksReadPoint(icon),
                                                           Xml::ReadString(game, "link")));
    // The description is copied with its explicit length because rapidxml values need not end in a
    // zero byte.
    const std::string text =
        "{font=Floraless18_gold}" + name + "{}\n" + std::string(description->value(), description->value_size());
    Core::resourceManager.SetText(id, new TText(text, kExtrasTooltipStyle));
    return true;
}

void ExtrasWidget::LoadPlants(const Xml::TiXmlElement& element)
{
    int number = 0;
    for (const Xml::TiXmlElement* child = element.FirstChildElement("Plant"); child;
         child = child->NextSiblingElement("Plant"), ++number) {
        // Checked before construction, so the WaterPlant constructor gets an element with its
        // required attributes. The depth "z" is optional and defaults to 0.
        if (const char* missing = WaterPlant::FindMissingAttribute(*child)) {
            Core::LogError(LogPrefix() + "\"Plant\" number " + std::to_string(number) + " lacks \"" + missing +
                           "\"; skipped");
            continue;
        }
        sceneObjects.push_back(std::make_unique<Plant>(*child, Xml::TiReadFloatOr(child, "z", 0.0f)));
    }
}

bool ExtrasWidget::MouseDown(const IPoint& point)
{
    // The first button that takes the press ends the search, so one press goes to one button at
    // most.
    for (const auto& button : buttons)
        if (button->MouseDown(point))
            return true;
    return false;
}

void ExtrasWidget::MouseUp(const IPoint& point)
{
    // Each button hears of the release wherever it happens, so a button pressed earlier can end
    // its press even when the pointer has left it.
    for (const auto& button : buttons)
        button->MouseUp(point);
}

void ExtrasWidget::MouseMove(const IPoint& point)
{
    int cursorState = 0;
    // Each button gets the move, even after another has claimed the pointer, so the one just left
    // can drop its hover state. The highest cursor state wins: pressed (2) over active (1). At 0
    // the cursor is left alone.
    for (const auto& button : buttons) {
        button->MouseMove(point);
        cursorState = std::max(cursorState, button->GetCursorState(point));
    }
    if (!Core::cursor)
        return;
    if (cursorState == 1)
        Core::cursor->SetActive();
    else if (cursorState == 2)
        Core::cursor->SetPressed();
}

void ExtrasWidget::Update(float dt)
{
    UpdateButtons(dt);
    UpdateBubbles(dt);
    UpdateWater(dt);
    for (const auto& object : sceneObjects)
        object->Update(dt);
}

void ExtrasWidget::UpdateButtons(float dt)
{
    // The pointer is read each frame instead of being remembered from MouseMove, because a bubble
    // can bob under or away from a resting mouse.
    const IPoint mouse = Core::inputSystem.GetMousePos();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->Update(dt);
        if (IsMoreGames() && buttons[i]->HitTest(mouse))
            buttons[i]->ShowTooltip(kTooltipPrefix + std::to_string(i));
    }
    // Updated after the loop, so a tooltip asked for in this frame is already known to it.
    if (Tooltip* tooltip = Tooltip::Global())
        tooltip->Update(dt);
}

void ExtrasWidget::UpdateBubbles(float dt)
{
    bubbleTimer += dt;
    // The timer restarts at 0 and drops the overshoot, so one update makes at most one pair,
    // however long the frame was. With steps of 0.1 s a pair comes every third frame.
    if (bubbleTimer > kBubbleInterval) {
        bubbleTimer = 0.0f;
        AddBubblePair();
    }
    for (const auto& bubble : bubbles)
        bubble->Update(dt);
    const float level = float(waterLevel);
    // A bubble goes once its top edge, not its centre, reaches the undisturbed level. The removal
    // keeps the others in creation order, which is also their drawing order.
    bubbles.erase(std::remove_if(bubbles.begin(), bubbles.end(),
                                 [level](const std::shared_ptr<Bubble2D>& bubble) { return BubbleTop(*bubble) >= level; }),
                  bubbles.end());
}

// Each bubble draws its sway side, then its place, then its repel factor.
void ExtrasWidget::AddBubblePair()
{
    // One record serves both bubbles: size, multiplier and ramp duration carry over, and the
    // fields that differ are set again before the second is made.
    Bubble2D::Record record;
    record.size = kExtrasLittleBubble;
    record.sizeMultiplier = 1.0f;
    record.swayRampDuration = 1.0f;
    record.swayMode = WeightedRandomIndex2(0.5f, 0.5f);
    // The two draws are separate statements because C++ leaves the evaluation order of function
    // arguments open; as arguments of one call, x and y could swap their random numbers. Floor
    // keeps the start on whole pixels: x from 80 up to about 220, y from 5 up to about 50.
    const float leftX = 80.0f + std::floor(140.0f * Core::RandUnit());
    const float leftY = 5.0f + std::floor(45.0f * Core::RandUnit());
    record.position = FPoint(leftX, leftY);
    record.velocity = FPoint(-2.0f, 0.0f);
    record.repelStrength = 0.1f + 0.2f * Core::RandUnit();
    bubbles.push_back(std::make_shared<Bubble2D>(record));
    record.swayMode = WeightedRandomIndex2(0.5f, 0.5f);
    // The right bubble starts 50 pixels below the screen's lower edge, so it rises into view.
    record.position = FPoint(870.0f + std::floor(110.0f * Core::RandUnit()), -50.0f);
    record.velocity = FPoint(0.0f, 0.0f);
    record.repelStrength = 0.1f + 0.2f * Core::RandUnit();
    bubbles.push_back(std::make_shared<Bubble2D>(record));
}

float ExtrasWidget::BubbleTop(const Bubble2D& bubble)
{
    // A centre at y = 590 with a texture 32 wide at scale 0.5 gives a top of 598. The width stands
    // in for the height, which suits a square picture.
    return bubble.GetCentre().y + bubble.GetTextureWidth() * 0.5f * bubble.GetScale();
}

void ExtrasWidget::UpdateWater(float dt)
{
    const bool waving = period > 0.0f;
    // One period is a full turn of the sine and one texture width a full repeat, so wrapping the
    // wave time and the scroll causes no visible jump. Without a positive period the wave time
    // stands still and the division below is skipped, but the texture keeps scrolling.
    if (waving)
        waveTime = WrapIntoPeriod(waveTime + dt, period);
    scroll = WrapIntoPeriod(scroll + kScrollSpeed * dt, 1.0f);
    const float phase = waving ? waveTime * 2.0f * 3.1415927f / period : 0.0f;
    for (int i = 0; i < kWaterColumns; ++i) {
        // With a period of 4 s, a wave time of 1 s gives a quarter turn, so column 0 stands at the
        // full amplitude and the following columns are ahead by one wave step each.
        const float offset = waving ? amplitude * std::sin(phase + waveStep * float(i)) : 0.0f;
        // Row 1 is the surface; row 0 is left where it is, so the strip stretches and its lower
        // edge stays still.
        waterGrid->SetVertexPosition(i, 1, 0.0f, offset, 0);
        const float u = float(i) / float(kWaterColumns) + scroll;
        // The vertical coordinates stop just short of 0 and 1, because with wrap addressing,
        // filtering at the very edge can blend in the opposite side of the picture.
        waterGrid->SetVertexUV(i, 0, u, 0.01f);
        waterGrid->SetVertexUV(i, 1, u, 0.99f);
    }
}

bool ExtrasWidget::CompareDepth(const GraphicsObject* a, const GraphicsObject* b)
{
    return a->GetDepth() < b->GetDepth();
}

void ExtrasWidget::Draw()
{
    waterTexture->Bind(0, 0);
    waterGrid->Draw();
    // Rebuilt for each Draw, as a fish's depth can change while it swims. The pointers don't own
    // their objects; sceneObjects does, and it is filled only during construction.
    drawOrder.clear();
    for (const auto& object : sceneObjects)
        drawOrder.push_back(object.get());
    // A stable sort keeps objects of equal depth in creation order, so they don't swap places
    // between frames. A plant at depth 0 is therefore drawn before a fish at depth 0, since plants
    // are loaded first.
    std::stable_sort(drawOrder.begin(), drawOrder.end(), &ExtrasWidget::CompareDepth);
    for (GraphicsObject* object : drawOrder)
        object->Draw();
    for (const auto& bubble : bubbles)
        bubble->Draw();
    for (const auto& button : buttons)
        button->Draw();
    if (Tooltip* tooltip = Tooltip::Global())
        tooltip->Draw();
}

// Developer mode's "j" or "J": the journey counter 0 (or none) becomes 1,
// any other value 0.
void ExtrasWidget::AcceptMessage(const Message& message)
{
    if (!message.is("KeyPress") || !gameInfo.getGlobalBool("devMode", false))
        return;
    // The message carries the key code as decimal text, so "106" is j and "74" is J.
    const int code = Core::StringToInt(message.getData());
    if (code != 'j' && code != 'J')
        return;
    const char* const key = "Match3:Journey";
    gameInfo.setLocalInt(key, gameInfo.getLocalInt(key, 0) == 0 ? 1 : 0);
}
