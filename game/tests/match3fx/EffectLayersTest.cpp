/*
 * Checks how effect layers own, order and address their effects. Probe effects write each call and
 * their own deletion into one shared journal, and the tests compare that journal line by line, so
 * both the calls made and their order are fixed. Layers are visited by rising number, and effects
 * within a layer in the order they were added.
 */
#include "match3fx/EffectBase.h"
#include "match3fx/Match3EffectLayers.h"

#include "core/math/FPoint.h"
#include "core/messages/Message.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An effect that writes what happens to it into a shared journal.
class ProbeEffect : public EffectBase {
public:
    // In the initialiser list the names in brackets are the parameters, not the members. The
    // journal is kept by reference and must outlive the probe, whose destructor still writes to
    // it.
    ProbeEffect(std::vector<std::string>& journal, std::string name, int updatesToLive = 1000)
        : journal(journal), name(std::move(name)), updatesLeft(updatesToLive)
    {
    }
    ~ProbeEffect() override { journal.push_back("delete " + name); }

    void Draw() override { journal.push_back("draw " + name); }
    void DrawLayered() override { journal.push_back("layered " + name); }
    void DrawSecondPass() override { journal.push_back("second " + name); }
    void Update(float) override
    {
        journal.push_back("update " + name);
        --updatesLeft;
    }
    // The count drops in Update, so a probe with one update to live is finished as soon as that
    // first update returns.
    bool IsFinished() override { return updatesLeft <= 0; }
    bool UsesLayeredDraw() override { return layered; }
    bool AcceptMessage(const Message& message) override
    {
        journal.push_back("message " + name);
        // Without a name to consume, the probe declines every message; the null check also keeps
        // the null pointer away from the comparison.
        return consumes && message.is(consumes);
    }
    bool ApplyBlast(const int& waveId, const bool&, const FPoint&, const float& radius) override
    {
        journal.push_back("blast " + name + " " + std::to_string(waveId) + " " + std::to_string(int(radius)));
        return true;
    }

    bool layered = false;
    const char* consumes = nullptr;

private:
    std::vector<std::string>& journal;
    std::string name;
    int updatesLeft;
};

class EffectLayersTest : public ::testing::Test {
protected:
    // The layers take ownership, so the returned pointer is only good while the effect lives
    // there; with a layer out of range it is already dangling.
    ProbeEffect* Add(int layer, const std::string& name, int updatesToLive = 1000)
    {
        auto* effect = new ProbeEffect(journal, name, updatesToLive);
        layers.Add(layer, effect);
        return effect;
    }
    std::vector<std::string> Take()
    {
        // Swapping empties the journal, so each comparison covers only what happened since the
        // last one.
        std::vector<std::string> taken;
        taken.swap(journal);
        return taken;
    }

    // The journal is declared before the layers so that it is destroyed after them and probes
    // deleted at the end can still write.
    std::vector<std::string> journal;
    Match3EffectLayers layers;
};

using Lines = std::vector<std::string>;

TEST_F(EffectLayersTest, FinishedEffectsAreDeletedInTheUpdateThatFinishesThem)
{
    Add(3, "c");
    Add(0, "a", 1);
    Add(0, "b", 1);  // two finished side by side
    Add(0, "d");
    EXPECT_EQ(layers.Count(0), 3u);
    layers.Update(0.1f);
    // Each finished effect goes before the next is updated. Removing "a" must not skip "b", which
    // moves into its place.
    EXPECT_EQ(Take(), (Lines{"update a", "delete a", "update b", "delete b", "update d", "update c"}));
    EXPECT_EQ(layers.Count(), 2u);
    layers.Update(0.1f);
    EXPECT_EQ(Take(), (Lines{"update d", "update c"}));
}

TEST_F(EffectLayersTest, AddSetsTheLayerAndDrawingPicksThePass)
{
    ProbeEffect* plain = Add(7, "plain");
    ProbeEffect* layered = Add(7, "layered");
    layered->layered = true;
    EXPECT_EQ(plain->layer, 7);
    EXPECT_EQ(layered->layer, 7);
    layers.DrawLayer(7);
    layers.DrawSecondPass(7);
    layers.DrawLayer(6);
    EXPECT_EQ(Take(), (Lines{"draw plain", "layered layered", "second layered"}));
}

TEST_F(EffectLayersTest, MessagesStopAtTheFirstEffectThatConsumesThem)
{
    Add(0, "a");
    Add(2, "first")->consumes = "SetBombCounter";
    Add(2, "second")->consumes = "SetBombCounter";
    Add(8, "last");
    EXPECT_TRUE(layers.AcceptMessage(Message("SetBombCounter", 2)));
    EXPECT_EQ(Take(), (Lines{"message a", "message first"}));
    EXPECT_FALSE(layers.AcceptMessage(Message("GiveMoney")));
    EXPECT_EQ(Take(), (Lines{"message a", "message first", "message second", "message last"}));
}

TEST_F(EffectLayersTest, BlastsReachOnlyTheBlastLayer)
{
    Add(4, "four");
    Add(5, "debris");
    Add(5, "ice");
    Add(6, "six");
    layers.ApplyBlast(9, false, FPoint(30, 30), 120.0f);
    // Both probes answer true, yet the second is still reached: unlike a message, a blast does not
    // stop at the first taker.
    EXPECT_EQ(Take(), (Lines{"blast debris 9 120", "blast ice 9 120"}));
}

TEST_F(EffectLayersTest, ClearDeletesEverythingOnceAndBadLayersAreLogged)
{
    layers.Clear();
    EXPECT_TRUE(Take().empty());
    Add(1, "a");
    Add(0, "b");
    layers.Clear();
    EXPECT_EQ(Take(), (Lines{"delete b", "delete a"}));
    EXPECT_EQ(layers.Count(), 0u);
    layers.Update(0.1f);
    EXPECT_TRUE(Take().empty());

    LogCapture log;
    // Ownership passes even when the layer is refused, so the effect is deleted at once rather
    // than leaked. A null effect is ignored.
    Add(9, "outside");
    layers.Add(2, nullptr);
    EXPECT_EQ(Take(), (Lines{"delete outside"}));
    EXPECT_NE(log.Text().find("no effect layer 9"), std::string::npos);
    layers.DrawLayer(-1);
    EXPECT_EQ(layers.Count(), 0u);
}

}  // namespace
