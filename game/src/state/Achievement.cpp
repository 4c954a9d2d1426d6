/*
 * Tracks one achievement from its stored record through play and back to XML. Stage 0 means a
 * single goal; stages 1 to 3 work towards intermediate, advanced and expert in turn, and 4 is
 * complete. The state follows from stage and progress: 0 untouched, 1 under way, 2 done. Loading
 * moves through stages silently, while AddProgress announces each goal with a popup.
 */
#include "state/Achievement.h"

#include "common/TextConversions.h"
#include "core/xml/XmlReaders.h"
#include "resources/ResourceManager.h"
#include "state/AchievementPopups.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/RecordXml.h"

#include <algorithm>
#include <cstdint>

using namespace RecordXml;

Achievement::Achievement(int number, const Xml::TiXmlElement* element) : id(number)
{
    iconId = RequiredString(element, "iconId");
    intermediate = RequiredInt(element, "intermediate");
    oneSession = BoolOr(element, "one_session", false);
    progress = IntOr(element, "progress", 0);
    stage = IntOr(element, "stage", 0);
    // Gives a staged record that has no stage yet its first one, which also makes the two further
    // goals below required.
    if (IntOr(element, "hasStage", 0) != 0 && stage <= 0)
        stage = 1;
    if (stage != 0) {
        advanced = RequiredInt(element, "advanced");
        expert = RequiredInt(element, "expert");
    }
    if (oneSession)
        progress = 0;
    // The stage must be settled first, because UpdateState derives the state from it.
    ClampToStage();
    UpdateState();
}

void Achievement::ClampToStage()
{
    if (stage == 0) {
        progress = std::min(progress, intermediate);
        return;
    }
    // The tests run in sequence, not as alternatives, so one call can cross several stages: with
    // goals 10, 20 and 30, progress 25 goes from stage 1 to 3.
    if (stage == 1 && progress >= intermediate)
        stage = 2;
    if (stage == 2 && progress >= advanced)
        stage = 3;
    if (stage == 3 && progress >= expert) {
        stage = 4;
        progress = expert;
    }
}

void Achievement::UpdateState()
{
    switch (stage) {
    case 0:
        state = progress == 0 ? 0 : (progress < intermediate ? 1 : 2);
        break;
    case 1:
        state = progress == 0 ? 0 : 1;
        break;
    case 2:
    case 3:
        state = 1;
        break;
    default:
        state = 2;
        break;
    }
}

void Achievement::AddProgress(int delta)
{
    if (delta < 0 || state == 2)
        return;
    // Summed in a wider type and capped, so a large delta cannot overflow int.
    long long sum = static_cast<long long>(progress) + delta;
    progress = int(std::min<long long>(sum, INT32_MAX));
    const std::string number = IntToString(id);
    if (stage == 0) {
        if (progress >= intermediate) {
            progress = intermediate;
            ShowPopup("Accept", number);
        }
    } else {
        if (stage == 1 && progress >= intermediate) {
            stage = 2;
            ShowPopup("Accept1", number + "_1");
        }
        if (stage == 2 && progress >= advanced) {
            stage = 3;
            ShowPopup("Accept2", number + "_2");
        }
        if (stage == 3 && progress >= expert) {
            progress = expert;
            stage = 4;
            ShowPopup("Accept3", number + "_3");
        }
    }
    UpdateState();
}

void Achievement::ResetSession()
{
    if (oneSession)
        progress = 0;
}

void Achievement::ShowPopup(const std::string& textSuffix, const std::string& data) const
{
    // For id 7 passing its first stage, the text key is "Achievement7Accept1" and the data "7_1".
    auto text = Core::resourceManager.GetText("Achievement" + IntToString(id) + textSuffix);
    achievementPopups.Show(text, iconId, data);
}

void Achievement::Write(Xml::TiXmlElement* parent) const
{
    Xml::TiXmlElement element("Achievement");
    Xml::TiWriteInt(&element, "id", id);
    Xml::TiWriteInt(&element, "progress", progress);
    Xml::TiWriteInt(&element, "stage", stage);
    Xml::TiWriteInt(&element, "intermediate", intermediate);
    if (oneSession)
        Xml::TiWriteString(&element, "one_session", "true");
    // Mirrors the constructor, which requires these two only when the stage is not 0.
    if (stage != 0) {
        Xml::TiWriteInt(&element, "advanced", advanced);
        Xml::TiWriteInt(&element, "expert", expert);
    }
    Xml::TiWriteString(&element, "iconId", iconId);
    // TinyXML inserts a copy, so the local element may go out of scope.
    parent->InsertEndChild(element);
}

std::shared_ptr<Achievement> GetPlayerAchievement(int number)
{
    // Null means either no active player or no achievement under that number.
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player)
        return nullptr;
    auto found = player->achievements.find(number);
    return found == player->achievements.end() ? nullptr : found->second;
}
