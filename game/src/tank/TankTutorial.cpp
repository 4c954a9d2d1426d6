/*
 * Runs the tutorial as a small state machine over steps read from XML. Show puts a step up,
 * Activate opens it to input, and a click or message leads through MoveToNext to the following
 * step or to Finish; Update then counts the finishing time and the idle cooldown down. An empty
 * currentStep means that no step is up, and Show relies on it to refuse a second one. The timer is
 * shared: it counts up while a step is active and down while finishing or idle. The Allows methods
 * ask the same state which input may reach the tank.
 */
#include "tank/TankTutorial.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "fish/Fish.h"
#include "gui/InputSystemImpl.h"
#include "gui/WidgetTextures.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "state/GameInfo.h"
#include "state/TankScreenLink.h"
#include "widgets/HandButton.h"
#include "widgets/MessageVariables.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTutorialClickDelay = 1.0f;    // an active step refuses clicks this long
constexpr float kTutorialIdleCooldown = 2.0f;  // idle time after a step ends
constexpr float kSkipButtonFadeSpeed = 2.0f;   // opacity per second
const IRect kTutorialStoreButtonArea(947, 733, 100, 100);

// Steps recorded as seen together with the one shown.
const std::pair<const char*, const char*> kTutorialPairedSteps[] = {{"BuyNewTank", "MyTanks"},
                                                                    {"MyTanks", "BuyNewTank"},
                                                                    {"ExitBackgrounds", "ExitInventar"},
                                                                    {"ExitInventar", "ExitBackgrounds"},
                                                                    {"InventarMyTanks", "ItemChangeTank"}};

IRect ReadTutorialRect(const rapidxml::xml_node<>* node)
{
    if (!node)
        return IRect();
    return IRect(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0), Xml::ReadIntOr(node, "width", 0),
                 Xml::ReadIntOr(node, "height", 0));
}

TankTutorial::Step ReadTutorialStep(const rapidxml::xml_node<>* node, const std::string& fileName)
{
    TankTutorial::Step step;
    step.id = Xml::ReadString(node, "id");
    step.nextId = Xml::ReadStringOr(node, "nextId", "");
    step.mouseRect = ReadTutorialRect(node->first_node("MouseRect"));
    // Compared as text, so nothing but the exact word "true" turns it on, unlike the two flags
    // below, which go through the boolean reader.
    step.skipOnClick = Xml::ReadStringOr(node, "skipOnClick", "") == "true";
    step.sendClick = Xml::ReadBoolOr(node, "sendClick", true);
    step.skip = Xml::ReadBoolOr(node, "skip", false);
    step.finishTutorialTime = Xml::ReadFloatOr(node, "finishTutorialTime", 0.0f);
    // Stays at -1, -1 for a step without an arrow; drawing goes by hasArrow, not by this value.
    step.arrowPos = IPoint(-1, -1);
    if (const rapidxml::xml_node<>* arrow = node->first_node("Arrow")) {
        step.hasArrow = true;
        if (!Xml::HasAttribute(arrow, "angle"))
            Core::LogError(fileName + ": the arrow of step \"" + step.id + "\" has no \"angle\"; 0 degrees");
        step.arrowAngle = Xml::ReadIntOr(arrow, "angle", 0);
        step.arrowScale = Xml::ReadFloatOr(arrow, "scale", 1.0f);
        const rapidxml::xml_node<>* pos = arrow->first_node("Pos");
        step.arrowPos = pos ? IPoint(Xml::ReadIntOr(pos, "x", 0), Xml::ReadIntOr(pos, "y", 0)) : IPoint();
    }
    return step;
}

}  // namespace

bool TankTutorial::Step::IsInMouseRect(const IPoint& p) const
{
    const int dx = p.x - mouseRect.x;
    const int dy = p.y - mouseRect.y;
    // With x 100 and width 50, the x values 101 to 149 are inside. A rectangle of zero width or
    // height holds no point, so a step without one takes a click only through skipOnClick.
    return dx > 0 && dx < mouseRect.width && dy > 0 && dy < mouseRect.height;
}

TankTutorial::TankTutorial() = default;

TankTutorial::~TankTutorial() = default;

bool TankTutorial::IsTurtleBusy() const
{
    return turtle && !turtle->GetCurrentActionInitFunctionName().empty();
}

void TankTutorial::Load(GUI::Widget* owner, const std::string& fileName)
{
    // Cleared ahead of the mode test, so a reload in those modes leaves no steps from an earlier
    // one.
    steps.clear();
    if (gameInfo.IsScreensaver() || gameInfo.getGlobalBool("match3_only", false))
        return;
    if (owner)
        skipButton = std::make_unique<HandButtonSimple>("SkipTutorial", owner, IPoint(77, 670), "SkipTutorial", false);
    arrowTexture = GUI::FetchTexture("TutorialArrowUp");
    ReadSteps(fileName);
}

void TankTutorial::ReadSteps(const std::string& fileName)
{
    std::shared_ptr<XmlFile> file = XmlFile::Open(fileName);
    if (!file || !file->GetRoot())
        return;
    for (auto* node = file->GetRoot()->first_node("Tutorial"); node; node = node->next_sibling("Tutorial")) {
        if (!Xml::HasAttribute(node, "id")) {
            Core::LogError(fileName + ": a \"Tutorial\" element without \"id\" is skipped");
            continue;
        }
        Step step = ReadTutorialStep(node, fileName);
        // Copied because the step is moved into the map in the same call, and the id is still
        // needed as the key and for the log.
        const std::string id = step.id;
        if (!steps.emplace(id, std::move(step)).second)
            Core::LogError(fileName + ": step \"" + id + "\" is defined again; the first one holds");
    }
}

const TankTutorial::Step* TankTutorial::FindStep(const std::string& id) const
{
    const auto found = steps.find(id);
    return found == steps.end() ? nullptr : &found->second;
}

// Being stored, an unknown id is logged once and found from then on. An empty step has no
// rectangle and no skipOnClick, so clicks never end it; that takes a message or a call to Finish.
// References stay valid when further steps are added, as std::map does not move its elements.
TankTutorial::Step& TankTutorial::StepFor(const std::string& id)
{
    auto found = steps.find(id);
    if (found == steps.end()) {
        Core::LogError("Tank tutorial: step \"" + id + "\" is not in the tutorial file; shown as an empty step");
        found = steps.emplace(id, Step{}).first;
    }
    return found->second;
}

void TankTutorial::ShowByName(const std::string& id)
{
    Show(Message("ShowTutorial", id));
}

void TankTutorial::Show(const Message& message)
{
    nextPending = false;
    const std::string id = message.getData();
    // A request made while a step is up is dropped, not queued.
    if (!currentStep.empty())
        return;
    gameInfo.TutorialSetShow(id);
    Step& step = StepFor(id);
    skipButtonShown = step.skip;
    if (step.skip && gameInfo.getLocalBool("TutorialSkiped", false)) {
        // The skipped part of the tutorial is recorded but not shown.
        skipButtonShown = false;
        // MoveToNext arrives here with the state still active. Without this reset the gates would
        // stay shut with no step left to click.
        state = kIdle;
        return;
    }
    // Kept for IsActive, which answers true while a following step is expected, even when the
    // state is idle.
    nextPending = !step.nextId.empty();
    for (const auto& pair : kTutorialPairedSteps)
        if (id == pair.first)
            gameInfo.TutorialSetShow(pair.second);
    state = kShown;
    currentStep = id;
    timer = 0.0f;
    TryGetPoint(message.getVariables(), "pos_arrow", step.arrowPos);
    TryGetFloat(message.getVariables(), "scale_arrow", step.arrowScale);
    CallLuaFunctionWithMessage("FishStartTutorial", message);
}

void TankTutorial::Activate()
{
    state = kActive;
    timer = 0.0f;
    arrowTime = 0.0f;
    // The blinking begun for "NoMoney" is ended by SendLeavingMessage when the step is left.
    if (currentStep == "NoMoney")
        SendToTankScreen("StartTutorialBlick");
    else if (currentStep == "FirstPlay")
        SendToTankScreen("PushPlayButton");
}

void TankTutorial::StartFinishing(float finishTime)
{
    timer = finishTime;
    if (finishTime > 0.0f) {
        state = kFinishing;
    } else {
        timer = kTutorialIdleCooldown;
        state = kIdle;
        currentStep.clear();
    }
}

void TankTutorial::ClearToIdle()
{
    timer = kTutorialIdleCooldown;
    state = kIdle;
    currentStep.clear();
}

void TankTutorial::Finish()
{
    // Stands before the empty test, so the button is hidden even when no step is up. Ending
    // "NewPlayer" leaves the button as it was.
    if (currentStep != "NewPlayer")
        skipButtonShown = false;
    if (currentStep.empty())
        return;
    StartFinishing(StepFor(currentStep).finishTutorialTime);
    nextPending = false;
    CallLuaFunctionWithString("FishFinishTutorial", currentStep);
}

// Starts no cooldown and leaves nextPending alone, so after a step with a nextId IsActive goes on
// answering true until a later Show settles it.
void TankTutorial::FastFinish()
{
    if (currentStep.empty())
        return;
    timer = 0.0f;
    state = kIdle;
    currentStep.clear();
}

void TankTutorial::BackupStoreStep()
{
    if (currentStep != "StartStore")
        return;
    // Stored before the script function runs, so that the script can read it.
    gameInfo.setLocalString("TutorialBackup", currentStep);
    CallLuaFunction("TutorialBackupFunc");
    StartFinishing(StepFor(currentStep).finishTutorialTime);
    gameInfo.TutorialSetShow("StartStore");
    // Cleared even when a finishing time is running, so a new Show is accepted during it.
    currentStep.clear();
    nextPending = false;
}

void TankTutorial::SendLeavingMessage(const std::string& id) const
{
    if (id == "NoMoney")
        SendToTankScreen("EndTutorialBlick");
    else if (id == "NewPlayer")
        SendToTankScreen("BackUpPanel");
}

void TankTutorial::MoveToNext(const std::string& next)
{
    if (next.empty()) {
        Finish();
        return;
    }
    // Show refuses while a step is up, so the old one has to go first. Moving on this way spends
    // no finishing time and does not call "FishFinishTutorial"; a chain reaches both at its last
    // step, where next is empty.
    currentStep.clear();
    ShowByName(next);
}

void TankTutorial::AcceptMessage(const Message& message)
{
    if (message.is("HideButtonSkip")) {
        skipButtonShown = false;
    } else if (message.is("Set_STATE_APPEARANCE")) {
        // The guide fish's appearance needs nothing of the controller.
    } else if (message.is("StartDirtyTank2") || message.is("StartBuyFish")) {
        // With no step up the next id is empty, and Finish then does no more than hide the skip
        // button.
        const Step* step = currentStep.empty() ? nullptr : FindStep(currentStep);
        MoveToNext(step ? step->nextId : std::string());
    } else if (message.is("FinishTutorial")) {
        // The message must name the current step, so a late one for an earlier step cannot end its
        // successor.
        if (!currentStep.empty() && message.getData() == currentStep)
            Finish();
    } else if (message.is("RunSkipTutorial")) {
        gameInfo.setLocalBool("FirstStars", true);
        // From now on Show records steps marked skip without putting them up.
        gameInfo.setLocalBool("TutorialSkiped", true);
        skipButtonShown = false;
        if ((state == kShown || state == kActive) && !currentStep.empty()) {
            // Copied because Finish may clear currentStep, and the script needs the name
            // afterwards. A step already finishing is left to run out.
            const std::string skipped = currentStep;
            SendLeavingMessage(skipped);
            Finish();
            CallLuaFunctionWithString("OnSkipTutorial", skipped);
        }
    }
}

void TankTutorial::OnMouseUp(const IPoint& p)
{
    // The exact comparison works because Update clamps the opacity to 1. A button still fading in,
    // which takes half a second, gets no input.
    if (state != kIdle && skipButtonAlpha == 1.0f && skipButton && skipButton->MouseUp(p))
        return;
    if (state != kActive || currentStep.empty())
        return;
    const Step& step = StepFor(currentStep);
    if (!step.AcceptsClick(p))
        return;
    const std::string next = step.nextId;
    SendLeavingMessage(currentStep);
    // These two stay up after an accepted click and are ended from elsewhere, for instance by
    // "StartDirtyTank2" or BackupStoreStep.
    if (currentStep == "DirtyTank" || currentStep == "StartStore")
        return;
    MoveToNext(next);
}

// The skip button is asked before the state, so it can be pressed whatever the step allows. Unlike
// moves and clicks, a press is also refused while a step is finishing.
bool TankTutorial::AllowsMouseDown(const IPoint& p)
{
    if (skipButtonAlpha == 1.0f && skipButton && skipButton->MouseDown(p))
        return true;
    if (state == kIdle)
        return true;
    return state == kActive && timer > kTutorialClickDelay && !currentStep.empty() &&
           StepFor(currentStep).AcceptsClick(p);
}

bool TankTutorial::AllowsMouseMove(const IPoint& p)
{
    if (skipButtonAlpha == 1.0f && skipButton)
        skipButton->MouseMove(p);
    switch (state) {
    case kIdle:
    case kFinishing:
        return true;
    case kActive:
        // "DirtyTank2" asks for a drag, not a click: the first move with the left button held,
        // once the delay has passed, ends it.
        if (timer > kTutorialClickDelay && currentStep == "DirtyTank2" && Core::inputSystem.IsLeftButtonDown()) {
            Finish();
            return true;
        }
        return !currentStep.empty() && StepFor(currentStep).IsInMouseRect(p);
    default:
        return false;
    }
}

bool TankTutorial::AllowsClick(const IPoint& p) const
{
    const IRect& store = kTutorialStoreButtonArea;
    // Tested ahead of the state, so the store button works during "StartStore" even before that
    // step is active. The edges count here, unlike in IsInMouseRect.
    if (currentStep == "StartStore" && p.x >= store.x && p.x <= store.x + store.width && p.y >= store.y &&
        p.y <= store.y + store.height)
        return true;
    const Step* step = currentStep.empty() ? nullptr : FindStep(currentStep);
    switch (state) {
    case kIdle:
    case kFinishing:
        return true;
    case kActive:
        return step && step->AcceptsClick(p);
    default:
        return false;
    }
}

bool TankTutorial::IsInputPassed() const
{
    if (state == kIdle)
        return true;
    // Outside idle with no step up, as after BackupStoreStep with a finishing time, input is held
    // back.
    const Step* step = currentStep.empty() ? nullptr : FindStep(currentStep);
    return step && step->sendClick;
}

void TankTutorial::Update(float dt)
{
    if (skipButton)
        skipButton->Update(dt);
    const float fade = (skipButtonShown ? kSkipButtonFadeSpeed : -kSkipButtonFadeSpeed) * dt;
    skipButtonAlpha = std::clamp(skipButtonAlpha + fade, 0.0f, 1.0f);
    switch (state) {
    case kIdle:
        // Show does not wait for this cooldown; it can be read through GetTimer.
        if (timer > 0.0f)
            timer -= dt;
        break;
    case kActive: {
        timer += dt;
        const Step* step = currentStep.empty() ? nullptr : FindStep(currentStep);
        if (step && step->hasArrow)
            arrowTime += dt;
        break;
    }
    case kFinishing:
        timer -= dt;
        if (timer < 0.0f)
            ClearToIdle();
        break;
    // A shown step has no timeout: it waits here until Activate is called or the step is ended.
    default:
        break;
    }
}

void TankTutorial::Draw()
{
    if (!Render::device)
        return;
    const Step* step = currentStep.empty() ? nullptr : FindStep(currentStep);
    if (state == kActive && step && step->hasArrow)
        DrawArrow(*step);
    if (skipButtonAlpha > 0.0f && skipButton) {
        Render::PushAlpha(skipButtonAlpha);
        skipButton->Draw(IPoint(0, 0), 1.0f);
        Render::PopAlpha();
    }
}

// The arrow breathes in width and height in opposite directions and bobs
// along its direction, 0.75 cycles a second; the picture lies on the
// negative x side of its point.
void TankTutorial::DrawArrow(const Step& step) const
{
    if (!arrowTexture)
        return;
    constexpr float kPi = 3.14159265f;
    const float s = std::sin(1.5f * kPi * arrowTime);
    // k runs from 0.9 to 1.0 while the height factor 2 - k runs from 1.1 to 1.0, so the arrow is
    // narrowest when it is tallest.
    const float k = 0.95f + 0.05f * s;
    const IRect image = arrowTexture->GetImageRect();
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(step.arrowPos.x), float(step.arrowPos.y), 0.0f));
    Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), float(step.arrowAngle));
    Render::device->Translate(math::Vector3(10.0f, 0.0f, 0.0f));
    Render::device->Scale(k * step.arrowScale, (2.0f - k) * step.arrowScale, step.arrowScale);
    // Lies inside the scale, so the bob of 0 to 20 units grows with arrowScale, while the 10 units
    // before the scale stay fixed. At scale 1 the tip swings between +10 and -10 about the step's
    // point.
    Render::device->Translate(math::Vector3(-10.0f * (1.0f + s), 0.0f, 0.0f));
    arrowTexture->Draw(IPoint(-image.width, -image.height / 2));
    Render::device->PopMatrix();
}
