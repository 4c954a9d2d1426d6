/*
 * Checks the state machine of Button through a probe that needs no render device: it draws
 * nothing, hits by a plain rectangle and records its sounds. Small step functions play the owner,
 * each starting a frame and then passing on one event, and a table runs them from a known state
 * and compares the new state, the posted events and the sounds. The later tests cover what a
 * single event cannot show, such as several events in one frame. The message queue and the mouse
 * state are global, so they are cleared between tests and between table rows.
 */
#include "widgets/Button.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/InputSystemImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A button hit inside (0, 0)-(100, 50) that keeps the sounds it plays.
class ProbeButton : public Button {
public:
    ProbeButton(bool canBeInactive = true, int keyCode = 13) : Button("Probe", 0, 0, canBeInactive, keyCode) {}
    void Draw() override {}
    bool HitTest(const IPoint& p) override
    {
        // Reading the current position makes the hit area follow a shift. The edges belong to it:
        // unshifted, x = 100 hits and x = 101 misses.
        const FPoint at = GetPosition();
        return p.x >= at.x && p.x <= at.x + 100 && p.y >= at.y && p.y <= at.y + 50;
    }
    void PlaySound(const std::string& id) override { sounds.push_back(id); }

    std::vector<std::string> sounds;
};

const IPoint kIn(50, 25);
const IPoint kOut(300, 300);

// The events the button posted since the last call, as "name:data".
std::vector<std::string> TakePosted()
{
    std::vector<std::string> posted;
    Message message;
    while (Core::messageManager.TakeMessage(message))
        posted.push_back(message.getPublisher() + ":" + message.getData());
    return posted;
}

// What an owner hands the button, one frame or event at a time.
using Step = std::function<void(ProbeButton&)>;

// Update opens a new frame, which lets the button change state again; without it an event could be
// held back by the change made before it.
void Frame(ProbeButton& b)
{
    b.Update(0.02f);
}
void MoveIn(ProbeButton& b)
{
    Frame(b);
    b.MouseMove(kIn);
}
void MoveOut(ProbeButton& b)
{
    Frame(b);
    b.MouseMove(kOut);
}
void Press(ProbeButton& b)
{
    Frame(b);
    Core::inputSystem.OnLeftButtonDown();
    b.MouseDown(kIn);
}
// The frame has to come before the input system hears of the release: an Update that finds the
// left button up forgets the press, and MouseUp would then have no click to finish.
void Release(ProbeButton& b)
{
    Frame(b);
    Core::inputSystem.OnLeftButtonUp();
    b.MouseUp(kIn);
}
void Disable(ProbeButton& b)
{
    Frame(b);
    b.Disable();
}

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::inputSystem.OnLeftButtonUp();
        TakePosted();
    }
    void TearDown() override
    {
        Core::inputSystem.OnLeftButtonUp();
        TakePosted();
    }
};

struct Row {
    const char* what;
    std::vector<Step> before;  // brings the button into the "from" state
    // States are written as numbers here: 0 normal, 1 over, 2 down, 3 inactive.
    int from;
    Step event;
    int to;
    std::vector<std::string> posted;
    std::vector<std::string> sounds;
};

TEST_F(ButtonTest, FollowsTheLifecycleTable)
{
    // Some rows differ from what their end state suggests. A press with no move before it goes
    // from 0 to 2 and posts both "over" and "down", yet plays only the press sound. Coming back
    // while pressed also ends in 2, but posts just "over" and is silent. The key posts its click
    // without a state change, even on an inactive button.
    const Row rows[] = {
        {"pointer moves onto the button", {}, 0, MoveIn, 1, {"over"}, {"ButtonMove"}},
        {"pointer leaves", {MoveIn}, 1, MoveOut, 0, {"not_over"}, {}},
        {"left press on the hovered button", {MoveIn}, 1, Press, 2, {"down"}, {"ButtonDown"}},
        {"left press with no move before it", {}, 0, Press, 2, {"over", "down"}, {"ButtonDown"}},
        {"release over the button", {MoveIn, Press}, 2, Release, 1, {"press", "up"}, {}},
        {"pointer leaves while pressed", {MoveIn, Press}, 2, MoveOut, 0, {"not_over"}, {}},
        {"pointer returns while pressed", {MoveIn, Press, MoveOut}, 0, MoveIn, 2, {"over"}, {}},
        {"disabled from normal", {}, 0, Disable, 3, {}, {}},
        {"disabled from over", {MoveIn}, 1, Disable, 3, {"not_over"}, {}},
        {"disabled from down", {MoveIn, Press}, 2, Disable, 3, {"not_over"}, {}},
        {"press on the inactive button", {Disable}, 3, Press, 3, {"inactive_down"}, {}},
        {"enabled under the mouse", {Disable}, 3, [](ProbeButton& b) { Frame(b); b.Enable(kIn); }, 1, {"over"}, {}},
        {"enabled away from the mouse", {Disable}, 3, [](ProbeButton& b) { Frame(b); b.Enable(IPoint(-1, -1)); }, 0,
         {}, {}},
        {"reset from over", {MoveIn}, 1, [](ProbeButton& b) { Frame(b); b.Reset(); }, 0, {"not_over"}, {}},
        {"reset from down", {MoveIn, Press}, 2, [](ProbeButton& b) { Frame(b); b.Reset(); }, 0, {"not_over"}, {}},
        {"reset leaves an inactive button", {Disable}, 3, [](ProbeButton& b) { Frame(b); b.Reset(); }, 3, {}, {}},
        {"its key on a normal button", {}, 0, [](ProbeButton& b) { b.KeyPress(13); }, 0, {"press", "up"}, {}},
        {"its key on an inactive button", {Disable}, 3, [](ProbeButton& b) { b.KeyPress(13); }, 3, {"press", "up"},
         {}},
        {"another key", {}, 0, [](ProbeButton& b) { b.KeyPress(27); }, 0, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A row that ends with the mouse held would otherwise leave it held for the next row's
        // button.
        Core::inputSystem.OnLeftButtonUp();
        ProbeButton button;
        for (const Step& step : row.before)
            step(button);
        ASSERT_EQ(button.GetState(), row.from);
        // Events and sounds from the preparing steps are dropped, so the comparison below sees
        // only what the row's event caused.
        TakePosted();
        button.sounds.clear();
        row.event(button);
        EXPECT_EQ(button.GetState(), row.to);
        std::vector<std::string> expected;
        for (const std::string& event : row.posted)
            expected.push_back("Probe:" + event);
        EXPECT_EQ(TakePosted(), expected);
        EXPECT_EQ(button.sounds, row.sounds);
    }
}

TEST_F(ButtonTest, OneStateChangeAFrameSoAReleaseAfterAMoveLeavesItDownButStillClicks)
{
    ProbeButton button;
    MoveIn(button);
    Press(button);
    TakePosted();
    Frame(button);
    button.MouseMove(kIn);  // no change, but the frame's change is taken
    // No Update follows before MouseUp, so the press is still known and the click is posted. Only
    // the way back to over is blocked, because the move above has used up this frame's change.
    Core::inputSystem.OnLeftButtonUp();
    EXPECT_TRUE(button.MouseUp(kIn));
    EXPECT_EQ(button.GetState(), Button::kDown);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"Probe:press", "Probe:up"}));
    MoveIn(button);
    EXPECT_EQ(button.GetState(), Button::kOver);
    EXPECT_TRUE(TakePosted().empty());  // from down to over posts no "over"

    // Over to down passes the rule a second time in a frame; down to normal does not.
    Frame(button);
    // This move uses the frame's first change although the state stays over; the press still gets
    // through as the second, while the move out after it does not.
    button.MouseMove(kIn);
    Core::inputSystem.OnLeftButtonDown();
    EXPECT_TRUE(button.MouseDown(kIn));
    EXPECT_EQ(button.GetState(), Button::kDown);
    button.MouseMove(kOut);
    EXPECT_EQ(button.GetState(), Button::kDown);
}

TEST_F(ButtonTest, AReleaseAwayFromTheButtonIsForgottenAtTheNextUpdate)
{
    ProbeButton button;
    Press(button);
    MoveOut(button);
    EXPECT_TRUE(button.IsPressed());
    Core::inputSystem.OnLeftButtonUp();  // released where the owner does not pass it on
    // Leaving the button kept the press alive; this Update sees the mouse up and drops it, so
    // neither "press" nor "up" is among the posted events.
    Frame(button);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"Probe:over", "Probe:down", "Probe:not_over"}));
    MoveIn(button);
    EXPECT_EQ(button.GetState(), Button::kOver);  // not down: the press is over
}

TEST_F(ButtonTest, TheMoveSoundPlaysOncePerHover)
{
    ProbeButton button;
    MoveIn(button);
    button.MouseMove(IPoint(60, 30));
    // Neither a move within the button nor a new frame over it starts another hover; only leaving
    // and coming back does, which makes two sounds in all.
    MoveIn(button);
    MoveOut(button);
    MoveIn(button);
    EXPECT_EQ(button.sounds, (std::vector<std::string>{"ButtonMove", "ButtonMove"}));
    button.moveSound.clear();
    MoveOut(button);
    MoveIn(button);
    EXPECT_EQ(button.sounds.size(), 2u);
}

TEST_F(ButtonTest, WithMessagesOffItChangesAndSoundsButPostsNothing)
{
    ProbeButton button;
    button.SetSendMessages(false);
    MoveIn(button);
    Press(button);
    Frame(button);
    Core::inputSystem.OnLeftButtonUp();
    // The result tells whether a click was posted, so it is false here, though the state still
    // goes back from down to over.
    EXPECT_FALSE(button.MouseUp(kIn));
    EXPECT_EQ(button.GetState(), Button::kOver);
    EXPECT_EQ(button.sounds, (std::vector<std::string>{"ButtonMove", "ButtonDown"}));
    button.KeyPress(13);
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(ButtonTest, AButtonThatCannotBeInactiveIgnoresDisable)
{
    ProbeButton button(false, -1);
    button.Disable();
    EXPECT_EQ(button.GetState(), Button::kNormal);
    EXPECT_FALSE(button.IsInactive());
}

TEST_F(ButtonTest, SetShiftMovesOnlyTheNamedButton)
{
    ProbeButton button;
    Message shift("Probe", "SetShift");
    shift.getVariables().setFPoint("shift", FPoint(200.0f, 10.0f));
    Message other("Other", "SetShift");
    other.getVariables().setFPoint("shift", FPoint(1.0f, 1.0f));
    Message otherData("Probe", "Shift");
    otherData.getVariables().setFPoint("shift", FPoint(2.0f, 2.0f));
    // The valid message goes first, so that a shift wrongly taken from either of the others would
    // overwrite (200, 10) and show up below.
    button.AcceptMessage(shift);
    button.AcceptMessage(other);
    button.AcceptMessage(otherData);
    EXPECT_EQ(button.GetPosition().x, 200.0f);
    EXPECT_EQ(button.GetPosition().y, 10.0f);
    EXPECT_FALSE(button.HitTest(kIn));
    // The hit area is now x 200 to 300 and y 10 to 60, which holds (250, 35) but no longer kIn.
    EXPECT_TRUE(button.HitTest(IPoint(250, 35)));

    Message wrongKind("Probe", "SetShift");
    wrongKind.getVariables().setString("shift", "far");
    button.AcceptMessage(wrongKind);  // logged, kept
    EXPECT_EQ(button.GetPosition().x, 200.0f);
}

TEST_F(ButtonTest, ClickMessagesAndCursorStates)
{
    ProbeButton button;
    EXPECT_TRUE(button.IsUpMessage(Message("Probe", "up")));
    EXPECT_FALSE(button.IsUpMessage(Message("Other", "up")));
    EXPECT_TRUE(button.IsDownMessage(Message("Probe", "down")));
    EXPECT_TRUE(button.IsOverMessage(Message("Probe", "over")));
    EXPECT_TRUE(button.IsNotOverMessage(Message("Probe", "not_over")));
    EXPECT_EQ(button.GetCursorState(kOut), 0);
    MoveIn(button);
    // The point passed in is off the button and the answer is still 1: the cursor follows the
    // button's state, not the point.
    EXPECT_EQ(button.GetCursorState(kOut), 1);
    Press(button);
    EXPECT_EQ(button.GetCursorState(kOut), 2);
    Disable(button);
    EXPECT_EQ(button.GetCursorState(kIn), 0);
}

}  // namespace
