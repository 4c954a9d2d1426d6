/*
 * Checks how the field picks the item or shell that a tutorial helper points at, and what that
 * choice changes. Tests fill the field's item list directly, call a pick or setup method, then
 * read the field's tutorial state and the helper switches. The switches and the hints option lie
 * outside the field, so a test sets those it depends on before calling setup. The last test goes
 * through a real click instead.
 */
#include "FieldFixture.h"

#include "core/math/Random.h"
#include "fixtures/TextTestSupport.h"
#include "hiddenobject/ISpyTutorialRequests.h"
#include "state/GameInfo.h"

#include <gtest/gtest.h>

namespace {

// A picture of a given width at a position (its corner).
class WidePicture : public DisplayObject2D {
public:
    WidePicture(const FPoint& at, float width) : DisplayObject2D("picture", "", at), width(width) {}
    // The order is left, right, top, bottom, from the picture's own corner: the default width
    // gives 0 to 60 across and 0 to 40 down.
    FRect GetBounds() const override { return FRect(0.0f, width, 0.0f, 40.0f); }

    float width;
};

class TutorialTargetsTest : public FieldTest {
protected:
    // Appends to the field's list, so the order of calls is the order of items, which the pick
    // tests rely on. An empty group makes an ordinary item, while "shells" makes one the shell
    // pick accepts.
    std::shared_ptr<ISpyItem> Target(const FPoint& at, const std::string& group = "", float width = 60.0f)
    {
        auto item = std::make_shared<ISpyItem>(std::make_shared<WidePicture>(at, width));
        item->displayName = "cup";
        item->group = group;
        item->hasGroup = !group.empty();
        field->items.push_back(item);
        return item;
    }
};

TEST_F(TutorialTargetsTest, TheItemHelperPointsBesideItsItem)
{
    struct Case {
        FPoint at;
        int variant;
        IPoint popup, arrow;
    };
    // An item at x 700 gets variant 0 with popup and arrow to its left, one at x 300 gets variant
    // 1. The arrow sits 39 above the item's y (200 gives 161). The popup sits 15 below it (200
    // gives 215) but is capped: 500 gives 350, not 515. The half in 300.5 rounds up, so 380.5
    // becomes 381.
    for (const Case& c : {Case{FPoint(700.0f, 500.0f), 0, IPoint(268, 350), IPoint(598, 461)},
                          Case{FPoint(300.0f, 200.0f), 1, IPoint(380, 215), IPoint(330, 161)},
                          Case{FPoint(700.0f, 200.0f), 0, IPoint(268, 215), IPoint(598, 161)},
                          Case{FPoint(300.5f, 500.0f), 1, IPoint(381, 350), IPoint(331, 461)}}) {
        SCOPED_TRACE(c.variant);
        // With a single item in the list the pick has no choice, so the points depend on the
        // position alone.
        field->items.clear();
        auto item = Target(c.at);
        field->SetupTutorialItem();
        EXPECT_EQ(field->tutorialPointedItem, item);
        EXPECT_EQ(field->tutorial.itemHelperVariant, c.variant);
        EXPECT_EQ(field->tutorial.itemHelperPoints["popup"], c.popup);
        EXPECT_EQ(field->tutorial.itemHelperPoints["arrow"], c.arrow);
        EXPECT_EQ(ISpyField::tutorialFocusName, "cup");
    }
}

TEST_F(TutorialTargetsTest, APickPrefersTheFirstItemAndTakesTheLastRandomOneUnchecked)
{
    // The pick draws random numbers; a fixed seed makes each run draw the same ones.
    Core::SeedRand(3);
    auto first = Target(FPoint(300.0f, 300.0f));
    Target(FPoint(300.0f, 310.0f));
    EXPECT_EQ(field->PickTutorialItem(), first);
    // An item that is leaving no longer qualifies, so the preference for the first one lapses.
    first->state = ISpyItem::Leaving;
    EXPECT_NE(field->PickTutorialItem(), first);
    // Nothing qualifies (above y 600, or a shell): one is taken all the same.
    field->items.clear();
    Target(FPoint(300.0f, 700.0f));
    Target(FPoint(300.0f, 300.0f), "shells");
    EXPECT_NE(field->PickTutorialItem(), nullptr);
    EXPECT_EQ(field->PickTutorialShell(), field->items[1]);
}

TEST_F(TutorialTargetsTest, TheHooksDoNothingWithoutItems)
{
    EXPECT_NO_THROW(field->SetupTutorialItem());
    EXPECT_NO_THROW(field->SetupTutorialShell());
    EXPECT_EQ(field->tutorialPointedItem, nullptr);
    EXPECT_TRUE(field->tutorial.itemHelperPoints.empty());
    EXPECT_FALSE(field->tutorialAwaitsItem);
}

TEST_F(TutorialTargetsTest, TheShellHookMakesTheShellTheOnlyFindAndChoosesItsHelper)
{
    Target(FPoint(300.0f, 300.0f));
    auto shell = Target(FPoint(200.0f, 300.0f), "shells");
    gameInfo.setGlobalBool("OptionsShowHints", true);
    // Must come before the setup call, which reads the switch at that moment.
    SwitchOffTutorialHelper(7, true);
    field->SetupTutorialShell();
    EXPECT_FALSE(field->tutorialAwaitsItem) << "helper 7 is off, though 13 is on";
    SwitchOffTutorialHelper(7, false);
    field->SetupTutorialShell();
    EXPECT_TRUE(field->tutorialAwaitsItem);
    EXPECT_EQ(field->tutorialItem, shell);
    // On the left: helper 13 is asked for, 7 and 6 switched off.
    EXPECT_TRUE(IsTutorialHelperSwitchedOff(7));
    EXPECT_FALSE(IsTutorialHelperSwitchedOff(13));
    EXPECT_TRUE(IsTutorialHelperSwitchedOff(6));
}

// With the hints off the shell's helper is never seen: every find counts.
TEST_F(TutorialTargetsTest, TheShellHookWaitsForNoShellWhileItsHelperIsSuppressed)
{
    Target(FPoint(300.0f, 300.0f));
    Target(FPoint(700.0f, 300.0f), "shells");
    gameInfo.setGlobalBool("OptionsShowHints", false);
    field->SetupTutorialShell();
    EXPECT_FALSE(field->tutorialAwaitsItem);
    EXPECT_EQ(field->tutorialItem, nullptr);
}

// A find stops the two timed helpers that have not fired and switches the
// item helpers off.
TEST_F(TutorialTargetsTest, AFindStopsTheTutorialTimers)
{
    field->tutorial.Restart(true);
    // Too short for either timer to fire, so the done flags below come from the find.
    field->Update(0.5f);
    ListItem(IRect(0, 0, 10, 10));
    EXPECT_TRUE(field->MouseDown(IPoint(5, 5)));
    EXPECT_TRUE(field->tutorial.itemHelperTimer.done);
    EXPECT_TRUE(field->tutorial.helper4Timer.done);
    EXPECT_TRUE(IsTutorialHelperSwitchedOff(1));
    EXPECT_TRUE(IsTutorialHelperSwitchedOff(12));
}

}  // namespace
