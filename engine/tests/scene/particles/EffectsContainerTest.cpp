/*
 * Follows effects through their life: copied from a library prototype, started in a container,
 * updated by the global observer, then ended and reused. The container draws, pauses and kills,
 * but time passes and ended effects are removed only in the observer's Update. Drawing matters to
 * that update, since an effect that has not been drawn since the last one is frozen or removed.
 * Tests therefore alternate Draw and Update, and call Update once more after a kill.
 */
#include "ParticleTestSupport.h"

#include "core/time/ControllerManager.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/EffectObserver.h"
#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"
#include "scene/particles/ParticleSystemVer1.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// "finite": one system that stops by itself after 1 s and dies out within
// 0.5 s more; "endless": one system that never stops.
const char* const kEffects = R"(<Effects version="1">
  <Effect name="finite"><ParticleSystem numOfParticles="3" lifeInitial="0.5" needStartDeadCounter="1" deadCountTime="1"/></Effect>
  <Effect name="endless"><ParticleSystem numOfParticles="3" lifeInitial="0.5"/></Effect>
  <Effect name="empty"/>
</Effects>)";

// Loads the three effects above for each test. The container is held by pointer so that a test can
// destroy it early.
class Effects : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::EffectLibrary::Clear();
        ParticleTest::WriteFile(dir.File("e.xml"), kEffects);
        ASSERT_TRUE(Core::EffectLibrary::LoadEffects(dir.File("e.xml"), "Common"));
    }
    void TearDown() override
    {
        // The order matters. The starting query goes first, as it would hold back deletion and may
        // refer to a test's local variable. Then the container is destroyed, and an update of zero
        // length removes what it left with the observer. Only after the count is checked is the
        // library emptied.
        Core::EffectObserver::SetStartingQuery(nullptr);
        container.reset();
        Core::effectObserver.Update(0.0f);
        EXPECT_EQ(Core::effectObserver.Count(), 0u) << "a test left effects running";
        Core::EffectLibrary::Clear();
    }

    TestSupport::TempDir dir;
    LogCapture log;
    std::unique_ptr<EffectsContainer> container = std::make_unique<EffectsContainer>();
};

TEST_F(Effects, AnEffectWithoutSystemsIsFinishedAtItsFirstUpdate)
{
    ParticleEffect effect(*Core::EffectLibrary::FindByName("empty"));
    EXPECT_FALSE(effect.finished);
    // Even a step of zero length is enough, as there is no system left to wait for.
    effect.Update(0.0f);
    EXPECT_TRUE(effect.finished);
}

TEST_F(Effects, APausedEffectStandsStill)
{
    ParticleEffect effect(*Core::EffectLibrary::FindByName("endless"));
    effect.Reset();
    effect.Pause();
    effect.Update(0.5f);
    EXPECT_EQ(effect.time, 0.0f);
    effect.Unpause();
    // Time spent paused is not made up: after two steps of 0.5 only the second one counts.
    effect.Update(0.5f);
    EXPECT_EQ(effect.time, 0.5f);
}

TEST_F(Effects, ACopyOwnsClonesOfThePrototypesSystems)
{
    const ParticleEffect& prototype = *Core::EffectLibrary::FindByName("finite");
    {
        // The copy is moved and played so that any state shared with the prototype would show in
        // the checks after this block.
        ParticleEffect copy(prototype);
        ASSERT_EQ(copy.systems.size(), 1u);
        EXPECT_NE(copy.systems[0].get(), prototype.systems[0].get());
        copy.SetPos(FPoint(10, 20));
        copy.Reset();
        copy.Update(0.3f);
        ParticleEffect assigned;
        assigned = copy;
        // Assignment carries over the position and the elapsed time, yet the systems are cloned
        // again, not shared.
        EXPECT_EQ(assigned.x, 10.0f);
        EXPECT_EQ(assigned.time, 0.3f);
        EXPECT_NE(assigned.systems[0].get(), copy.systems[0].get());
    }
    EXPECT_EQ(prototype.time, 0.0f);
    EXPECT_EQ(prototype.x, 0.0f);
}

TEST_F(Effects, AnUnknownNameAddsNothing)
{
    EXPECT_EQ(container->AddEffect("nowhere"), nullptr);
    EXPECT_EQ(container->Count(), 0u);
    EXPECT_EQ(Core::effectObserver.Count(), 0u);
    EXPECT_NE(log.Text().find("Effect \"nowhere\" not found!"), std::string::npos);
}

TEST_F(Effects, FindLatestGivesTheLastEffectStartedUnderANameWhileItIsHeld)
{
    container->AddEffect("finite");
    // Two effects share the name and another is started after them, so neither the first match nor
    // simply the newest effect would pass.
    const ParticleEffect* second = container->AddEffect("finite");
    container->AddEffect("endless");
    EXPECT_EQ(container->FindLatest("finite"), second);
    EXPECT_EQ(container->FindLatest("empty"), nullptr);
    container->KillAll();
    Core::effectObserver.Update(0.1f);
    EXPECT_EQ(container->FindLatest("finite"), nullptr);
}

TEST_F(Effects, AFiniteEffectNeverDrawnGoesAtTheSecondUpdate)
{
    ParticleEffect* effect = container->AddEffect("finite");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->name, "finite");
    Core::effectObserver.Update(0.1f);
    EXPECT_TRUE(container->IsAlive(effect)) << "a new effect counts as drawn once";
    EXPECT_FLOAT_EQ(effect->time, 0.1f);
    // There was no Draw since the previous update, so the finite effect is dropped instead of
    // being frozen.
    Core::effectObserver.Update(0.1f);
    EXPECT_EQ(container->Count(), 0u);
    EXPECT_FALSE(container->IsAlive(effect));
}

TEST_F(Effects, AnEndedEffectIsReusedForTheNextOfItsNameAsAFreshCopy)
{
    ParticleEffect* first = container->AddEffect("finite");
    // The position and alpha are changed so that leftovers would show if the object were reused
    // without being reset.
    first->SetPos(FPoint(40, 50));
    first->SetAlpha(0.25f);
    container->KillAll();
    Core::effectObserver.Update(0.1f);
    ASSERT_FALSE(container->IsAlive(first));

    EXPECT_NE(container->AddEffect("endless"), first) << "another name takes no spare";
    EffectsContainer other;
    ParticleEffect* second = other.AddEffect("finite");
    // Equal addresses show that the same object was taken again, here by a container that never
    // held it.
    EXPECT_EQ(second, first) << "any container takes the spare";
    const ParticleEffect fresh(*Core::EffectLibrary::FindByName("finite"));
    EXPECT_EQ(second->x, fresh.x);
    EXPECT_FALSE(second->finished);
    EXPECT_EQ(second->time, 0.0f);
    ASSERT_EQ(second->systems.size(), 1u);
    EXPECT_FALSE(second->systems[0]->IsFinished());
    EXPECT_EQ(static_cast<ParticleSystemVer1&>(*second->systems[0]).alphaFactor, 1.0f) << "the first one's alpha is gone";
    EXPECT_TRUE(other.IsAlive(second));
    // One is the endless effect in the first container, the other the reused one.
    EXPECT_EQ(Core::effectObserver.Count(), 2u);
    other.KillAll();
    container->KillAll();
    Core::effectObserver.Update(0.1f);
}

TEST_F(Effects, ManyEndedEffectsOfOneNameLeaveRoomForTheSparesOfAnother)
{
    std::vector<ParticleEffect*> started;
    // All 81 effects end in the same update. The single endless one ends among 80 of another name,
    // and its object must still be kept for reuse.
    for (int i = 0; i < 80; ++i)
        started.push_back(container->AddEffect("finite"));
    ParticleEffect* endless = container->AddEffect("endless");
    container->KillAll();
    Core::effectObserver.Update(0.1f);
    ASSERT_EQ(container->Count(), 0u);

    EXPECT_EQ(container->AddEffect("endless"), endless) << "the ended one is taken again";
    ParticleEffect* finite = container->AddEffect("finite");
    // Any of the 80 objects will do; which one is taken is left open.
    EXPECT_NE(std::find(started.begin(), started.end(), finite), started.end());
    container->KillAll();
    Core::effectObserver.Update(0.1f);
}

TEST_F(Effects, AnEndlessEffectNeverDrawnStaysFrozen)
{
    ParticleEffect* effect = container->AddEffect("endless");
    // Five updates without a Draw move the time only once, to 0.1. The single Draw afterwards
    // allows one more step, to 0.2.
    for (int i = 0; i < 5; ++i)
        Core::effectObserver.Update(0.1f);
    ASSERT_TRUE(container->IsAlive(effect));
    EXPECT_FLOAT_EQ(effect->time, 0.1f) << "updated once, then frozen";
    container->Draw();
    Core::effectObserver.Update(0.1f);
    EXPECT_FLOAT_EQ(effect->time, 0.2f) << "drawn again, it goes on";
    container->KillAll();
    Core::effectObserver.Update(0.1f);
    EXPECT_EQ(container->Count(), 0u);
}

TEST_F(Effects, ADrawnFiniteEffectRunsOutAndIsRemoved)
{
    ParticleEffect* effect = container->AddEffect("finite");
    int updates = 0;
    // The limit of 100 keeps a failure from looping for ever.
    while (container->IsAlive(effect) && updates < 100) {
        container->Draw();
        Core::effectObserver.Update(0.1f);
        ++updates;
    }
    EXPECT_EQ(container->Count(), 0u);
    // Emission lasts 1 s, which is ten steps of 0.1, and the last particles live up to 0.5 s more,
    // about five steps. The upper bound leaves some slack.
    EXPECT_GE(updates, 10);
    EXPECT_LE(updates, 20);
}

TEST_F(Effects, FinishAllLetsEndlessEffectsRunOut)
{
    container->AddEffect("endless");
    container->AddEffect("endless");
    container->FinishAll();
    // Unlike after KillAll, the effects still have to be drawn and updated until their particles
    // have died. Twenty steps give 2 s for a life of 0.5 s.
    for (int i = 0; i < 20 && container->Count() > 0; ++i) {
        container->Draw();
        Core::effectObserver.Update(0.1f);
    }
    EXPECT_EQ(container->Count(), 0u);
}

TEST_F(Effects, ADestroyedContainerLeavesItsEffectsToTheObserver)
{
    container->AddEffect("endless");
    container->AddEffect("finite");
    container.reset();
    // Destroying the container removes nothing at once; both effects stay with the observer until
    // its next update.
    EXPECT_EQ(Core::effectObserver.Count(), 2u);
    Core::effectObserver.Update(0.1f);
    EXPECT_EQ(Core::effectObserver.Count(), 0u);
}

TEST_F(Effects, DeletionWaitsWhileTheApplicationStarts)
{
    bool starting = true;
    // The query reads the local variable by reference, so changing it below takes effect at the
    // next update.
    Core::EffectObserver::SetStartingQuery([&] { return starting; });
    ParticleEffect* effect = container->AddEffect("endless");
    container->KillAll();
    // The effect leaves the container in this update, but its deletion is put off and counted as
    // deferred until an update finds the start finished.
    Core::effectObserver.Update(0.1f);
    EXPECT_EQ(container->Count(), 0u) << "no longer drawn";
    EXPECT_EQ(Core::effectObserver.DeferredCount(), 1u);
    EXPECT_FALSE(container->IsAlive(effect));
    starting = false;
    Core::effectObserver.Update(0.1f);
    EXPECT_EQ(Core::effectObserver.DeferredCount(), 0u);
}

TEST_F(Effects, PausingReachesEveryEffect)
{
    ParticleEffect* effect = container->AddEffect("endless");
    container->PauseAll();
    // Drawn before each update, so a time of zero can only come from the pause and not from the
    // freezing of undrawn effects.
    container->Draw();
    Core::effectObserver.Update(0.5f);
    EXPECT_EQ(effect->time, 0.0f);
    // The container's pause is lifted before the observer's is set, so each is tested alone.
    container->UnpauseAll();
    Core::effectObserver.PauseAll();
    container->Draw();
    Core::effectObserver.Update(0.5f);
    EXPECT_EQ(effect->time, 0.0f);
    Core::effectObserver.ResumeAll();
    container->Draw();
    Core::effectObserver.Update(0.5f);
    EXPECT_EQ(effect->time, 0.5f);
    // The update in TearDown removes the killed effect.
    container->KillAll();
}

}  // namespace
