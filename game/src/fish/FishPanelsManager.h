#pragma once

#include "core/math/IPoint.h"

#include <list>
#include <memory>
#include <string>

class FishPanel;
class FishPath;
class Message;

// A fish's panels: the mouth queue, whose front alone is updated and drawn
// and gives way to the next once it is finished (the fish "talks" through
// it), and the other panels (the satiety bar), all updated and drawn every
// frame. The queued panels are anchored at the fish path's current point.
//
// Script class "FishPanelsManager".
class FishPanelsManager {
public:
    explicit FishPanelsManager(std::shared_ptr<FishPath> path);

    // A panel beside the queue, kept until it is finished.
    void AddPanel(std::shared_ptr<FishPanel> panel);
    void Update(float dt);
    // The other panels, then the queue front when it draws in the first pass.
    void DrawPanels();
    // The queue front when it draws in the second pass.
    void DrawQueueFront();
    // "AddNextClick" goes to the queue front only; any other message to
    // every panel that is not hidden, the queue first.
    void AcceptMessage(const Message& message);
    bool IsSpeaking() const;
    bool IsThinking() const;

    // The script's operations.
    bool Empty() const { return mouthQueue.empty(); }
    // immediately: every queued panel goes now; else the front fades out
    // first and the others go now.
    void ClearMouthQueue(bool immediately);
    // "<name>Left" or "<name>Right" as the fish faces on screen, at its mouth;
    // delay counts only when it is shown at once. Answers the panel id.
    int AddMouthParticleEffectToQueue(const std::string& name, bool worldSpace, bool removeWhenHidden,
                                      const std::string& removeCondition, float delay);
    // A speech balloon of that content (size: of particle-effect content).
    int AddMouthSpeechBalloonToQueue(const std::string& contentType, const std::string& content, float duration,
                                     const std::string& removeCondition, const IPoint& size);
    // A think balloon of the picture "#" + pictureName.
    int AddThinkBallonToQueue(const std::string& pictureName, float duration, const std::string& removeCondition);
    // A think balloon of the named decoration, drawn flat.
    int AddToQueueThinkBalloonAboutDecor(const std::string& decorationName, float duration,
                                         const std::string& removeCondition);
    // The shift of the panel queued last; nothing on an empty queue.
    void SetShiftBaloon(float shift);
    // An invisible panel that holds the queue for duration seconds.
    void AddPauseToQueue(float duration);
    // Fades out the queue front of that id, drops a later queued one at once,
    // else hides the other panel of that id; false when none has it.
    bool RemoveFishPanel(int id);

    const std::list<std::shared_ptr<FishPanel>>& GetMouthQueue() const { return mouthQueue; }
    const std::list<std::shared_ptr<FishPanel>>& GetPanels() const { return panels; }

private:
    // Appends the panel; the only one is shown at once (after delay).
    int Enqueue(const std::shared_ptr<FishPanel>& panel, float delay);
    // One entry's step; true when it is to leave its list.
    bool Step(FishPanel& panel, float dt);
    bool FacesLeftOnScreen() const;

    std::list<std::shared_ptr<FishPanel>> mouthQueue;
    std::list<std::shared_ptr<FishPanel>> panels;
    std::shared_ptr<FishPath> path;
};
