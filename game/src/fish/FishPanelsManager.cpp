/*
 * Keeps two groups of panels for a fish: a mouth queue, whose front alone is updated and drawn,
 * and a free list whose panels all run side by side. The script calls build a panel at the current
 * path point and pass it to Enqueue, which shows it at once only if the queue was empty. Update
 * moves the panels along with the path, drops finished ones and shows the next in the queue. The
 * shared path supplies the anchor, mouth position and balloon shift, and is used without a null
 * check, so it must be set.
 */
#include "FishPanelsManager.h"

#include "FishParticlePanels.h"
#include "FishPath.h"
#include "SpeechBalloon.h"
#include "ThinkBalloons.h"
#include "aquarium/FlatDecoration.h"
#include "aquarium/ThreeD.h"
#include "state/GameInfo.h"

#include "core/Log.h"
#include "core/messages/Message.h"

#include <algorithm>

FishPanelsManager::FishPanelsManager(std::shared_ptr<FishPath> path) : path(std::move(path)) {}

void FishPanelsManager::AddPanel(std::shared_ptr<FishPanel> panel)
{
    // The panel is not shown here; a hidden one stays invisible until someone calls its Show.
    panels.push_back(std::move(panel));
}

bool FishPanelsManager::Step(FishPanel& panel, float dt)
{
    // Balloons get the new shift before the update and mouth effects get their offset after it, so
    // both follow the fish while they are on screen.
    if (auto* balloon = dynamic_cast<SpeechBalloon*>(&panel))
        balloon->SetBalloonShift(path->GetBalloonShift());
    panel.UpdatePanel(dt, path->CurrentPoint());
    if (panel.GetTypeName() == "Fish2DParticleEffect")
        panel.SetOffset(path->GetMouthPosition() - path->Pos());
    return panel.IsFinished();
}

void FishPanelsManager::Update(float dt)
{
    // Panels behind the front are not stepped, so their display time does not run while they wait.
    // The next one is shown now and gets its first step in the following update.
    if (!mouthQueue.empty() && Step(*mouthQueue.front(), dt)) {
        mouthQueue.pop_front();
        if (!mouthQueue.empty())
            mouthQueue.front()->Show(0.0f);
    }
    for (auto panel = panels.begin(); panel != panels.end();)
        panel = Step(**panel, dt) ? panels.erase(panel) : std::next(panel);
}

void FishPanelsManager::DrawPanels()
{
    for (const auto& panel : panels)
        panel->Draw();
    // DrawQueueFront tests the opposite condition, so calling both draws the front once, in the
    // pass it asked for.
    if (!mouthQueue.empty() && mouthQueue.front()->DrawsInFirstPass())
        mouthQueue.front()->Draw();
}

void FishPanelsManager::DrawQueueFront()
{
    if (!mouthQueue.empty() && !mouthQueue.front()->DrawsInFirstPass())
        mouthQueue.front()->Draw();
}

void FishPanelsManager::AcceptMessage(const Message& message)
{
    // A click to go on concerns only the panel whose turn it is, so it goes to the queue's front
    // alone.
    if (message.getPublisher() == "AddNextClick") {
        if (!mouthQueue.empty())
            mouthQueue.front()->AcceptMessage(message);
        return;
    }
    // Panels still waiting their turn are hidden and get nothing, so an "ActionFinished" meant for
    // the front does not touch them.
    for (const auto* list : {&mouthQueue, &panels})
        for (const auto& panel : *list)
            if (panel->GetState() != FishPanel::kHidden)
                panel->AcceptMessage(message);
}

bool FishPanelsManager::IsSpeaking() const
{
    // Only the front counts, even while it is fading; a balloon further back does not make the
    // fish speak yet.
    return !mouthQueue.empty() && mouthQueue.front()->GetTypeName() == "SpeechBalloon";
}

bool FishPanelsManager::IsThinking() const
{
    return !mouthQueue.empty() && mouthQueue.front()->GetTypeName() == "ThinkBalloon";
}

void FishPanelsManager::ClearMouthQueue(bool immediately)
{
    if (mouthQueue.empty())
        return;
    if (immediately) {
        mouthQueue.clear();
        return;
    }
    // The front stays in the queue to fade out, and Update removes it once it is finished. The
    // early return for an empty queue makes the iterator after begin valid.
    mouthQueue.erase(std::next(mouthQueue.begin()), mouthQueue.end());
    mouthQueue.front()->Hide();
}

int FishPanelsManager::Enqueue(const std::shared_ptr<FishPanel>& panel, float delay)
{
    mouthQueue.push_back(panel);
    // The delay matters only for a panel that enters an empty queue. One queued behind another
    // with a delay of 2 is later shown by Update with 0.
    if (mouthQueue.size() == 1)
        panel->Show(delay);
    return panel->GetUniqueId();
}

bool FishPanelsManager::FacesLeftOnScreen() const
{
    const ThreeD& view = TankView();
    const math::Vector3 position = path->Pos();
    // Compares the fish's screen point with one a step ahead: 380 against 400 means left. Equal
    // values, as when it faces straight in or out, count as right.
    return view.Get2DScreenPosFrom3DSpacePos(position + path->FaceDirection()).x <
           view.Get2DScreenPosFrom3DSpacePos(position).x;
}

int FishPanelsManager::AddMouthParticleEffectToQueue(const std::string& name, bool worldSpace, bool removeWhenHidden,
                                                     const std::string& removeCondition, float delay)
{
    // The side is chosen when the effect is queued, not when it appears: "Bubbles" becomes
    // "BubblesLeft" if the fish faces left at this moment.
    const std::string side = FacesLeftOnScreen() ? "Left" : "Right";
    auto effect = std::make_shared<Fish2DParticleEffect>(path->CurrentPoint(), name + side, worldSpace,
                                                         path->GetMouthPosition() - path->Pos(), removeWhenHidden,
                                                         0.5f, 0.5f, removeCondition);
    return Enqueue(effect, delay);
}

int FishPanelsManager::AddMouthSpeechBalloonToQueue(const std::string& contentType, const std::string& content,
                                                    float duration, const std::string& removeCondition,
                                                    const IPoint& size)
{
    return Enqueue(std::make_shared<SpeechBalloon>(path->CurrentPoint(), path->GetBalloonShift(), contentType, content,
                                                   duration, FPoint(size), removeCondition),
                   0.0f);
}

int FishPanelsManager::AddThinkBallonToQueue(const std::string& pictureName, float duration,
                                             const std::string& removeCondition)
{
    return Enqueue(std::make_shared<ThinkBalloonByTexture>(pictureName, path->CurrentPoint(),
                                                           path->GetBalloonShift(), duration, removeCondition),
                   0.0f);
}

// An unknown name shows the table's last decoration; an empty table none.
int FishPanelsManager::AddToQueueThinkBalloonAboutDecor(const std::string& decorationName, float duration,
                                                        const std::string& removeCondition)
{
    const DecorationDescription& description = gameInfo.GetDecorationDescription(decorationName);
    rapidxml::xml_node<char>* root = gameInfo.GetDecorationsRoot();
    // The lookup needs both a root and a name; otherwise the element passed to Make is null.
    const rapidxml::xml_node<char>* element =
        root && !description.name.empty() ? root->first_node(description.name.c_str()) : nullptr;
    std::shared_ptr<FlatDecoration> decoration = FlatDecoration::Make(
        element, description.type, description.name, gameInfo.getGlobalString("DefaultBackground", ""));
    return Enqueue(std::make_shared<ThinkBalloonAboutDecor>(decoration, path->CurrentPoint(), path->GetBalloonShift(),
                                                            duration, removeCondition),
                   0.0f);
}

void FishPanelsManager::SetShiftBaloon(float shift)
{
    // This reaches the panel queued last, so a script has to call it right after adding the
    // balloon it means.
    if (!mouthQueue.empty())
        mouthQueue.back()->SetShift(shift);
}

void FishPanelsManager::AddPauseToQueue(float duration)
{
    // A pause is a plain panel without content or fades that holds its place for the duration and
    // delays those behind it. With a duration of 0 or less it stays until it is hidden or cleared.
    Enqueue(std::make_shared<FishPanel>(false, path->CurrentPoint(), math::Vector3(), true, 1.0f, 0.0f, 0.0f,
                                        duration, "REMOVE_CONDITION_NEVER"),
            0.0f);
}

bool FishPanelsManager::RemoveFishPanel(int id)
{
    const auto hasId = [id](const std::shared_ptr<FishPanel>& panel) { return panel->GetUniqueId() == id; };
    const auto queued = std::find_if(mouthQueue.begin(), mouthQueue.end(), hasId);
    // In an empty queue begin equals end, so the second test is needed before the iterator is
    // used. The front fades out and Update then brings up the next panel.
    if (queued == mouthQueue.begin() && queued != mouthQueue.end()) {
        (*queued)->Hide();
        return true;
    }
    if (queued != mouthQueue.end()) {
        // This panel was not the front, so the queue cannot be empty afterwards. Show(0) leaves a
        // front that is appearing or shown as it is and ends the delay of a waiting one.
        mouthQueue.erase(queued);
        mouthQueue.front()->Show(0.0f);
        return true;
    }
    const auto other = std::find_if(panels.begin(), panels.end(), hasId);
    if (other == panels.end())
        return false;
    (*other)->Hide();
    // True means the id was found, not that the panel is gone: it still fades out, and Update
    // erases it when it is finished.
    return true;
}
