/*
 * Queues, loads and shows the hidden-object tutorial's helpers. A request arrives as a message and
 * either shows its helper at once or joins a queue that advances only while nothing is on screen.
 * Showing a helper reads its items afresh from the layer file, found again by the path of element
 * names noted at construction. From then on the active list updates and draws the items until they
 * report themselves gone, which lets the next queued helper come.
 */
#include "hiddenobject/ISpyTutorialWidget.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyTutorialArrow.h"
#include "hiddenobject/ISpyTutorialEffect.h"
#include "hiddenobject/ISpyTutorialPopup.h"
#include "hiddenobject/ISpyTutorialRequests.h"
#include "state/GameInfo.h"

#include <algorithm>

namespace {

constexpr float kItemHelperWait = 10.0f;  // seconds helpers 1 and 12 wait with nothing shown
constexpr float kHelper4Wait = 30.0f;     // seconds helper 4 waits
constexpr float kHideLock = 3.0f;         // seconds after a show in which "Hide" is ignored
constexpr float kDefaultItemDuration = 0.75f;

bool IsItemHelper(int id)
{
    return id == 1 || id == 12;
}

// The items of one "Helper" element: popups, then arrows, then effects.
template <class Item>
void LoadTutorialItems(const Xml::TiXmlElement& helper, const char* kind, const std::string& prefix, float duration,
                       int id, std::multimap<int, std::shared_ptr<ISpyTutorialItem>>& into)
{
    for (const Xml::TiXmlElement* element = helper.FirstChildElement(kind); element;
         element = element->NextSiblingElement(kind)) {
        auto item = std::make_shared<Item>();
        item->Load(*element, prefix, duration);
        into.emplace(id, item);
    }
}

}  // namespace

// Notes the way from the layer file to this element, since the items are read only when a helper
// is shown. The walk goes up through the parents and puts each name in front, ending at the
// document node, whose value is the file name: file, root element, and so on down to this one.
ISpyTutorialWidget::ISpyTutorialWidget(const std::string& name, const Xml::TiXmlElement& element)
    : GUI::Widget(name, element)
{
    const Xml::TiXmlNode* node = &element;
    descriptionPath.push_back(element.Value());
    while (node->Parent()) {
        node = node->Parent();
        descriptionPath.insert(descriptionPath.begin(), node->Value());
        if (!node->ToElement())
            break;
    }
}

ISpyTutorialWidget::~ISpyTutorialWidget() = default;

GUI::Widget* ISpyTutorialWidget::Create(const Xml::TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    return new ISpyTutorialWidget(name ? name : "", element);
}

void ISpyTutorialWidget::AcceptMessage(const Message& message)
{
    if (!message.is("ISpyTutorial"))
        return;
    const std::string& data = message.getData();
    if (data == "Helper") {
        AcceptHelperRequest(message);
    } else if (data == "Hide") {
        // A hide request soon after a show is dropped, not postponed, so that the player has time
        // to see the helper.
        if (!(hideLock > 0.0f))
            HideAll();
    } else if (data == "Visible") {
        if (message.getIntegerParam() == 0)
            HideAll();
    } else if (data == "Clear") {
        // Unlike "Hide", this does not look at hideLock.
        HideAll();
        pendingHelpers.clear();
    }
}

// Only the points a request carries are read: the item helper's request
// lacks them when the field found no item to point at.
void ISpyTutorialWidget::AcceptHelperRequest(const Message& message)
{
    const int id = message.getIntegerParam();
    if (IsItemHelper(id)) {
        PendingHelper pending{id, {}, kItemHelperWait};
        VariableSet variables = message.getVariables();
        for (const char* name : {"popup", "arrow"})
            if (variables.findName(name))
                pending.points[name] = variables.getPoint(name);
        pendingHelpers.push_back(pending);
    } else if (id == 4) {
        // Helper 4 is queued even when the screen is empty, because its wait has to run first.
        pendingHelpers.push_back(PendingHelper{id, {}, kHelper4Wait});
    } else if (!activeItems.empty()) {
        // With no delay of its own, it shows on the first update with a positive dt after the
        // screen is empty and the requests before it are done.
        pendingHelpers.push_back(PendingHelper{id, {}, 0.0f});
    } else {
        ShowHelper(id, {});
    }
}

void ISpyTutorialWidget::Update(float dt)
{
    for (auto item = activeItems.begin(); item != activeItems.end();) {
        (*item)->Update(dt);
        // An item is dropped only after its hide animation, so the queue below cannot start a
        // helper over one that is still fading.
        item = (*item)->IsGone() ? activeItems.erase(item) : std::next(item);
    }
    if (activeItems.empty() && !pendingHelpers.empty()) {
        // Waiting time adds up only while nothing is shown. If helper 1 has waited 6 of its 10
        // seconds when another helper appears, the count stops at 6 and goes on from there
        // afterwards.
        pendingElapsed += dt;
        if (pendingElapsed > pendingHelpers.front().delay) {
            // Copied, because the erase on the next line destroys the queued entry.
            const PendingHelper next = pendingHelpers.front();
            pendingHelpers.erase(pendingHelpers.begin());
            pendingElapsed = 0.0f;
            ShowHelper(next.id, next.points);
        }
    }
    if (hideLock > 0.0f)
        hideLock -= dt;
}

void ISpyTutorialWidget::Draw()
{
    for (const auto& item : activeItems)
        item->Draw();
}

void ISpyTutorialWidget::HideAll()
{
    for (const auto& item : activeItems)
        if (item->IsShown())
            item->Hide();
}

void ISpyTutorialWidget::ShowHelper(int id, const std::map<std::string, IPoint>& points)
{
    // Checked here as well as by the requester: the same helper may have been queued twice, or
    // switched off while it waited.
    if (IsTutorialHelperSwitchedOff(id))
        return;
    // The single flag: a shown helper 1 leaves helper 12 on.
    gameInfo.SetISpyHelperDisabled(id, true);
    LoadHelper(id);
    const auto range = loadedItems.equal_range(id);
    for (auto entry = range.first; entry != range.second; ++entry) {
        // The active list shares ownership, so these items live on when the next LoadHelper clears
        // loadedItems.
        const std::shared_ptr<ISpyTutorialItem>& item = entry->second;
        // A point is matched by the item's "name" attribute: the point "popup" moves the items
        // called "popup". Items without a matching point keep the place from the layer file.
        auto point = points.find(item->GetName());
        if (point != points.end())
            item->SetPosition(point->second);
        item->Show();
        activeItems.push_back(item);
    }
    if (IsItemHelper(id)) {
        SendToISpyWidget(Message("TutItemFocus"));
        SendToISpyWidget(Message("GlowTutItem"));
    }
    hideLock = kHideLock;
}

const Xml::TiXmlElement* ISpyTutorialWidget::FindOwnElement(const Xml::TiXmlDocument& document) const
{
    const Xml::TiXmlElement* element = document.RootElement();
    // Entry 0 is the file and entry 1 the root element, which the document already gave, so the
    // descent starts at 2. Each step takes the first child of that name; among siblings of the
    // same name a later one is not reached.
    for (std::size_t i = 2; element && i < descriptionPath.size(); ++i)
        element = element->FirstChildElement(descriptionPath[i].c_str());
    return element;
}

void ISpyTutorialWidget::LoadHelper(int id)
{
    loadedItems.clear();
    if (descriptionPath.size() < 2) {
        Core::LogError("ISpyTutorialWidget " + name + ": not read from a layer file; helper " + std::to_string(id)
                       + " has no items");
        return;
    }
    Xml::TiXmlDocument document;
    const Xml::TiXmlElement* own = Xml::TiOpenDocument(document, descriptionPath.front()) ? FindOwnElement(document)
                                                                                          : nullptr;
    if (!own) {
        Core::LogError(descriptionPath.front() + ": no element of the tutorial widget " + name + "; helper "
                       + std::to_string(id) + " has no items");
        return;
    }
    const std::string prefix = Xml::TiReadStringOr(own, "prefixResourceId", "ISpyTutorial");
    for (const Xml::TiXmlElement* helper = own->FirstChildElement("Helper"); helper;
         helper = helper->NextSiblingElement("Helper")) {
        // A "Helper" without an "id" reads as -1 and so does not match a real helper number.
        if (Xml::TiReadIntOr(helper, "id", -1) != id)
            continue;
        // Despite its name, "delay" is the length of the items' animations; the wait before the
        // show comes from the queue.
        const float duration = Xml::TiReadFloatOr(helper, "delay", kDefaultItemDuration);
        LoadTutorialItems<ISpyTutorialPopup>(*helper, "Popup", prefix, duration, id, loadedItems);
        LoadTutorialItems<ISpyTutorialArrow>(*helper, "Arrow", prefix, duration, id, loadedItems);
        LoadTutorialItems<ISpyTutorialEffect>(*helper, "Effect", prefix, duration, id, loadedItems);
        return;
    }
}
