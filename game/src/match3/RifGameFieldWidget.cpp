/*
 * Builds the field widget from its description and panel files, and holds the helpers used while
 * it runs. The constructor opens the description first, then reads settings, pictures and panels
 * from it and from the panel file, and installs hooks through which board cells reach the widget.
 * Delayed messages wait in a list and are delivered by layer and widget name. PrepareAppearance
 * turns the shape of a level into a wave of start times for its cells.
 */
#include "match3/RifGameFieldWidget.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/WidgetTypeRegistry.h"
#include "match3/Match3Registration.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/Match3TimerPanel.h"
#include "match3fx/TransporterMotion.h"
#include "render/RenderDeviceInterface.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "widgets/GameUtilities.h"
#include "widgets/Panel.h"
#include "widgets/Tooltip.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLogicalWidth = 1024, kLogicalHeight = 768;
// A distance of the appearance wave that the flood never reaches.
constexpr float kUnreached = 155.0f;

// The widget of the layer; null when either is not loaded.
GUI::Widget* FindWidget(const std::string& layerName, const std::string& widgetName)
{
    Layer* layer = Core::guiManager.getLayer(layerName);
    return layer ? layer->getWidget(widgetName) : nullptr;
}

void SendToField(const std::string& messageName)
{
    // The field is looked up at each call and not held by pointer, so a message sent when no field
    // is loaded is simply dropped.
    if (GUI::Widget* field = FindWidget(RifGameFieldWidget::kLayerName, RifGameFieldWidget::kWidgetName))
        field->AcceptMessage(Message(messageName));
}

// The sparkle element of the description; null, logged, when it is missing.
rapidxml::xml_node<char>* ShiningElement(rapidxml::xml_node<char>* root, const char* name)
{
    rapidxml::xml_node<char>* node = root ? root->first_node(name) : nullptr;
    if (!node)
        Core::LogError(std::string(RifGameFieldWidget::kDescriptionFile) + ": no \"" + name + "\" element");
    return node;
}

// Takes the messages whose delay has run out off the list, in order, and
// gives those not flagged to their widgets. The due ones go into the
// storage of `spare`, taken while they are delivered (a delivery that comes
// back here finds none and is still served) and given back afterwards.
void DeliverDue(std::vector<PendingMessage>& list, std::vector<PendingMessage>& spare, float dt)
{
    // Due messages are moved out before delivery, because a receiver may post new ones, as
    // RepostHint does, and that would change the list during the loop. Messages added this way are
    // first aged in the next call.
    std::vector<PendingMessage> due = std::move(spare);
    due.clear();
    std::size_t waiting = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // With dt 0.25, delays of 0.2, 0.5 and 0.1 make the first and third due; the second moves
        // to slot 0 with 0.25 left, and waiting ends at 1. The order is kept in both lists.
        list[i].delay -= dt;
        if (list[i].delay <= 0.0f)
            due.push_back(std::move(list[i]));
        else if (waiting == i)
            ++waiting;
        else
            list[waiting++] = std::move(list[i]);
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(waiting), list.end());
    for (const PendingMessage& message : due) {
        // A flagged message is taken off the list when its time comes, but goes to nobody.
        if (message.flag)
            continue;
        if (GUI::Widget* widget = FindWidget(message.layerName, message.widgetName))
            widget->AcceptMessage(Message(message.messageName));
    }
    due.clear();
    spare = std::move(due);
}

}  // namespace

RifGameFieldWidget::RifGameFieldWidget(const std::string& name, const Xml::TiXmlElement& element)
    : GUI::Widget(name, element)
{
    // Over the board's cells the pointer is the board's, never a fish's.
    tank.SetPointerCover([this](const IPoint& point) { return PointOnBoard(point); });
    // Must precede ReadDescription and LoadFieldPictures, which both take their root from it. They
    // accept a null root when the file could not be opened.
    description = XmlFile::Open(kDescriptionFile);
    levelReader = std::make_shared<Match3LevelReader>();
    editor = MakeMatch3Editor(levelReader);
    appearTimer = std::make_shared<RandomTimer>(0.0f, true, 0.0f, 0.0f, 0.0f);
    if (editor && gameInfo.getGlobalBool("match3_editor", false))
        editor->LoadResources();
    // Must come before the flare times below, which are drawn from settings.
    ReadDescription();
    LoadFieldPictures();
    LoadPanels();
    gameInfo.LoadArtefacts();
    nextFlareTime = RandomFloat(settings.MIN_TIME_FLARE, settings.MAX_TIME_FLARE);
    bonusNames = {"Firecracker", "Bomb", "Dynamite", "Nuke", "Lightning"};
    flareTimer = std::make_shared<RandomTimer>(settings.PIECE_FLARE_TIME, false, 40.0f, 50.0f, 15.0f);
    levelId = gameInfo.getLocalString("Match3:LevelId", "");
    levelNumber = gameInfo.GetCurrentLevelId(levelId);
    firstLightning = gameInfo.getLocalBool("firstLigthning", false);
    flareCell = -1;
    // The hook finds the field by name and captures nothing, so it holds no pointer to this
    // widget.
    CellContent::onGroundCrackingEnded = [] { SendToField("AddGroundRemovingEffect"); };
    BoardMove::factory = MakeTransporterMotion;
    InitPostEffects();
}

RifGameFieldWidget::~RifGameFieldWidget()
{
    // Cell contents must stop reporting to the field before its parts are taken down.
    CellContent::onGroundCrackingEnded = nullptr;
    EnsureRenderTargets(true);
    panels.clear();
    pendingMessages.clear();
    delayedMessages.Clear();
    controls.Clear();
}

GUI::Widget* RifGameFieldWidget::Create(const Xml::TiXmlElement& element)
{
    // SendToField and the delayed messages look for kWidgetName, so an element that gives another
    // name would not receive them.
    return new RifGameFieldWidget(Xml::TiReadStringOr(&element, "name", kWidgetName), element);
}

void RifGameFieldWidget::ReadDescription()
{
    rapidxml::xml_node<char>* root = description ? description->GetRoot() : nullptr;
    settings.Read(root, kDescriptionFile);
    readyGoDelay = settings.READY_GO_EFFECT_DELAY;
    secondCountdown = -1.0f;
    prices = ReadMatch3Prices(root, kDescriptionFile);
    // The sparkle timers of ice and treasures; the sparkles they start come
    // with the board's effects.
    rapidxml::xml_node<char>* ice = ShiningElement(root, "iceShining");
    // Without the element the timer stays null, and Sparkle returns at once for a null timer, so a
    // missing element costs the sparkle and nothing else.
    iceShiningTimer = ice ? std::make_shared<PeriodicEvent>(ice) : nullptr;
    iceShiningQuantity = ice ? Xml::ReadFloatOr(ice, "quantityMultiplier", 0.0f) : 0.0f;
    rapidxml::xml_node<char>* jewel = ShiningElement(root, "jewelShining");
    jewelShiningA = jewel ? std::make_shared<PeriodicEvent>(jewel) : nullptr;
    // A second timer from the same element, so that the two treasure shines run and are shortened
    // independently.
    jewelShiningB = jewel ? std::make_shared<PeriodicEvent>(jewel) : nullptr;
    jewelShiningQuantity = jewel ? Xml::ReadFloatOr(jewel, "quantityMultiplier", 0.0f) : 0.0f;
}

void RifGameFieldWidget::LoadPanels()
{
    // The list and the named pointers share ownership of the panels, so both must be dropped
    // before loading anew.
    panels.clear();
    moneyPanel = nullptr;
    timerPanel = nullptr;
    menuPanel = eyePanel = nullptr;
    std::shared_ptr<XmlFile> file = XmlFile::Open(kPanelsFile);
    rapidxml::xml_node<char>* root = file ? file->GetRoot() : nullptr;
    const Match3PanelFactory& factory = GetMatch3PanelFactory();
    for (auto* element = root ? root->first_node("panel") : nullptr; element;
         element = element->next_sibling("panel")) {
        const std::string panelName = Xml::ReadStringOr(element, "name", "");
        const bool known = panelName == "Match3MenuPanel" || panelName == "Match3TimerPanel" ||
                           panelName == "Match3MoneyPanel" || panelName == "Match3EyePanel";
        // Other names are passed over, as is every panel while no factory is registered.
        if (!known || !factory)
            continue;
        std::shared_ptr<Panel> panel = factory(panelName, element);
        if (!panel)
            continue;
        if (panelName == "Match3MenuPanel")
            menuPanel = panel;
        else if (panelName == "Match3EyePanel")
            eyePanel = panel;
        else if (panelName == "Match3TimerPanel")
            timerPanel = std::dynamic_pointer_cast<Match3TimerPanel>(panel);
        else
            moneyPanel = std::dynamic_pointer_cast<Match3MoneyPanel>(panel);
        panels.push_back(panel);
    }
}

void RifGameFieldWidget::CenterField()
{
    const int w = Render::device ? Render::device->GetWidth() : kLogicalWidth;
    const int h = Render::device ? Render::device->GetHeight() : kLogicalHeight;
    // Position is the field's corner, not its centre, so half the field's size is taken off the
    // middle of the screen, and then 30 more on both axes. Without a render device the 1024 x 768
    // size stands in.
    setPosition(IPoint(w / 2 - fieldWidth * CELL_SIZE / 2 - 30, h / 2 - fieldHeight * CELL_SIZE / 2 - 30));
}

// Chooses a random existing cell, measures the distance of the others from it, and stores when
// each is to appear. While the editor is active, the earlier timer and delays are left alone.
void RifGameFieldWidget::PrepareAppearance()
{
    if (EditorActive())
        return;
    std::vector<IPoint> existing;
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y)
            if (IsOnField(x, y))
                existing.push_back(IPoint(x, y));
    if (existing.empty()) {
        // Nothing to appear: the appearance is over at once.
        appearTimer = std::make_shared<RandomTimer>(0.0f, true, 0.0f, 0.0f, 0.0f);
        for (auto& column : appearDelays)
            std::fill(std::begin(column), std::end(column), 0.0f);
        return;
    }
    int startX, startY;
    // Draws until it hits an existing cell. This ends because the empty field has already returned
    // above.
    do {
        startX = RandomInt(0, fieldWidth - 1);
        startY = RandomInt(0, fieldHeight - 1);
    } while (!IsOnField(startX, startY));
    float distances[kMaxFieldWidth * kMaxFieldHeight];
    std::fill(std::begin(distances), std::end(distances), kUnreached);
    FillDistances(startX, startY, distances, 0.0f);
    float m = 0.0f;
    // The greatest distance that was actually reached; cells cut off from the start cell do not
    // count.
    for (const IPoint& cell : existing)
        if (distances[cell.x * kMaxFieldHeight + cell.y] < kUnreached)
            m = std::max(m, distances[cell.x * kMaxFieldHeight + cell.y]);
    for (float& d : distances) {
        // Cut-off cells appear together with the farthest reached ones. The exact comparison holds
        // because the value was filled in unchanged.
        if (d == kUnreached)
            d = m;
        d /= 2.0f;
    }
    // With a greatest distance of 8 and a LEVEL_SHOW_TIME of 0.2, f is 4.5, g is 0.9 and the speed
    // 5. In the time g the wave covers 4.5, half a unit past the farthest cell's halved distance
    // of 4.
    const float f = (m + 1.0f) / 2.0f;
    const float g = settings.LEVEL_SHOW_TIME * f;
    // A show time of zero would divide by zero, so the speed is then 0.
    appearWaveSpeed = g > 0.0f ? f / g : 0.0f;
    appearTimer = std::make_shared<RandomTimer>(g, true, 0.0f, 0.0f, std::max(2.5f - g, 0.0f));
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y)
            appearDelays[x][y] = -distances[x * kMaxFieldHeight + y];
}

int RifGameFieldWidget::GetItemPrice(const std::string& itemName) const
{
    auto found = prices.find(itemName);
    // An item without a price costs 0, so a result of 0 does not show whether the item is known.
    if (found == prices.end())
        return 0;
    const int shownLevel = gameInfo.GetViewLevelNumber(levelId);
    // Integer division raises the price in steps of 70 levels: once the base price up to level 69,
    // twice from 70, and ten times from 630, where it stops.
    return found->second * std::min(shownLevel / 70 + 1, 10);
}

void RifGameFieldWidget::UpdatePendingMessages(float dt)
{
    // The second list lends its storage to the due messages, so that a step need not allocate
    // again.
    DeliverDue(pendingMessages, duePendingMessages, dt);
}

void RifGameFieldWidget::SendToPanels(const std::string& messageName)
{
    const Message message(messageName);
    for (const auto& panel : panels)
        panel->AcceptMessage(message);
}

void RegisterMatch3Types()
{
    // Ties the type name used in layer files to Create, so it must run before a layer with this
    // widget is loaded.
    Core::RegisterWidgetType("RifGameFieldWidget", &RifGameFieldWidget::Create);
}
