// Building a decoration from its element of "Decorations.xml": every check
// reports its text of the file format and reading goes on, skipping the
// broken part.
#include "decor/Beauty.h"

#include "decor/DecorationEvent.h"
#include "decor/DecorationXml.h"
#include "decor/EffectBeauty.h"
#include "decor/TextureBeauty.h"
#include "decor/WaterPlantBeauty.h"
#include "aquarium/ThreeD.h"
#include "sprites/Sprite2D.h"
#include "state/GameInfo.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"

#include <set>

namespace {

const char* const kError = "Decorations.xml error: ";
// Names for which ReadEvents builds no DecorationEvent. Their combinations are stored like those
// of other events, but a fish point or a "FishArrived" message that names one of them finds no
// match in decorationEvents.
const char* const kStandardEvents[] = {"EVENT_NORMAL", "EVENT_MOUSE_DOWN", "EVENT_MOUSE_MOVE"};

bool IsStandardEvent(const std::string& name)
{
    for (const char* standard : kStandardEvents)
        if (name == standard)
            return true;
    return false;
}

math::Vector3 ReadXyz(const rapidxml::xml_node<char>* node)
{
    return math::Vector3(Xml::ReadFloatOr(node, "x", 0.0f), Xml::ReadFloatOr(node, "y", 0.0f),
                         Xml::ReadFloatOr(node, "z", 0.0f));
}

}  // namespace

// A missing "baseTex" is reported and baseTexture keeps the value it had, so users of it have to
// allow for none, as MoveBorder does.
void Beauty::ReadBaseTexture(const rapidxml::xml_node<char>* element)
{
    const rapidxml::xml_node<char>* base = element->first_node("baseTex");
    if (CheckDecoration(base != nullptr,
                        std::string(kError) + "'baseTexture' of decoration " + GetId() + " wasn't found", __LINE__))
        baseTexture = UploadedTexture(Xml::ReadStringOr(base, "texId", ""));
}

// Builds one drawable piece from an "item", choosing the class by its "t". An unknown kind is
// reported with the caller's prefix and gives null, which both callers leave out of their lists,
// so the lists of pieces hold no null from here.
std::shared_ptr<BaseBeauty> Beauty::MakePiece(const rapidxml::xml_node<char>* item, const std::string& reportPrefix)
{
    const std::string kind = Xml::ReadStringOr(item, "t", "");
    if (kind == "static")
        return std::make_shared<TextureBeauty>(item);
    if (kind == "effect")
        return std::make_shared<EffectBeauty>(item);
    if (kind == "mesh")
        return std::make_shared<WaterPlantBeauty>(item);
    CheckDecoration(false, reportPrefix + GetId() + " has unknown child 'item' with type " + kind, __LINE__);
    return nullptr;
}

// Groups first, so that a state may name a group written after it.
void Beauty::ReadGroups(const rapidxml::xml_node<char>* statesElement)
{
    const std::string prefix = std::string(kError) + "element 'PermanentState' of decoration ";
    for (auto group = statesElement->first_node("PerState"); group; group = group->next_sibling("PerState")) {
        // A group without a name is still read to its end, so that errors in its items are
        // reported too, but it is not stored because no state could refer to it.
        const bool named = CheckDecoration(Xml::HasAttribute(group, "t"), prefix + GetId() + " has no attribute 'type'",
                                           __LINE__);
        CheckDecoration(group->first_node("item") != nullptr, prefix + GetId() + " has no child element 'item'",
                        __LINE__);
        // The list is shared and so are its pieces. ReadStates copies the pointers, not the
        // pieces, so a change to a group's piece shows in each state that includes the group.
        auto pieces = std::make_shared<Pieces>();
        for (auto item = group->first_node("item"); item; item = item->next_sibling("item"))
            if (std::shared_ptr<BaseBeauty> piece = MakePiece(item, prefix))
                pieces->push_back(piece);
        // A second group of the same name replaces the first.
        if (named)
            permanentStates[Xml::ReadString(group, "t")] = pieces;
    }
}

// Builds each state's list of pieces from its children in document order: an "item" makes a piece
// of its own, and another tag is taken as the name of a group. ReadGroups has to run first,
// because the names are looked up in permanentStates.
void Beauty::ReadStates(const rapidxml::xml_node<char>* statesElement)
{
    const std::string some = std::string(kError) + "some element 'State' of decoration ";
    CheckDecoration(statesElement->first_node("State") != nullptr,
                    std::string(kError) + "element 'State' of decoration " + GetId() + " wasn't found", __LINE__);
    for (auto state = statesElement->first_node("State"); state; state = state->next_sibling("State")) {
        const bool named = CheckDecoration(Xml::HasAttribute(state, "t"), std::string(kError) + "some 'State' of decoration " +
                                                                               GetId() + " has no attribute 'type'",
                                           __LINE__);
        CheckDecoration(state->first_node() != nullptr,
                        std::string(kError) + "element 'State' of decoration " + GetId() +
                            " has no 'items' and no 'PermanentStates'",
                        __LINE__);
        auto pieces = std::make_shared<Pieces>();
        for (auto child = state->first_node(); child; child = child->next_sibling()) {
            // The child list of a rapidxml node can also hold text and comments, which name no
            // piece or group.
            if (child->type() != rapidxml::node_element)
                continue;
            const std::string tag = child->name();
            if (tag == "item") {
                if (std::shared_ptr<BaseBeauty> piece = MakePiece(child, some))
                    pieces->push_back(piece);
                continue;
            }
            // The tag itself is the group's name. With a group "leaves" of two pieces, the
            // children item, leaves, item give a list of four pieces: the first item, the two of
            // the group, then the last item. An unknown name is reported and adds nothing.
            const auto group = permanentStates.find(tag);
            if (CheckDecoration(group != permanentStates.end(),
                                some + GetId() + " has unknown permanent state " + tag, __LINE__))
                pieces->insert(pieces->end(), group->second->begin(), group->second->end());
        }
        // As with groups, a state without a name is checked but dropped, and a later state of the
        // same name takes the place of an earlier one.
        if (named)
            states[Xml::ReadString(state, "t")] = pieces;
    }
}

// Fills combinations for each event and decorationEvents for the non-standard ones. It runs after
// ReadStates, because the closing check compares the names in the combinations with states, and
// before ReadFishPoints, which looks up event names in decorationEvents.
void Beauty::ReadEvents(const rapidxml::xml_node<char>* element)
{
    const std::string prefix = std::string(kError) + "element 'Event' of decoration ";
    const rapidxml::xml_node<char>* events = element->first_node("Events");
    if (!CheckDecoration(events != nullptr,
                         std::string(kError) + "element 'Events' of decoration " + GetId() + " wasn't found", __LINE__))
        return;
    CheckDecoration(events->first_node("Event") != nullptr, prefix + GetId() + " wasn't found", __LINE__);
    for (auto event = events->first_node("Event"); event; event = event->next_sibling("Event")) {
        // Both attributes are checked before either failure skips the event, so an event lacking
        // both gets two reports.
        const bool named =
            CheckDecoration(Xml::HasAttribute(event, "eName"), prefix + GetId() + " has no attribute 'eventName'",
                            __LINE__);
        const bool combined = CheckDecoration(Xml::HasAttribute(event, "eComb"),
                                              prefix + GetId() + " has no attribute 'eventCombinations'", __LINE__);
        if (!named || !combined)
            continue;
        const std::string name = Xml::ReadString(event, "eName");
        // Elements that repeat a name add to one list instead of replacing it. The entry is
        // created even when no combination is parsed, which is why CheckCombinations also tests
        // for an empty list.
        std::vector<EventCombination>& list = combinations[name];
        for (const EventCombination& combination : ParseEventCombinations(Xml::ReadString(event, "eComb")))
            list.push_back(combination);
        if (!IsStandardEvent(name))
            decorationEvents.push_back(std::make_shared<DecorationEvent>(event));
    }
    CheckCombinations();
}

// The update and drawing skip what these name but the decoration lacks.
void Beauty::CheckCombinations() const
{
    // Uses find because the method is const and operator[] would create the entry being tested
    // for.
    const auto normal = combinations.find(kEventNormal);
    if (normal == combinations.end() || normal->second.empty())
        Core::LogError("Beauty: the decoration " + GetId() + " has no combination of EVENT_NORMAL: it shows nothing idle");
    // Holds the missing states already reported, so a state named by several combinations is
    // logged once, with the first event that names it.
    std::set<std::string> reported;
    for (const auto& [event, list] : combinations)
        for (const EventCombination& combination : list)
            for (const std::string& state : combination.states)
                if (!states.count(state) && reported.insert(state).second)
                    Core::LogError("Beauty: the decoration " + GetId() + " has no state \"" + state +
                                   "\" named by its event " + event);
}

// The four values are insets in pixels of the base texture, counted inwards from its edges.
// MoveBorder changes them within the texture's size and SaveBorder writes them back under the same
// names.
void Beauty::ReadBorder(const rapidxml::xml_node<char>* element)
{
    const rapidxml::xml_node<char>* node = element->first_node("border");
    border.bottomY = Xml::ReadIntOr(node, "bottomY", 0);
    border.topY = Xml::ReadIntOr(node, "topY", 0);
    border.rightX = Xml::ReadIntOr(node, "rightX", 0);
    border.leftX = Xml::ReadIntOr(node, "leftX", 0);
}

// Reads the places where fish may stop, each with a position, a direction and a point to look at.
// A point without "lookTo" is skipped, while one with an unknown event name is reported but kept.
// A skipped point takes no index, so later points move up by one.
void Beauty::ReadFishPoints(const rapidxml::xml_node<char>* element)
{
    const std::string prefix = std::string(kError) + "element 'fishPoint' of decoration ";
    const rapidxml::xml_node<char>* points = element->first_node("fPoints");
    if (!CheckDecoration(points != nullptr,
                         std::string(kError) + "element 'fishPoints' of decoration " + GetId() + " wasn't found",
                         __LINE__))
        return;
    CheckDecoration(points->first_node("fPoint") != nullptr, prefix + GetId() + " wasn't found", __LINE__);
    for (auto node = points->first_node("fPoint"); node; node = node->next_sibling("fPoint")) {
        const rapidxml::xml_node<char>* lookTo = node->first_node("lookTo");
        if (!CheckDecoration(lookTo != nullptr, prefix + GetId() + "has no child 'lookTo'", __LINE__))
            continue;
        FishPointDescription description;
        // The point looked at is set in the plane z = 0; a z in the element is not read.
        description.lookTo = math::Vector3(Xml::ReadFloatOr(lookTo, "x", 0.0f), Xml::ReadFloatOr(lookTo, "y", 0.0f), 0.0f);
        description.eventName = Xml::ReadStringOr(node, "eName", "");
        if (!description.eventName.empty()) {
            // The name has to belong to an event built by ReadEvents. An empty name means that the
            // point has no event and needs no check.
            bool known = false;
            for (const std::shared_ptr<DecorationEvent>& event : decorationEvents)
                known = known || event->GetName() == description.eventName;
            CheckDecoration(known, prefix + GetId() + " has attribute 'eventName' with wrong value " +
                                       description.eventName,
                            __LINE__);
        }
        // The offset is part of the position in memory, and SaveFishPoints subtracts it again.
        // Both places have to change together, or the points would shift with each save and load.
        description.point.position = ReadXyz(node->first_node("pos")) + fishPointOffset;
        description.point.direction = ReadXyz(node->first_node("gr"));
        fishPoints.push_back(description);
    }
}

// The largest multiplier that keeps the decoration below the eye:
// k = (eye y - 10) / (1.4 x DecorationSizeCoefficient x drawn height).
void Beauty::SetSizeLimits()
{
    const float coefficient = gameInfo.getGlobalFloat("DecorationSizeCoefficient", 0.0f);
    const float tallest = 1.4f * coefficient * GetHeight();
    // Without a coefficient or a height there is nothing to divide by, and the limit stays as it
    // was.
    if (tallest > 0.0f) {
        // With the eye at y 710, a coefficient of 0.5 and a height of 1250, tallest is 875 and k
        // is 700 / 875 = 0.8, so the limit becomes 1.12. At that multiplier the height is 0.5 x
        // 1250 x 1.12 = 700, which is 10 below the eye. When k is 1 or more the existing limit
        // already fits and is kept.
        const float k = (TankView().GetEyeAndTarget().first.y - 10.0f) / tallest;
        if (k < 1.0f)
            maxSizeMultiplier = 1.4f * k;
    }
    // Checked after the limit may have been lowered, since a tall decoration can bring it down to
    // its default size. The default itself is not changed.
    CheckDecoration(maxSizeMultiplier > defaultSizeMultiplier,
                    std::string(kError) + "defaultSizeMultiplier of decoration " + GetId() + " is too big.", __LINE__);
}
