/*
 * Steps keyframed animations by explicit time deltas and compares time, state, events and node
 * pose with values worked out by hand. One helper turns an animation's events into strings;
 * another ties a node, an animation and a channel together so that the node's x can be read as the
 * current tick. An animation writes into the node's pose and not into its local transform, so the
 * pose is reset before an advance whose result is read. The tests named Animation turn from keys
 * to state changes, delegates and cloning.
 */
#include "scene/graph/KeyFramedAnimation.h"
#include "scene/graph/SceneNode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using math::Matrix4;
using math::Quaternion;
using math::Vector3;
using SceneGraph::Animation;
using SceneGraph::KeyFramedAnimation;
using SceneGraph::KeyFramedAnimationChannel;
using SceneGraph::SceneNode;
using ::testing::ElementsAre;

namespace {

// Records an animation's events as text, in the order they are raised.
class EventLog {
public:
    // Registers this object's address with three events and does not unregister it, so the
    // animation must raise no events once the log is gone, and the log must not be moved or copied
    // in the meantime.
    explicit EventLog(Animation& animation)
    {
        animation.started.Add({this, &EventLog::Started});
        animation.finished.Add({this, &EventLog::Finished});
        animation.stateChanged.Add({this, &EventLog::StateChanged});
    }
    void Started(Animation*, const SceneGraph::AnimationStartedEventArgs&) { lines.push_back("started"); }
    void Finished(Animation*, const SceneGraph::AnimationFinishedEventArgs& a)
    {
        // Both values print as numbers: a loop that ran past its end, with the default play mode,
        // gives "finished 1 2"; a ping-pong that came back to the start gives "finished 0 3".
        lines.push_back("finished " + std::to_string(a.reachedEnd) + " " + std::to_string(a.playMode));
    }
    void StateChanged(Animation*, const SceneGraph::AnimationStateChangedEventArgs& a)
    {
        // 0 is stopped, 1 playing and 2 paused, so pausing a playing animation gives "state 1>2".
        lines.push_back("state " + std::to_string(a.previousState) + ">" + std::to_string(a.newState));
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // The swap leaves the log empty, so each check sees only the events raised since the
        // previous Take.
        taken.swap(lines);
        return taken;
    }

private:
    std::vector<std::string> lines;
};

// A node moved along x by one animation: position keys at the given ticks
// with x equal to the tick, scale keys of 1 (so the node keeps its size).
struct MovedNode {
    // The channel is constructed from the animation, and members are initialised in the order they
    // are declared, so animation has to stay declared before channel.
    MovedNode(float duration, float ticksPerSecond, std::vector<float> ticks)
        : node(std::make_shared<SceneNode>("n", std::weak_ptr<SceneNode>())),
          animation(std::make_shared<KeyFramedAnimation>("move", duration, ticksPerSecond)),
          channel(std::make_shared<KeyFramedAnimationChannel>("n", animation))
    {
        node->SetLocalTransform(Matrix4().SetIdentity());
        for (float t : ticks) {
            channel->AddPositionKey(t, Vector3(t, 0, 0));
            channel->AddScalingKey(t, Vector3(1, 1, 1));
        }
        animation->AddChannel(node, channel);
    }
    // The node's x after one advance of dt.
    float Advance(float dt)
    {
        // Starts the pose again from the local transform. The animation adds its weighted change
        // to whatever the pose holds, so without the reset a second call would add to the result
        // of the first.
        node->ResetPoseTransform();
        animation->Advance(dt);
        return node->GetPoseTransform().GetTranslation().x;
    }

    std::shared_ptr<SceneNode> node;
    std::shared_ptr<KeyFramedAnimation> animation;
    std::shared_ptr<KeyFramedAnimationChannel> channel;
};

}  // namespace

// Five seconds run past the end of the 2 s loop at 2 and at 4 and leave 5 - 2 * 2 = 1. Passing two
// ends in one step still raises a single finished event, and the state stays playing.
TEST(KeyFramedAnimation, ALoopPassedSeveralTimesInOneStepEndsWhereItWouldAndFinishesOnce)
{
    KeyFramedAnimation animation("swim", 60, 30);  // 2 s
    EventLog log(animation);
    animation.Play();
    // Drops the events raised by Play, so that the later check covers Advance alone.
    log.Take();
    animation.Advance(5.0f);
    EXPECT_FLOAT_EQ(animation.GetTime(), 1.0f);
    EXPECT_THAT(log.Take(), ElementsAre("finished 1 2"));
    EXPECT_EQ(animation.GetState(), Animation::kPlaying);
}

// At one tick a second, seconds and ticks are the same number. 3 + 2 = 5 passes the end at 4; the
// stop sets the time back to 0 before the channels pose the node, so x is 0 and not 4. The stop
// also comes before the finished event, which fixes the order in the log.
TEST(KeyFramedAnimation, StopAtTheEndRaisesStateChangedThenFinishedAndPosesTimeZero)
{
    MovedNode moved(4, 1, {0, 4});
    moved.animation->SetPlayMode(Animation::kStopAtEnd);
    EventLog log(*moved.animation);
    moved.animation->Play();
    EXPECT_THAT(log.Take(), ElementsAre("state 0>1", "started"));
    EXPECT_FLOAT_EQ(moved.Advance(3.0f), 3.0f);
    EXPECT_FLOAT_EQ(moved.Advance(2.0f), 0.0f) << "the pose of time 0";
    EXPECT_THAT(log.Take(), ElementsAre("state 1>0", "finished 1 0"));
    EXPECT_FLOAT_EQ(moved.animation->GetTime(), 0.0f);
    EXPECT_EQ(moved.animation->GetState(), Animation::kStopped);
}

TEST(KeyFramedAnimation, PauseAtTheEndKeepsPosingAtTheEnd)
{
    MovedNode moved(4, 1, {0, 4});
    moved.animation->SetPlayMode(Animation::kPauseAtEnd);
    moved.animation->Play();
    EXPECT_FLOAT_EQ(moved.Advance(5.0f), 4.0f) << "channels use the clamped time";
    EXPECT_EQ(moved.animation->GetState(), Animation::kPaused);
    // A paused animation still has to write its pose each frame: Advance has just reset the node
    // to x = 0, so skipping the channels would let it drop back there.
    EXPECT_FLOAT_EQ(moved.Advance(1.0f), 4.0f);
}

// The time goes 0, 5, 3 and then below the start. At 5 the direction turns while the pose is
// clamped to 4; 5 - 2 gives 3; 3 - 4 is less than 0, so the pose is clamped to 0, finished is
// raised with reachedEnd 0 and the direction turns forwards again.
TEST(KeyFramedAnimation, PingPongTurnsAroundAtTheEnd)
{
    MovedNode moved(4, 1, {0, 4});
    moved.animation->SetPlayMode(Animation::kPingPong);
    EventLog log(*moved.animation);
    moved.animation->Play();
    log.Take();
    EXPECT_FLOAT_EQ(moved.Advance(5.0f), 4.0f);
    EXPECT_TRUE(moved.animation->IsReverse());
    EXPECT_FLOAT_EQ(moved.animation->GetTime(), 5.0f) << "the time stays past the end for this frame";
    EXPECT_THAT(log.Take(), ElementsAre("finished 1 3"));
    EXPECT_FLOAT_EQ(moved.Advance(2.0f), 3.0f) << "and runs backwards from there";
    EXPECT_FLOAT_EQ(moved.Advance(4.0f), 0.0f);
    EXPECT_THAT(log.Take(), ElementsAre("finished 0 3"));
    EXPECT_FALSE(moved.animation->IsReverse());
}

TEST(KeyFramedAnimation, NegativeSpeedPlaysBackwardsWhileSetReverseAtTheStartJumpsToTheEnd)
{
    MovedNode moved(4, 1, {0, 4});
    moved.animation->Play();
    moved.Advance(1.0f);
    // The sign sets the direction and only the magnitude is stored as the speed. The next step
    // therefore goes from 1 to 1 - 2 * 0.25 = 0.5.
    moved.animation->SetSpeed(-2.0f);
    EXPECT_FLOAT_EQ(moved.animation->GetSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(moved.Advance(0.25f), 0.5f) << "no jump: from 1 back by 0.5";

    KeyFramedAnimation other("other", 4, 1);
    // Reversing at time 0 would leave nothing to play, so the time moves to the length, 4.
    // Switching off and on again happens at 4, where the time is left as it is.
    other.SetReverse(true);
    EXPECT_FLOAT_EQ(other.GetTime(), 4.0f);
    other.SetReverse(false);
    other.SetReverse(true);
    EXPECT_FLOAT_EQ(other.GetTime(), 4.0f) << "away from the start nothing jumps";
}

TEST(KeyFramedAnimation, WeightZeroLeavesTheNodeAloneWhileTimeGoesOn)
{
    MovedNode moved(4, 1, {0, 4});
    moved.node->SetLocalTransform(Matrix4::Translation(7, 0, 0));
    moved.animation->SetWeight(0.0f);
    moved.animation->Play();
    // The key track would give x = 2 at this tick; with weight 0 the node keeps the 7 of its local
    // transform.
    EXPECT_FLOAT_EQ(moved.Advance(2.0f), 7.0f);
    EXPECT_FLOAT_EQ(moved.animation->GetTime(), 2.0f);
}

// Each animation contributes its weight times the distance from the local x of 1, not from the
// pose left by the one before: 1 + 4 + 1 = 6. Blending blink from swim's result of 5 would give 5
// + 0.5 * (3 - 5) = 4 instead.
TEST(KeyFramedAnimation, AnimationsBlendTheirWeightedChangesFromTheLocalTransform)
{
    auto node = std::make_shared<SceneNode>("n", std::weak_ptr<SceneNode>());
    node->SetLocalTransform(Matrix4::Translation(1, 0, 0));
    auto make = [&](const char* name, float x, float weight) {
        auto animation = std::make_shared<KeyFramedAnimation>(name, 1, 1);
        auto channel = std::make_shared<KeyFramedAnimationChannel>("n", animation);
        channel->AddPositionKey(0, Vector3(x, 0, 0));
        channel->AddScalingKey(0, Vector3(1, 1, 1));
        animation->AddChannel(node, channel);
        animation->SetWeight(weight);
        return animation;
    };
    auto swim = make("swim", 5, 1.0f);
    auto blink = make("blink", 3, 0.5f);
    node->ResetPoseTransform();
    // Neither animation has been played: Advance poses the node even when the animation is
    // stopped, and a step of 0 is enough for that.
    swim->Advance(0.0f);
    blink->Advance(0.0f);
    EXPECT_FLOAT_EQ(node->GetPoseTransform().GetTranslation().x, 1 + (5 - 1) + 0.5f * (3 - 1));
}

// A channel without scaling keys yields a scale of 0, which maps the corner (1, 1, 1) onto the
// origin. Channels that should keep a node's size therefore need scaling keys of 1, as the other
// tests give them.
TEST(KeyFramedAnimation, RotationKeysWithoutScalingKeysCollapseTheNode)
{
    auto node = std::make_shared<SceneNode>("n", std::weak_ptr<SceneNode>());
    node->SetLocalTransform(Matrix4().SetIdentity());
    auto animation = std::make_shared<KeyFramedAnimation>("turn", 1, 1);
    auto channel = std::make_shared<KeyFramedAnimationChannel>("n", animation);
    channel->AddRotationKey(0, Quaternion());
    animation->AddChannel(node, channel);
    node->ResetPoseTransform();
    animation->Advance(0.0f);
    EXPECT_TRUE(Vector3(1, 1, 1).Transform(node->GetPoseTransform()) == Vector3(0, 0, 0));
}

TEST(KeyFramedAnimation, KeysInterpolateAcrossTheEndAndBeforeTheFirstKey)
{
    // Keys at 0, 1, 2 of a 4-tick animation: at tick 3 the last key moves
    // towards the first over a span of 2 (f = 0.5).
    MovedNode wrapping(4, 1, {0, 1, 2});
    wrapping.animation->Play();
    // The span runs from the key at 2 to the first key, taken as tick 4. Halfway, x is 2 + 0.5 *
    // (0 - 2) = 1.
    EXPECT_FLOAT_EQ(wrapping.Advance(3.0f), 1.0f);

    // Keys from tick 2 on: tick 1 is before every key and interpolates
    // backwards from the first (f = -0.5).
    MovedNode late(4, 1, {2, 4});
    late.animation->Play();
    // Extrapolating from the keys at 2 and 4 gives x = 2 - 0.5 * (4 - 2) = 1.
    EXPECT_FLOAT_EQ(late.Advance(1.0f), 1.0f);
}

// While the animation is paused the tick stays the same, so a pose or key position remembered from
// the frame before has to give way as soon as a weight, a key or the frame changes. The steps
// below change one after the other without playing on.
TEST(KeyFramedAnimation, AStandingAnimationPosesAsBeforeAndNewKeysOrWeightsTellAtOnce)
{
    MovedNode moved(4, 1, {0, 4});
    moved.animation->Play();
    EXPECT_FLOAT_EQ(moved.Advance(1.0f), 1.0f);
    moved.animation->Pause();
    EXPECT_FLOAT_EQ(moved.Advance(1.0f), 1.0f) << "paused at tick 1";
    moved.animation->SetWeight(0.5f);
    EXPECT_FLOAT_EQ(moved.Advance(1.0f), 0.5f) << "the weight applies to the pose kept";
    moved.animation->SetWeight(1.0f);
    moved.channel->AddPositionKey(1, Vector3(7, 0, 0));
    moved.channel->AddScalingKey(1, Vector3(1, 1, 1));
    // The new keys come after those at tick 4 until they are sorted, and the lookup needs keys in
    // ascending time.
    moved.channel->SortKeys();
    EXPECT_FLOAT_EQ(moved.Advance(1.0f), 7.0f) << "a key added at the tick";
    moved.animation->SetFrame(2);
    EXPECT_FLOAT_EQ(moved.Advance(1.0f), 6.0f) << "a third of the way from the key at 1 (7) to the one at 4";
}

// The x values only label the keys: 1 and 3 share tick 2 and were added in that order, so a sort
// that is not stable could swap them.
TEST(KeyFramedAnimation, KeysGivenOutOfOrderAreSortedStably)
{
    auto animation = std::make_shared<KeyFramedAnimation>("a", 4, 1);
    KeyFramedAnimationChannel channel("n", animation);
    channel.AddPositionKey(2, Vector3(1, 0, 0));
    channel.AddPositionKey(0, Vector3(2, 0, 0));
    channel.AddPositionKey(2, Vector3(3, 0, 0));
    channel.SortKeys();
    const auto& keys = channel.GetPositionKeys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FLOAT_EQ(keys[0].value.x, 2);
    EXPECT_FLOAT_EQ(keys[1].value.x, 1) << "equal times keep their order";
    EXPECT_FLOAT_EQ(keys[2].value.x, 3);
}

// The keys are spaced unevenly, so an index guessed from the tick alone would often be off. A tick
// before the first key gives index 0, not -1, and one past the last gives the last index. 1e30
// does not fit an int, so the tick cannot be converted to an index without a range check.
TEST(KeyFramedAnimation, FindKeyGivesTheLastKeyAtOrBeforeTheTick)
{
    std::vector<KeyFramedAnimationChannel::VectorKey> keys;
    for (float t : {0.0f, 1.0f, 2.0f, 5.0f, 5.5f, 9.0f})
        keys.push_back({t, Vector3()});
    struct Case {
        float tick;
        int key;
    };
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{1.5f, 1}, Case{2, 2}, Case{4.9f, 2}, Case{5.2f, 3},
                          Case{5.5f, 4}, Case{8, 4}, Case{9, 5}, Case{100, 5}, Case{1e30f, 5}})
        EXPECT_EQ(KeyFramedAnimationChannel::FindKey(keys, c.tick), c.key) << "tick " << c.tick;
    std::vector<KeyFramedAnimationChannel::VectorKey> two = {{1, Vector3()}, {3, Vector3()}};
    EXPECT_EQ(KeyFramedAnimationChannel::FindKey(two, 0.5f), 0);
    EXPECT_EQ(KeyFramedAnimationChannel::FindKey(two, 3.0f), 1);
}

TEST(KeyFramedAnimation, LengthProgressAndFrames)
{
    // A rate of 0 falls back to 30 ticks a second, which makes 30 ticks last one second.
    KeyFramedAnimation oneSecond("a", 30, 0);
    EXPECT_FLOAT_EQ(oneSecond.GetTicksPerSecond(), 30.0f);
    EXPECT_FLOAT_EQ(oneSecond.GetLength(), 1.0f);
    EXPECT_FLOAT_EQ(oneSecond.GetProgress(), 0.0f);
    oneSecond.SetPlayMode(7);  // any other mode only raises finished
    oneSecond.Play();
    oneSecond.Advance(1.5f);
    EXPECT_FLOAT_EQ(oneSecond.GetProgress(), 1.0f);
    EXPECT_FLOAT_EQ(oneSecond.GetClampedTime(), 1.0f);
    oneSecond.SetFrame(15);
    EXPECT_FLOAT_EQ(oneSecond.GetTime(), 0.5f);
    oneSecond.SetFrame(40);
    // 40 modulo 30 is frame 10, and at 30 ticks a second that is a third of a second.
    EXPECT_FLOAT_EQ(oneSecond.GetTime(), 10.0f / 30.0f) << "beyond the duration: modulo 30";
}

// A duration of zero or less offers nothing to divide by for the progress, nor a modulus for
// looping or SetFrame. Time and progress stay 0 whatever is asked.
TEST(KeyFramedAnimation, AnAnimationWithoutLengthStaysAtItsStart)
{
    for (float duration : {0.0f, -3.0f}) {
        KeyFramedAnimation empty("empty", duration, 0);
        empty.Play();
        empty.Advance(10.0f);
        EXPECT_FLOAT_EQ(empty.GetTime(), 0.0f);
        EXPECT_FLOAT_EQ(empty.GetProgress(), 0.0f);
        empty.SetFrame(5);
        EXPECT_FLOAT_EQ(empty.GetTime(), 0.0f);
    }
}

TEST(Animation, StateOperationsRaiseTheirEventsBeforeTheStateChanges)
{
    KeyFramedAnimation animation("a", 10, 1);
    EventLog log(animation);
    // No state has the value -1, so it would show that the watcher was never called.
    int stateSeen = -1;
    struct Watcher {
        KeyFramedAnimation* animation;
        int* seen;
        void OnChange(Animation*, const SceneGraph::AnimationStateChangedEventArgs&) { *seen = animation->GetState(); }
    } watcher{&animation, &stateSeen};
    animation.stateChanged.Add({&watcher, &Watcher::OnChange});

    animation.Play();
    EXPECT_EQ(stateSeen, Animation::kStopped) << "raised before the state changes";
    animation.Play();
    animation.Pause();
    animation.Pause();
    animation.Play();
    animation.Advance(3.0f);
    animation.Stop();
    animation.Stop();
    // Repeating Play, Pause or Stop in the state it leads to raises nothing. "started" belongs to
    // leaving the stopped state, so resuming from pause logs only "state 2>1".
    EXPECT_THAT(log.Take(), ElementsAre("state 0>1", "started", "state 1>2", "state 2>1", "state 1>0"));
    EXPECT_FLOAT_EQ(animation.GetTime(), 0.0f);
}

TEST(Animation, ADelegateMayRemoveItselfWhileItsEventIsRaised)
{
    KeyFramedAnimation animation("a", 1, 1);
    struct Once {
        KeyFramedAnimation* animation;
        int handle = 0;
        int calls = 0;
        void OnStart(Animation*, const SceneGraph::AnimationStartedEventArgs&)
        {
            ++calls;
            // Removes the delegate while the event is still going through its delegates. The
            // handle is stored in the object because it is known only after Add has returned.
            animation->started.Remove(handle);
        }
    } once{&animation};
    once.handle = animation.started.Add({&once, &Once::OnStart});
    animation.Play();
    animation.Stop();
    animation.Play();
    EXPECT_EQ(once.calls, 1);
    EXPECT_TRUE(animation.started.Empty());
}

// Few delegates are called from a copy on the stack, many from one on the
// heap: either way in the order added, and one added by a delegate is called
// from the next raise on.
TEST(Animation, EveryDelegateIsCalledInOrderAndOneAddedMeanwhileFromTheNextRaise)
{
    struct Listener {
        std::vector<int>* calls;
        int id;
        KeyFramedAnimation* addTo = nullptr;
        Listener* added = nullptr;
        void OnStart(Animation*, const SceneGraph::AnimationStartedEventArgs&)
        {
            calls->push_back(id);
            if (addTo) {
                addTo->started.Add({added, &Listener::OnStart});
                // Cleared after one use, or the second raise would add the late listener again.
                addTo = nullptr;
            }
        }
    };
    for (int count : {2, 12}) {
        SCOPED_TRACE(count);
        KeyFramedAnimation animation("a", 1, 1);
        std::vector<int> calls;
        std::vector<Listener> listeners;
        for (int id = 0; id < count; ++id)
            listeners.push_back({&calls, id});
        Listener late{&calls, 100};
        listeners.front().addTo = &animation;
        listeners.front().added = &late;
        // Addresses are taken only once the vector is full, because a push_back may move its
        // elements and leave the delegates pointing at old storage.
        for (Listener& listener : listeners)
            animation.started.Add({&listener, &Listener::OnStart});
        animation.Play();
        ASSERT_EQ(calls.size(), std::size_t(count));
        for (int id = 0; id < count; ++id)
            EXPECT_EQ(calls[std::size_t(id)], id);
        calls.clear();
        animation.Stop();
        animation.Play();
        // The late listener was added during the first raise and missed it; now it is called too,
        // after the others.
        ASSERT_EQ(calls.size(), std::size_t(count) + 1);
        EXPECT_EQ(calls.back(), 100);
    }
}

TEST(Animation, ACopyHasItsOwnChannelsAndNoListeners)
{
    MovedNode moved(4, 1, {0, 4});
    EventLog log(*moved.animation);
    auto copy = std::dynamic_pointer_cast<KeyFramedAnimation>(moved.animation->Clone());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetChannels().size(), 1u);
    EXPECT_NE(copy->GetChannels().begin()->second, moved.channel);
    copy->Play();
    EXPECT_TRUE(log.Take().empty());
    copy->Advance(2.0f);
    moved.node->ResetPoseTransform();
    // The reset wiped the pose written by the previous step. A step of 0 writes it again at the
    // copy's tick 2, while the original's time is still 0, so x = 2 can only come from the copy's
    // time.
    copy->Advance(0.0f);
    EXPECT_FLOAT_EQ(moved.node->GetPoseTransform().GetTranslation().x, 2.0f)
        << "the copy's channel follows the copy's time";
    EXPECT_FLOAT_EQ(moved.animation->GetTime(), 0.0f);
}
