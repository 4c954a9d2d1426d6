// The developer's decoration tools: with "devMode" and the decoration frames
// on, the keys edit the selected decoration's borders and fish points, the
// overlay shows the pollution and the clipping planes, and the text "SAVE
// SELECTED DECORATION" writes the decoration back into the decorations file;
// "RESET DECORATION" builds it again from that file.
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
#include "gui/InputSystemImpl.h"
#include "platform/AtomicFile.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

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

bool DevKeyHeld(int key)
{
    return Core::inputSystem.IsKeyDown(key);
}

// The first held key of the list, -1 for none.
int FirstHeldDevKey(const std::vector<int>& keys)
{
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
    return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height;
}

void PrintDevText(int x, int y, const std::string& text, const Color& colour, int align)
{
    Render::PushColor(colour);
    Render::PrintString(x, y, text, 1.0f, align, false);
    Render::PopColor();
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
    const int repeats = devRepeatTimer.Update(dt);
    for (int i = 0; i < repeats; ++i)
        SendDeveloperEdit();
}

// One repetition of the held editing keys.
void Tank::SendDeveloperEdit()
{
    static const char* const kBorders[] = {"UpBorder", "DownBorder", "LeftBorder", "RightBorder"};
    const std::vector<int> arrows = {kDevKeyUp, kDevKeyDown, kDevKeyLeft, kDevKeyRight};
    const int arrow = FirstHeldDevKey(arrows);
    if (arrow >= 0 && (DevKeyHeld(kDevKeyHome) || DevKeyHeld(kDevKeyEnd)))
        SendDeveloperEditMessage(Message(kBorders[arrow], DevKeyHeld(kDevKeyHome) ? "Increase" : "Decrease"));

    if (DevKeyHeld('6')) {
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
        if (key >= 0 && beauty && beauty->GetFishPointDescriptionsSize() >= key + 1)
            selectedFishPoint = key;
    }
}

void Tank::SendDeveloperEditMessage(const Message& message)
{
    selectedDecoration->AcceptMessage(message);
    selectedDecorationChanged = true;
}

// Neither label takes the press: the press goes on as usual.
void Tank::PressDeveloperButtons(const IPoint& point)
{
    if (!DeveloperToolsOn() || !selectedDecoration)
        return;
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
    const rapidxml::xml_node<char>* root = gameInfo.GetDecorationsRoot();
    const rapidxml::xml_node<char>* element = root ? root->first_node(name.c_str()) : nullptr;
    if (!element) {
        Core::LogError("Tank: the decorations file has no \"" + name + "\" to reset it from");
        return;
    }
    auto fresh = std::make_shared<BeautyMover>(element, type, name, position, sizeMultiplier, mirrored,
                                               gameInfo.getGlobalString("DefaultBackground", ""));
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
    rapidxml::xml_node<>* rewritten = document.clone_node(first);
    beauty->SaveDescription(rewritten, document);
    rapidxml::xml_node<>* after = first->next_sibling();
    while (after && name == after->name())
        after = after->next_sibling();
    for (rapidxml::xml_node<>* old = root->first_node(name.c_str()); old; old = root->first_node(name.c_str()))
        root->remove_node(old);
    if (after)
        root->insert_node(after, rewritten);
    else
        root->append_node(rewritten);
    std::string newText;
    rapidxml::print(std::back_inserter(newText), document);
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

// Inside the tank's projection, after the items.
void Tank::DrawSelectedDecorationFrame()
{
    if (!DeveloperToolsOn())
        return;
    if (auto* decoration = dynamic_cast<BeautyMover*>(selectedDecoration.get()))
        decoration->DrawDebugFrame();
}

void Tank::DrawDeveloperOverlay()
{
    if (!gameInfo.getGlobalBool("devMode", false) || !Render::device)
        return;
    const Color white = Color::FromRGB(255, 255, 255);
    Render::BindFont(kDevOverlayFont);
    auto player = gameInfo.GetActivePlayerInfo();
    const int pollution = player ? int(player->GetCurrentTankInfo().pollution) : 0;
    PrintDevText(1024, 620, "pollution: " + std::to_string(pollution), white, Render::AlignRight);
    PrintDevText(1024, 640, "maxPollution: " + std::to_string(int(gameInfo.getGlobalFloat("maxPollution", 0.0f))),
                 white, Render::AlignRight);
    if (ThreeD* view = gameInfo.GetThreeD()) {
        if (DevKeyHeld('Q'))
            PrintDevText(1024, 600, "Z_NEAR: " + std::to_string(int(view->GetNearPlane())), white, Render::AlignRight);
        else if (DevKeyHeld('W'))
            PrintDevText(1024, 600, "Z_FAR: " + std::to_string(int(view->GetFarPlane())), white, Render::AlignRight);
    }
    if (!showDecorationFrames)
        return;
    if (selectedDecorationChanged)
        PrintDevText(kDevSaveLabelPos.x, kDevSaveLabelPos.y, kDevSaveLabel, white, Render::AlignLeft);
    PrintDevText(kDevResetLabelPos.x, kDevResetLabelPos.y, kDevResetLabel, Color::FromRGB(255, 0, 0), Render::AlignLeft);
    if (auto* beauty = dynamic_cast<Beauty*>(selectedDecoration.get()))
        beauty->DrawDeveloperOverlay(Core::inputSystem.GetMousePos());
}
