#pragma once

#include "core/Xml.h"

#include <memory>
#include <string>

// One numbered achievement of a player: a single goal (stage 0) or three
// goals reached in turn (stages 1 to 4). Reaching a goal queues a "New
// Achievement!" popup.
class Achievement {
public:
    // Reads an "Achievement" element of the player's record or of the
    // new-player template (which declares staged ones with "hasStage").
    Achievement(int id, const Xml::TiXmlElement* element);

    int GetId() const { return id; }
    const std::string& GetIconId() const { return iconId; }
    int GetProgress() const { return progress; }
    int GetStage() const { return stage; }
    int GetState() const { return state; }  // 0 not started, 1 in progress, 2 finished
    bool IsStaged() const { return stage != 0; }
    bool IsOneSession() const { return oneSession; }
    int GetIntermediate() const { return intermediate; }
    int GetAdvanced() const { return advanced; }
    int GetExpert() const { return expert; }

    // Adds to the progress (a negative delta or a finished achievement does
    // nothing); every goal passed shows its popup, in stage order.
    void AddProgress(int delta);
    // Progress of a one-session achievement starts again at every new run
    // of its player.
    void ResetSession();

    // The stage and state rules; reading applies both (showing nothing).
    void ClampToStage();
    void UpdateState();

    // Adds one "Achievement" element to parent.
    void Write(Xml::TiXmlElement* parent) const;

private:
    void ShowPopup(const std::string& textSuffix, const std::string& data) const;

    int id;
    std::string iconId;
    int intermediate = 0;
    int advanced = 0;
    int expert = 0;
    bool oneSession = false;
    int progress = 0;
    int stage = 0;
    int state = 0;
};

// The active player's achievement of that number; empty when the player has
// none (nothing is added to the player's record).
std::shared_ptr<Achievement> GetPlayerAchievement(int number);
