#pragma once

#include "../state/GameStateFixture.h"

#include "fixtures/FakeFishModel.h"
#include "resources/ModelAnimation.h"
#include "scene/graph/Animation.h"
#include "scene/graph/KeyFramedAnimation.h"
#include "scene/graph/ModelNode.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A fish model with named tracks of set lengths over a fresh game state;
// the frame loop updates the controllers first and the model after them, as
// the fish does.
class FishAnimationTest : public GameStateTest {
protected:
    static constexpr float kFrame = 0.01f;

    std::shared_ptr<Render::ModelAnimation> MakeModel(const std::vector<FakeTrack>& tracks = EveryFishTrack())
    {
        static int made = 0;
        return MakeFakeFishModel(dir.Path(), tracks, "fish" + std::to_string(++made) + ".xml");
    }

    SceneGraph::Animation& Track(const std::string& name)
    {
        auto& animations = model->GetModel()->GetAnimations();
        auto found = animations.find(name);
        if (found == animations.end())
            throw std::runtime_error("the model has no track " + name);
        return *found->second;
    }
    float Weight(const std::string& name) { return Track(name).GetWeight(); }
    int StateOf(const std::string& name) { return Track(name).GetState(); }
    // The track's time within [0, length] (a track paused at its end may
    // stand a step past it).
    float TimeOf(const std::string& name)
    {
        return dynamic_cast<SceneGraph::KeyFramedAnimation&>(Track(name)).GetClampedTime();
    }

    // One frame: the controllers' step, then the model's.
    void Frame(const std::function<void(float)>& update, float dt = kFrame)
    {
        update(dt);
        model->Update(dt);
    }
    // Frames of kFrame until `seconds` have passed.
    void Run(float seconds, const std::function<void(float)>& update)
    {
        for (int frames = int(seconds / kFrame + 0.5f); frames > 0; --frames)
            Frame(update);
    }
    // Frames until `done` holds (at most `limit` seconds); the seconds taken.
    float RunUntil(const std::function<bool()>& done, const std::function<void(float)>& update, float limit = 20.0f)
    {
        float time = 0.0f;
        while (!done() && time < limit) {
            Frame(update);
            time += kFrame;
        }
        EXPECT_LT(time, limit) << "the condition never held";
        return time;
    }

    static void SwitchAnimationsOff(bool off) { gameInfo.setGlobalBool("fish:TurnOffAllAnimations", off); }

    TestSupport::TempDir dir;
    std::shared_ptr<Render::ModelAnimation> model = MakeModel();
};
