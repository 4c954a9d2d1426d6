#pragma once

#include "core/math/IPoint.h"
#include "core/math/IRect.h"

#include <map>
#include <memory>
#include <string>

class Fish;
class HandButtonSimple;
class Message;
namespace GUI {
class Widget;
}
namespace Render {
class Texture;
}

// The tank's tutorial controller: shows the steps of "TankTutorial.xml" one
// at a time. A step is shown (the scripts' "FishStartTutorial" brings the
// guide fish), becomes active on "EndWaitTurtle", points with a pulsing arrow,
// restricts which mouse input reaches the tank, and ends on a click in its
// rectangle, on a message or when finished; its "nextId" may follow. Which
// steps a player has seen is kept in the player's record.
class TankTutorial {
public:
    enum State { kIdle = 0, kShown = 1, kActive = 2, kFinishing = 3 };

    // A step as the file describes it. A value-initialised step (an id the
    // file lacks) is all empty, false and zero.
    struct Step {
        std::string id;
        std::string nextId;
        IRect mouseRect;
        bool skipOnClick = false;
        bool sendClick = false;  // the file's default is true
        bool skip = false;
        bool hasArrow = false;
        int arrowAngle = 0;
        float arrowScale = 0.0f;
        IPoint arrowPos;
        float finishTutorialTime = 0.0f;

        // Strictly inside: the edges do not count.
        bool IsInMouseRect(const IPoint& p) const;
        bool AcceptsClick(const IPoint& p) const { return skipOnClick || IsInMouseRect(p); }
    };

    TankTutorial();
    ~TankTutorial();
    TankTutorial(const TankTutorial&) = delete;
    TankTutorial& operator=(const TankTutorial&) = delete;

    // Reads the steps again from fileName; with an owner widget the skip
    // button is made for it (without one the button stays as it is).
    // Nothing is read in screensaver mode or with "match3_only".
    void Load(GUI::Widget* owner, const std::string& fileName = "TankTutorial.xml");

    // Shows the step named by the message's data unless one is on screen;
    // "pos_arrow" and "scale_arrow" move and scale its arrow for good.
    void Show(const Message& message);
    void ShowByName(const std::string& id);
    // The guide fish arrived: the shown step becomes active.
    void Activate();
    // "StartDirtyTank2", "StartBuyFish", "FinishTutorial", "RunSkipTutorial",
    // "HideButtonSkip".
    void AcceptMessage(const Message& message);
    void Finish();
    // Clears the step on screen at once, calling no script.
    void FastFinish();
    // Leaves "StartStore" for the store, remembering it in "TutorialBackup".
    void BackupStoreStep();

    void Update(float dt);
    void Draw();
    void OnMouseUp(const IPoint& p);

    // Input gates at the mouse position p.
    bool AllowsMouseDown(const IPoint& p);
    bool AllowsMouseMove(const IPoint& p);
    bool AllowsClick(const IPoint& p) const;
    bool IsInputPassed() const;

    bool IsActive() const { return state != kIdle || nextPending; }
    std::string GetCurrentStep() const { return currentStep; }
    int GetState() const { return state; }
    float GetTimer() const { return timer; }
    float GetSkipButtonAlpha() const { return skipButtonAlpha; }
    bool IsSkipButtonShown() const { return skipButtonShown; }
    bool HasSkipButton() const { return skipButton != nullptr; }
    // The step of that id, null when there is none.
    const Step* FindStep(const std::string& id) const;
    std::size_t GetStepCount() const { return steps.size(); }

    void SetTurtle(std::shared_ptr<Fish> fish) { turtle = std::move(fish); }
    const std::shared_ptr<Fish>& GetTurtle() const { return turtle; }
    // The guide fish is on an errand the scripts gave it (its queue's front
    // action has an init function): the tank then updates and draws it.
    bool IsTurtleBusy() const;

private:
    void ReadSteps(const std::string& fileName);
    // The step of the id; an id the file lacks is added as an empty step.
    Step& StepFor(const std::string& id);
    // Finishing by the step's time: kFinishing, or idle and cleared at once.
    void StartFinishing(float finishTime);
    void ClearToIdle();
    // "EndTutorialBlick" for "NoMoney", "BackUpPanel" for "NewPlayer".
    void SendLeavingMessage(const std::string& id) const;
    void MoveToNext(const std::string& next);
    void DrawArrow(const Step& step) const;

    std::shared_ptr<Fish> turtle;
    bool nextPending = false;
    bool skipButtonShown = false;
    std::unique_ptr<HandButtonSimple> skipButton;
    float skipButtonAlpha = 0.0f;
    std::map<std::string, Step> steps;
    std::string currentStep;
    int state = kIdle;
    float timer = 0.0f;
    float arrowTime = 0.0f;
    Render::Texture* arrowTexture = nullptr;  // not owned
};
