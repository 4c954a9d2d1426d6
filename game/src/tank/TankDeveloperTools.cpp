// The developer's decoration tools: with "devMode" and the decoration frames
// on, the keys edit the selected decoration's borders and fish points, a
// preview fish stands in each of its fish points, the overlay shows the
// pollution and the clipping planes, and the text "SAVE SELECTED
// DECORATION" writes the decoration back into the decorations file; "RESET
// DECORATION" builds it again from that file.
#include "tank/Tank.h"

#include "aquarium/BaseTankItem.h"
#include "aquarium/ThreeD.h"
#include "core/Log.h"
#include "core/files/Files.h"
#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "core/messages/Message.h"
#include "core/xml/XmlShape.h"
#include "decor/Beauty.h"
#include "decor/BeautyMover.h"
#include "fish/Eyes.h"
#include "fish/Fish.h"
#include "gui/WidgetTextures.h"
#include "gui/InputSystemImpl.h"
#include "platform/AtomicFile.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"
#include "resources/ModelAnimation.h"
#include "resources/ResourceManager.h"
#include "scene/graph/Animation.h"
#include "scene/graph/ModelNode.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Lets a developer edit the selected decoration in place and store the result. Held keys become
// messages to selectedDecoration, and each message sets selectedDecorationChanged; that flag shows
// the save label and makes it clickable, and a press on either label clears it. selectedFishPoint,
// a zero-based index, is shared by the key edits, the coloured markers and the printed numbers.
// Editing, labels and preview need DeveloperToolsOn, while the pollution text needs only
// "devMode".
constexpr int kDevKeyHome = 36;
constexpr int kDevKeyEnd = 35;
constexpr int kDevKeyLeft = 37;
constexpr int kDevKeyUp = 38;
constexpr int kDevKeyRight = 39;
constexpr int kDevKeyDown = 40;
const char* const kDevOverlayFont = "Floraless12_green";
const char* const kDevButtonHeightFont = "Floraless22_white";
const char* const kDevSaveLabel = "SAVE SELECTED DECORATION";
const IPoint kDevSaveLabelPos(10, 300);
const char* const kDevResetLabel = "RESET DECORATION";
const IPoint kDevResetLabelPos(10, 500);
const char* const kFishPointFont = "a_RoundSans14";

bool DevKeyHeld(int key)
{
    return Core::inputSystem.IsKeyDown(key);
}

// The first held key of the list, -1 for none.
int FirstHeldDevKey(const std::vector<int>& keys)
{
    // The list's order is its priority: with Up and Left both held, the arrows list gives 0.
    // Callers use the result as an index into a table of their own, which has to follow the same
    // order.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (DevKeyHeld(keys[i]))
            return int(i);
    return -1;
}

// The label's clickable rectangle: its width in the overlay font, the
// button font's line height.
IRect DevLabelRect(const IPoint& at, const char* label)
{
    return IRect(at.x, at.y, Render::GetStringWidth(label, kDevOverlayFont), Render::GetFontHeight(kDevButtonHeightFont));
}

bool DevRectContains(const IRect& rect, const IPoint& p)
{
    // The right and bottom edges are outside: a label at x = 10 with width 100 takes x from 10 to
    // 109.
    return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height;
}

// Prints in whichever font was bound last, so the caller binds one first.
void PrintDevText(int x, int y, const std::string& text, const Color& colour, int align)
{
    Render::PushColor(colour);
    Render::PrintString(x, y, text, 1.0f, align, false);
    Render::PopColor();
}

// Red for the selected fish point, green for the others.
Color FishPointColour(bool selected)
{
    return selected ? Color::FromRGB(255, 0, 0) : Color::FromRGB(0, 255, 0);
}

// The size of the first fish kind drawn with the model, 1 when none is.
float PreviewFishSize(const std::string& model)
{
    for (int kind = 0; kind < gameInfo.GetFishDescriptionsCount(); ++kind)
        if (gameInfo.GetFishDescription(kind).animationId == model)
            return gameInfo.GetFishDescription(kind).size;
    return 1.0f;
}

}  // namespace

bool Tank::DeveloperToolsOn() const
{
    return showDecorationFrames && gameInfo.getGlobalBool("devMode", false);
}

void Tank::SelectDecoration(const std::shared_ptr<BaseTankItem>& item)
{
    selectedDecoration = item;
}

void Tank::RunDeveloperKeys(float dt)
{
    if (!DeveloperToolsOn() || !selectedDecoration)
        return;
    // The edit is sent as many times as the timer returns for this frame, so the timer and not the
    // frame count sets the pace of a held key.
    const int repeats = devRepeatTimer.Update(dt);
    for (int i = 0; i < repeats; ++i)
        SendDeveloperEdit();
}

// One repetition of the held editing keys.
void Tank::SendDeveloperEdit()
{
    // Indexed by the position in arrows, so both lists keep the order up, down, left, right. Down
    // held with End gives "DownBorder" with "Decrease".
    static const char* const kBorders[] = {"UpBorder", "DownBorder", "LeftBorder", "RightBorder"};
    const std::vector<int> arrows = {kDevKeyUp, kDevKeyDown, kDevKeyLeft, kDevKeyRight};
    const int arrow = FirstHeldDevKey(arrows);
    // Home wins when End is held too. This step is separate from the digit keys below: with 6, Up
    // and Home held, a border message and a point move of (0, 1, 0) both go out.
    if (arrow >= 0 && (DevKeyHeld(kDevKeyHome) || DevKeyHeld(kDevKeyEnd)))
        SendDeveloperEditMessage(Message(kBorders[arrow], DevKeyHeld(kDevKeyHome) ? "Increase" : "Decrease"));

    // The digits form one chain in which 6 goes before 7 and 7 before 8. A point can be chosen
    // with 1 to 5 only while none of these three is held.
    if (DevKeyHeld('6')) {
        // Runs parallel to the key list below: the arrows shift x and y, and Home and End, at
        // indices 4 and 5, shift z by -1 and 1. Only one key counts per repetition, so there are
        // no diagonal moves.
        static const math::Vector3 kShifts[] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
        const int key = FirstHeldDevKey({kDevKeyUp, kDevKeyDown, kDevKeyLeft, kDevKeyRight, kDevKeyHome, kDevKeyEnd});
        if (key >= 0) {
            Message move("MoveFishPoint");
            move.getVariables().setInt("index", selectedFishPoint);
            move.getVariables().setVector3("posShift", kShifts[key]);
            SendDeveloperEditMessage(move);
        }
    } else if (DevKeyHeld('7')) {
        static const FPoint kTurns[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
        if (arrow >= 0) {
            Message turn("RotateFishPoint");
            turn.getVariables().setInt("index", selectedFishPoint);
            turn.getVariables().setFPoint("angleShift", kTurns[arrow]);
            SendDeveloperEditMessage(turn);
        }
    } else if (DevKeyHeld('8')) {
        // Uses the four arrows only, so the look target is moved in x and y but not in depth.
        static const math::Vector3 kShifts[] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
        if (arrow >= 0) {
            Message look("MoveLookTo");
            look.getVariables().setInt("index", selectedFishPoint);
            look.getVariables().setVector3("posShift", kShifts[arrow]);
            SendDeveloperEditMessage(look);
        }
    } else {
        const int key = FirstHeldDevKey({'1', '2', '3', '4', '5'});
        const auto* beauty = dynamic_cast<const Beauty*>(selectedDecoration.get());
        // The digit 3 gives key 2 and needs at least three fish points. A digit beyond the
        // decoration's points leaves the selection as it was.
        if (key >= 0 && beauty && beauty->GetFishPointDescriptionsSize() >= key + 1)
            selectedFishPoint = key;
    }
}

void Tank::SendDeveloperEditMessage(const Message& message)
{
    // The selection is dereferenced without a check: RunDeveloperKeys has already tested it, and a
    // new caller must do the same.
    selectedDecoration->AcceptMessage(message);
    selectedDecorationChanged = true;
}

// Neither label takes the press: the press goes on as usual.
void Tank::PressDeveloperButtons(const IPoint& point)
{
    if (!DeveloperToolsOn() || !selectedDecoration)
        return;
    // The same flag decides whether the overlay draws this label, so a press on its place does
    // nothing while it is hidden. The reset label needs no pending change.
    if (selectedDecorationChanged && DevRectContains(DevLabelRect(kDevSaveLabelPos, kDevSaveLabel), point)) {
        SaveSelectedDecoration(gameInfo.getGlobalString("Decorations", ""));
        selectedDecorationChanged = false;
    }
    if (DevRectContains(DevLabelRect(kDevResetLabelPos, kDevResetLabel), point)) {
        ResetSelectedDecoration();
        selectedDecorationChanged = false;
    }
}

// The selected decoration is built again from the decorations file, read
// anew, where it stands, with its size and mirroring.
void Tank::ResetSelectedDecoration()
{
    auto* old = dynamic_cast<BeautyMover*>(selectedDecoration.get());
    if (!old)
        return;
    // Everything the new decoration needs is copied out first: old is a raw pointer, and the erase
    // and the reset below may release the last owners of the object.
    const int uniqueId = old->GetUniqueId();
    const std::string type = old->GetType(), name = old->GetId();
    const math::Vector3 position = old->GetPosition();
    const float sizeMultiplier = old->GetSizeMultiplier();
    const bool mirrored = old->IsMirrored();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [uniqueId](const std::shared_ptr<BaseTankItem>& item) {
                                   return item->GetUniqueId() == uniqueId;
                               }),
                items.end());
    selectedDecoration.reset();
    gameInfo.LoadDecorations();
    // The root is fetched after the reload so that the element comes from the newly loaded data.
    const rapidxml::xml_node<char>* root = gameInfo.GetDecorationsRoot();
    const rapidxml::xml_node<char>* element = root ? root->first_node(name.c_str()) : nullptr;
    if (!element) {
        Core::LogError("Tank: the decorations file has no \"" + name + "\" to reset it from");
        return;
    }
    auto fresh = std::make_shared<BeautyMover>(element, type, name, position, sizeMultiplier, mirrored,
                                               gameInfo.getGlobalString("DefaultBackground", ""));
    // The item list and the selection share the one new object, so later key edits reach the
    // decoration that stands in the tank.
    items.push_back(fresh);
    selectedDecoration = fresh;
}

// The decoration's element is written from its description in place of
// every element of its name (where the first one stood). The old file is
// kept as ".bak" and the new one written whole before it replaces the old;
// a file that cannot be read or parsed is left alone.
bool Tank::SaveSelectedDecoration(const std::string& fileName)
{
    const auto* beauty = dynamic_cast<const Beauty*>(selectedDecoration.get());
    if (!beauty)
        return false;
    const std::string name = beauty->GetId();
    const std::string path = Core::ResolveDiskPath(fileName);
    int size = 0;
    std::unique_ptr<char[]> bytes = Core::ReadFileToMemory(path, &size, 1);
    if (!bytes) {
        Core::LogError("Tank: the decorations file \"" + fileName + "\" cannot be read; \"" + name + "\" is not saved");
        return false;
    }
    // The backup text is copied before the parse, because rapidxml parsing in place writes into
    // the buffer. The parsed nodes point into bytes as well, so that buffer has to live until the
    // document is printed.
    const std::string oldText(bytes.get(), std::size_t(size));
    rapidxml::xml_document<> document;
    try {
        Core::ParseXmlInPlace(document, bytes.get(), fileName);
    } catch (const rapidxml::parse_error& error) {
        Core::LogError("Tank: the decorations file \"" + fileName + "\" does not parse (" + error.what() + "); \"" +
                       name + "\" is not saved");
        return false;
    }
    rapidxml::xml_node<>* root = document.first_node();
    rapidxml::xml_node<>* first = root ? root->first_node(name.c_str()) : nullptr;
    if (!first) {
        Core::LogError("Tank: the decorations file \"" + fileName + "\" has no \"" + name + "\"; it is not saved");
        return false;
    }
    // The clone is allocated from the document's memory pool, so it is not deleted by hand. It has
    // no parent yet and takes no part in the output until it is inserted below.
    rapidxml::xml_node<>* rewritten = document.clone_node(first);
    beauty->SaveDescription(rewritten, document);
    // Finds an anchor that survives the removal. For children A, B, B, C and the name B it ends on
    // C, and the new element goes before C; if only elements of that name follow, it is null and
    // the element is appended.
    rapidxml::xml_node<>* after = first->next_sibling();
    while (after && name == after->name())
        after = after->next_sibling();
    // The search starts from the root's first child each time, since a removed node cannot be
    // asked for its next sibling. It also catches elements of the name that stand apart from the
    // first one.
    for (rapidxml::xml_node<>* old = root->first_node(name.c_str()); old; old = root->first_node(name.c_str()))
        root->remove_node(old);
    if (after)
        root->insert_node(after, rewritten);
    else
        root->append_node(rewritten);
    std::string newText;
    rapidxml::print(std::back_inserter(newText), document);
    // The backup goes first and its failure ends the save, so the decorations file is replaced
    // only once its former text is stored. Each save overwrites the backup: after two saves it
    // holds the result of the first.
    if (!Platform::WriteFileAtomically(path + ".bak", oldText)) {
        Core::LogError("Tank: cannot write \"" + fileName + ".bak\"; \"" + name + "\" is not saved");
        return false;
    }
    if (!Platform::WriteFileAtomically(path, newText)) {
        Core::LogError("Tank: cannot write \"" + fileName + "\"; \"" + name + "\" is not saved");
        return false;
    }
    return true;
}

// The name serves both the model load in MakePreviewFish and the size lookup in DrawPreviewFish.
std::string Tank::GetPreloadedFishModelName()
{
    return gameInfo.GetGameMode() == GameInfo::MODE_ISPY ? "batfish" : "angelFish";
}

bool Tank::MakePreviewFish()
{
    if (previewFishTried || gameInfo.getGlobalBool("match3_only", false))
        return previewFishModel != nullptr;
    // Set before the attempt, so a failed load is logged once and not repeated on every draw.
    // Later calls answer from previewFishModel, which the failure path leaves empty.
    previewFishTried = true;
    const std::string name = GetPreloadedFishModelName();
    previewFishModel = Core::resourceManager.GetModelAnimation(name);
    if (!previewFishModel || !previewFishModel->GetModel()) {
        Core::LogError("Tank: no model \"" + name + "\" for the fish-point preview; the points show without a fish");
        previewFishModel.reset();
        return false;
    }
    // Zero weights keep the model's animations from moving the preview fish, which is meant to
    // stand still.
    for (auto& [track, animation] : previewFishModel->GetModel()->GetAnimations())
        animation->SetWeight(0.0f);
    previewFishEyes = std::make_shared<Eyes>(previewFishModel, math::Vector3(0.0f, 0.0f, 1.0f), name);
    // The eyes enter the look-at-point state once, here; DrawPreviewFish afterwards only moves the
    // point.
    previewFishEyes->Set_STATE_LOOKING_AT_THE_POINT(0.01f, math::Vector3(0.0f, 0.0f, 1.0f), 0.0f, 0.0f);
    return true;
}

// Gives 0 when the tools are off, when the selection is not a BeautyMover and while the 0 key is
// held. That hides markers, shadows, fish and numbers together, but DrawFishPointPreview still
// draws the debug frame while 0 is held.
int Tank::PreviewedFishPointCount() const
{
    const auto* decoration = dynamic_cast<const BeautyMover*>(selectedDecoration.get());
    if (!DeveloperToolsOn() || !decoration)
        return 0;
    const int points = decoration->GetFishPointDescriptionsSize();
    return DevKeyHeld('0') ? 0 : points;
}

void Tank::DrawFishPointPreview()
{
    auto* decoration = dynamic_cast<BeautyMover*>(selectedDecoration.get());
    if (!DeveloperToolsOn() || !decoration || !Render::device)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    const int count = PreviewedFishPointCount();
    Render::Texture* shadow = count > 0 ? GUI::FetchTexture("FishShadow") : nullptr;
    // The count is tested first, so the fish model is not loaded before a decoration with fish
    // points is previewed.
    const bool withFish = count > 0 && MakePreviewFish();
    const math::Matrix4 identity = math::Matrix4().SetIdentity();
    for (int i = 0; i < count; ++i) {
        const Beauty::FishPointDescription point = decoration->GetFishPointDescription(i);
        // The models leave their own world matrix behind: each part starts
        // from the tank's.
        device.PushMatrix();
        device.LoadMatrix(identity);
        // Half the marker's size is taken off to centre it: for a point at x = 50 the 20-unit
        // square covers 40 to 60.
        device.Translate(point.GetPos() - math::Vector3(10.0f, 10.0f, 0.0f));
        device.SetTexturing(false);
        Render::PushColor(FishPointColour(i == selectedFishPoint));
        Render::DrawRectF(0.0f, 0.0f, 20.0f, 20.0f);
        Render::PopColor();
        device.SetTexturing(true);
        device.LoadMatrix(identity);
        // Shadow and fish are each optional; without the texture or the model the coloured marker
        // still shows the point.
        if (shadow)
            Fish::DrawFloorShadow(*shadow, point.GetPos(), 1.0f);
        if (withFish)
            DrawPreviewFish(point.GetPos(), point.GetDirection());
        device.PopMatrix();
    }
    device.PushMatrix();
    device.LoadMatrix(identity);
    decoration->DrawDebugFrame();
    device.PopMatrix();
}

// Turned as a fish swimming along the direction is (first half round about
// Y, then to the direction), as big as a fish of the model's kind, standing
// in the point and looking ahead.
void Tank::DrawPreviewFish(const math::Vector3& position, const math::Vector3& direction)
{
    math::Matrix4 turn;
    math::Matrix4::RotationY(math::kPi).Multiply(ThreeD::GetDirectionRotation(direction), turn);
    SceneGraph::ModelNode& root = *previewFishModel->GetModel();
    const float size = PreviewFishSize(GetPreloadedFishModelName());
    // One model is reused for all points, so its transform is set afresh here instead of being
    // added to the last one. The translation comes last so that the turn and the scale do not move
    // the fish off its point.
    root.SetLocalTransform(turn);
    root.MultiplyTransform(math::Matrix4::Scaling(size, size, size));
    root.MultiplyTransform(math::Matrix4::Translation(position));
    // Rescales the direction to length 100: (0, 0, 5) is multiplied by 20 and gives (0, 0, 100). A
    // zero direction would divide by zero, so it looks along +z instead.
    const math::Vector3 ahead = direction.Length() > 0.0f ? direction * (100.0f / direction.Length())
                                                          : math::Vector3(0.0f, 0.0f, 100.0f);
    previewFishEyes->SetPointToLookAt(position + ahead);
    // The zero time steps bring eyes and model to this point's pose without letting time pass. As
    // the fish is shared between points, both updates have to come before each draw.
    previewFishEyes->Update(direction, position, 0.0f);
    previewFishModel->Update(0.0f);
    previewFishModel->Draw();
}

void Tank::DrawFishPointNumbers()
{
    const auto* decoration = dynamic_cast<const BeautyMover*>(selectedDecoration.get());
    const int count = PreviewedFishPointCount();
    // A count of 0 also covers a null decoration, because PreviewedFishPointCount makes the same
    // cast; the loop relies on that.
    if (count == 0 || !Render::device)
        return;
    Render::BindFont(kFishPointFont);
    for (int i = 0; i < count; ++i) {
        const FPoint at = TankView().Get2DScreenPosFrom3DSpacePos(decoration->GetFishPointDescription(i).GetPos());
        // The number is the index plus one, which is the digit key that selects the point. Points
        // after the fifth are numbered but have no key.
        PrintDevText(int(at.x), int(at.y) + 50, std::to_string(i + 1), FishPointColour(i == selectedFishPoint),
                     Render::AlignCenter);
    }
}

void Tank::DrawDeveloperOverlay()
{
    if (!gameInfo.getGlobalBool("devMode", false) || !Render::device)
        return;
    const Color white = Color::FromRGB(255, 255, 255);
    // DevLabelRect measures the labels in this same font, so the drawn text and its clickable
    // width agree; change the two together.
    Render::BindFont(kDevOverlayFont);
    auto player = gameInfo.GetActivePlayerInfo();
    // Without an active player the pollution reads 0. The conversion to int drops the fraction, so
    // 12.9 is shown as 12.
    const int pollution = player ? int(player->GetCurrentTankInfo().pollution) : 0;
    PrintDevText(1024, 620, "pollution: " + std::to_string(pollution), white, Render::AlignRight);
    PrintDevText(1024, 640, "maxPollution: " + std::to_string(int(gameInfo.getGlobalFloat("maxPollution", 0.0f))),
                 white, Render::AlignRight);
    if (ThreeD* view = gameInfo.GetThreeD()) {
        // The two planes share one text line, so only one is shown at a time, and Q wins when both
        // keys are held.
        if (DevKeyHeld('Q'))
            PrintDevText(1024, 600, "Z_NEAR: " + std::to_string(int(view->GetNearPlane())), white, Render::AlignRight);
        else if (DevKeyHeld('W'))
            PrintDevText(1024, 600, "Z_FAR: " + std::to_string(int(view->GetFarPlane())), white, Render::AlignRight);
    }
    // The lines above need only "devMode"; from here on the decoration frames must be on as well.
    if (!showDecorationFrames)
        return;
    if (selectedDecorationChanged)
        PrintDevText(kDevSaveLabelPos.x, kDevSaveLabelPos.y, kDevSaveLabel, white, Render::AlignLeft);
    PrintDevText(kDevResetLabelPos.x, kDevResetLabelPos.y, kDevResetLabel, Color::FromRGB(255, 0, 0), Render::AlignLeft);
    if (auto* beauty = dynamic_cast<Beauty*>(selectedDecoration.get()))
        beauty->DrawDeveloperOverlay(Core::inputSystem.GetMousePos());
}
