// A decoration's messages: a fish arriving, and the developer editor's
// border and fish-point changes (in memory until the developer save).
#include "decor/Beauty.h"

#include "decor/BaseBeauty.h"
#include "decor/DecorationEvent.h"
#include "decor/DecorationXml.h"

#include "core/Log.h"
#include "core/data/VariableSet.h"
#include "core/math/MathFunctions.h"
#include "core/math/Matrix4.h"
#include "core/messages/Message.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The inset grows on "Decrease" (up to limit) and shrinks on "Increase" (down to 0).
void MoveInset(int& inset, const std::string& data, int limit)
{
    if (data == "Decrease")
        inset = std::min(inset + 1, limit);
    else if (data == "Increase")
        inset = std::max(inset - 1, 0);
}

}  // namespace

// "FishArrived" carries the id of its decoration and is ignored by the others. The branches below
// it compare no id, so the sender decides which decoration gets an editor message.
void Beauty::AcceptMessage(const Message& message)
{
    VariableSet variables = message.getVariables();
    if (message.is("FishArrived")) {
        if (variables.getInt("uniqueId") != GetUniqueId())
            return;
        const std::string name = variables.getString("eName");
        // A name that matches none of the decoration's own events is dropped without a report.
        for (const std::shared_ptr<DecorationEvent>& event : decorationEvents)
            if (event->GetName() == name) {
                TriggerAndRestart(name);
                return;
            }
    } else if (message.is("UpBorder") || message.is("DownBorder") || message.is("LeftBorder") ||
               message.is("RightBorder")) {
        MoveBorder(message);
    } else if (message.is("AddFishPoint")) {
        AddFishPoint();
    } else if (message.is("MoveFishPoint") || message.is("MoveLookTo")) {
        FishPointDescription* point = EditedFishPoint(variables.getInt("index"), message.getPublisher());
        if (!point)
            return;
        // One reference serves both messages: the shift goes either to the place of the fish or to
        // the point it looks at, and the other stays where it is.
        math::Vector3& moved = message.is("MoveFishPoint") ? point->point.position : point->lookTo;
        moved += variables.getVector3("posShift");
    } else if (message.is("RemoveFishPoint")) {
        // Takes away the last point, so the indices of the remaining ones stay valid. Calling
        // pop_back on an empty vector is undefined, hence the test.
        if (!fishPoints.empty())
            fishPoints.pop_back();
    } else if (message.is("RotateFishPoint")) {
        RotateFishPoint(variables.getInt("index"), variables.getFPoint("angleShift"));
    } else if (message.is("KeyPress")) {
        // The message only prompts the edit; which key is down is asked of the input system there.
        EditSelectedPiece();
    }
}

// Moves one edge of the border by a pixel. Each limit counts the opposite inset, so that the two
// cannot meet: with a texture 100 high and bottomY at 30, topY stops at 100 - 30 - 2 = 68, which
// leaves two rows between them.
void Beauty::MoveBorder(const Message& message)
{
    const int baseWidth = baseTexture ? baseTexture->GetImageRect().width : 0;
    const int baseHeight = baseTexture ? baseTexture->GetImageRect().height : 0;
    const std::string& data = message.getData();
    if (message.is("UpBorder"))
        MoveInset(border.topY, data, baseHeight - border.bottomY - 2);
    else if (message.is("DownBorder"))
        MoveInset(border.bottomY, data, baseHeight - border.topY - 2);
    else if (message.is("LeftBorder"))
        MoveInset(border.leftX, data, baseWidth - border.rightX - 2);
    else
        MoveInset(border.rightX, data, baseWidth - border.leftX - 2);
}

// Appends a point at half the decoration's height, 20 units along z, looking straight back at the
// middle. A height of 100 gives the position (0, 50, 20) and the target (0, 50, 0).
void Beauty::AddFishPoint()
{
    // The limit holds for adding in the editor; ReadFishPoints does not apply it to the points it
    // loads.
    if (int(fishPoints.size()) >= kMostEditedFishPoints)
        return;
    FishPointDescription point;
    point.point.position = math::Vector3(0.0f, GetHeight() / 2.0f, 20.0f);
    point.point.direction = math::Vector3(0.0f, 0.0f, 1.0f);
    point.lookTo = math::Vector3(0.0f, GetHeight() / 2.0f, 0.0f);
    fishPoints.push_back(point);
}

// Returns null and logs when the index does not fit, so callers test the result. The pointer leads
// into the vector and must not be kept past an addition or removal, which can move or destroy the
// element.
Beauty::FishPointDescription* Beauty::EditedFishPoint(int index, const std::string& messageName)
{
    if (index >= 0 && index < int(fishPoints.size()))
        return &fishPoints[std::size_t(index)];
    Core::LogError("Beauty: " + messageName + " for the fish point " + std::to_string(index) + " of the decoration " +
                   GetId() + ", which has " + std::to_string(fishPoints.size()) + ": ignored");
    return nullptr;
}

// The gradient turns by angleShift.x + angleShift.y degrees: about the
// vertical axis when angleShift.x is beyond 0.5, else about the horizontal
// axis across the gradient's direction.
void Beauty::RotateFishPoint(int index, const FPoint& angleShift)
{
    FishPointDescription* point = EditedFishPoint(index, "RotateFishPoint");
    if (!point)
        return;
    // A reference, so the rotation below changes the stored point directly.
    math::Vector3& gradient = point->point.direction;
    const float angle = (angleShift.x + angleShift.y) * math::kPi / 180.0f;
    // The height is made positive so that the horizontal axis keeps its sign when the gradient
    // passes from above the horizon to below it. For (0, 1, 1) the cross product with (0, 0, 1) is
    // (1, 0, 0); with y = -1 and no fabs it would be (-1, 0, 0) and the turning would reverse.
    const math::Vector3 v(gradient.x, std::fabs(gradient.y), gradient.z);
    const math::Vector3 h(v.x, 0.0f, v.z);
    math::Vector3 axis = v.CrossProduct(h);
    // A level gradient equals its own horizontal part, so the product is zero and gives no axis.
    // Tilting it upwards first helps: for (0, 0, 1) the product becomes (0, 1, 1) x (0, 0, 1) =
    // (1, 0, 0), the same side as for a raised gradient.
    if (axis.Length() < 0.001f)
        axis = (v + math::Vector3(0.0f, 1.0f, 0.0f)).CrossProduct(h);
    // Tested last, so that a sideways shift overrides the axis found above. A shift of (1, 0)
    // turns by one degree about the vertical, and (0, 1) by one degree about the horizontal axis.
    if (std::fabs(angleShift.x) > 0.5f)
        axis = math::Vector3(0.0f, 1.0f, 0.0f);
    gradient = gradient.Transform(math::Matrix4::RotationAxis(axis, angle));
    // Restores the length of 1, so that rounding does not build up over many small turns.
    gradient.Normalize();
}

// Writes back what the editor can change: groups, border and fish points. The rest of the element,
// such as its "State" and "Events" children, is left as it was read. New nodes come from the pool,
// which therefore has to live as long as the document tree.
void Beauty::SaveDescription(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const
{
    SaveGroups(element, pool);
    SaveBorder(element, pool);
    SaveFishPoints(element, pool);
}

// The groups replace the "PerState" elements, in name order, before the first
// remaining child of "States".
void Beauty::SaveGroups(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const
{
    rapidxml::xml_node<char>* statesElement = element->first_node("States");
    if (!statesElement)
        return;
    // Looks up the first match afresh each time, because a removed node can no longer lead to its
    // next sibling.
    while (rapidxml::xml_node<char>* old = statesElement->first_node("PerState"))
        statesElement->remove_node(old);
    // Inserting each group before this same node keeps the groups in order. When nothing is left
    // in "States" it is null, and rapidxml then appends at the end.
    rapidxml::xml_node<char>* before = statesElement->first_node();
    for (const auto& [name, pieces] : permanentStates) {
        rapidxml::xml_node<char>* group = pool.allocate_node(rapidxml::node_element, "PerState");
        statesElement->insert_node(before, group);
        SetDecorationAttribute(group, pool, "t", name);
        for (const std::shared_ptr<BaseBeauty>& piece : *pieces)
            piece->WriteDescription(AppendDecorationElement(group, pool, "item"), pool);
    }
}

// Updates the existing element and does not create one; without a "border" the failure is reported
// and the insets are not saved.
void Beauty::SaveBorder(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const
{
    rapidxml::xml_node<char>* node = element->first_node("border");
    if (!CheckDecoration(node != nullptr, "Decorations.xml error: decoration " + GetId() + " has no child 'border'",
                         __LINE__))
        return;
    SetDecorationAttribute(node, pool, "bottomY", border.bottomY);
    SetDecorationAttribute(node, pool, "topY", border.topY);
    SetDecorationAttribute(node, pool, "rightX", border.rightX);
    SetDecorationAttribute(node, pool, "leftX", border.leftX);
}

void Beauty::SaveFishPoints(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const
{
    rapidxml::xml_node<char>* points = element->first_node("fPoints");
    if (!CheckDecoration(points != nullptr,
                         "Decorations.xml error: decoration " + GetId() + " has no child 'fishPoints'", __LINE__))
        return;
    // The old points are removed and written anew from memory, so that added and deleted ones need
    // no matching against the document.
    while (rapidxml::xml_node<char>* old = points->first_node("fPoint"))
        points->remove_node(old);
    for (const FishPointDescription& point : fishPoints) {
        rapidxml::xml_node<char>* node = AppendDecorationElement(points, pool, "fPoint");
        // An absent "eName" is read back as an empty name, so a point without an event survives
        // saving and loading unchanged.
        if (!point.eventName.empty())
            SetDecorationAttribute(node, pool, "eName", point.eventName);
        // Undoes the shift added in ReadFishPoints. The conversion to int then drops the fraction
        // towards zero, so 12.7 is written as 12.
        const math::Vector3 pos = point.point.position - fishPointOffset;
        rapidxml::xml_node<char>* posNode = AppendDecorationElement(node, pool, "pos");
        SetDecorationAttribute(posNode, pool, "x", int(pos.x));
        SetDecorationAttribute(posNode, pool, "y", int(pos.y));
        SetDecorationAttribute(posNode, pool, "z", int(pos.z));
        rapidxml::xml_node<char>* gradient = AppendDecorationElement(node, pool, "gr");
        // Written as floats because RotateFishPoint leaves a vector of length 1, whose components
        // would mostly become 0 as whole numbers.
        SetDecorationFloatAttribute(gradient, pool, "x", point.point.direction.x);
        SetDecorationFloatAttribute(gradient, pool, "y", point.point.direction.y);
        SetDecorationFloatAttribute(gradient, pool, "z", point.point.direction.z);
        rapidxml::xml_node<char>* lookTo = AppendDecorationElement(node, pool, "lookTo");
        SetDecorationAttribute(lookTo, pool, "x", int(point.lookTo.x));
        SetDecorationAttribute(lookTo, pool, "y", int(point.lookTo.y));
        SetDecorationAttribute(lookTo, pool, "z", int(point.lookTo.z));
    }
}
