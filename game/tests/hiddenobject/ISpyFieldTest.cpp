/*
 * Drives the hidden-object play field through Update, MouseDown and AcceptMessage and then reads
 * its state directly. A press walks the listed items from the back; if it finds none, it leaves a
 * mark in missClicks and feeds a run of misses that can lock the field. With the editor on, the
 * same press selects items instead. The found and to-find counts, the statistics seconds and the
 * find effects are static members of ISpyField, so a value set there is shared by every field and
 * is not tied to the one under test.
 */
#include "FieldFixture.h"

#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyEditor.h"
#include "hiddenobject/ISpyMissClick.h"
#include "hiddenobject/LevelDescription.h"
#include "scene/particles/EffectLibrary.h"
#include "state/GameInfo.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST_F(FieldTest, AFrameAddsAtMostOneSecondOfPlayToTheStatistics)
{
    // 0.6 s stays below a whole second and adds nothing; the second 0.6 s brings the sum to 1.2
    // and raises both counters by one.
    field->Update(0.6f);
    EXPECT_EQ(gameInfo.GetStat("TotalGameTime"), 0);
    field->Update(0.6f);
    EXPECT_EQ(gameInfo.GetStat("TotalGameTime"), 1);
    EXPECT_EQ(gameInfo.GetStat("ISpyTime"), 1);
    field->Update(3.0f);  // a long frame still counts one second
    EXPECT_EQ(gameInfo.GetStat("TotalGameTime"), 2);
    // The long frame enters the sum as 1.0, so 1.2 + 1.0 = 2.2; uncapped it would be 4.2 and the
    // total would have jumped by three.
    EXPECT_FLOAT_EQ(ISpyField::statSeconds, 2.2f);
}

TEST_F(FieldTest, ClearingEmptiesTheLevelAndIsHarmlessTwice)
{
    ListItem(IRect(0, 0, 10, 10));
    ISpyField::itemsToFind = 10;
    ISpyField::foundCount = 3;
    field->Clear();
    field->Clear();
    EXPECT_TRUE(field->objects.empty());
    EXPECT_TRUE(field->listItems.empty());
    EXPECT_EQ(ISpyField::itemsToFind, 0);
    EXPECT_EQ(ISpyField::foundCount, 0);
    // The text must be missing after both calls, so neither clearing a filled level nor clearing
    // an empty one may log it.
    EXPECT_THAT(Log(), Not(HasSubstr("Release group")));
}

TEST_F(FieldTest, ALevelLoadStartsFromNothingFound)
{
    // Leftovers of an earlier level, set by hand so that the load has something to reset.
    ISpyField::foundCount = 4;
    field->levelFinished = 1;
    LevelDescription level;
    level.id = "cave";
    field->LoadLevel(level, ISpyLevelKind::Dark, false);
    EXPECT_EQ(field->levelKind, ISpyLevelKind::Dark);
    EXPECT_EQ(field->levelFinished, 0);
    EXPECT_EQ(ISpyField::foundCount, 0);
    // The field keeps a pointer to the caller's description and no copy, so the description must
    // stay alive as long as the field uses it.
    EXPECT_EQ(field->level, &level);
}

TEST_F(FieldTest, MostlyFoundIsSeventyPercentOrMore)
{
    struct Case {
        int found, toFind;
        bool mostly;
    };
    // 7 of 10 lies exactly on the limit and counts. 16 of 23 is about 69.6 percent and must fail,
    // so rounding to whole percents would be wrong; 17 of 23 is about 73.9. With nothing to find
    // the answer is false, although 0 >= 0 would hold in a comparison by multiplication.
    for (const Case& c : {Case{7, 10, true}, Case{6, 10, false}, Case{16, 23, false}, Case{17, 23, true},
                          Case{30, 30, true}, Case{0, 0, false}}) {
        ISpyField::foundCount = c.found;
        ISpyField::itemsToFind = c.toFind;
        EXPECT_EQ(field->IsMostlyFound(), c.mostly) << c.found << " of " << c.toFind;
        EXPECT_EQ(field->GetItemsLeft(), c.toFind - c.found);
    }
}

// The later of two overlapping items in the list is drawn over the other,
// so it is found; one found already does not hide the one below it.
TEST_F(FieldTest, OfOverlappingItemsTheLaterInTheListIsFound)
{
    // The rectangles are corner and size: the first covers 0 to 100 and the second 50 to 150 on
    // both axes, so the press at (60, 60) lies in both.
    auto below = ListItem(IRect(0, 0, 100, 100));
    auto above = ListItem(IRect(50, 50, 100, 100));
    below->glowing = above->glowing = true;
    EXPECT_TRUE(field->MouseDown(IPoint(60, 60)));
    EXPECT_FALSE(above->glowing);  // the hit of a find stops the glow
    EXPECT_TRUE(below->glowing);
    EXPECT_TRUE(field->missClicks.empty());

    // Put back to glowing by hand: if the press reached this item again instead of passing through
    // it, the glow would go out and the last check would fail.
    above->state = ISpyItem::Collecting;
    above->glowing = true;
    EXPECT_TRUE(field->MouseDown(IPoint(60, 60)));
    EXPECT_FALSE(below->glowing);
    EXPECT_TRUE(above->glowing);
}

TEST_F(FieldTest, AFindRestartsTheRunOfMisses)
{
    ListItem(IRect(0, 0, 10, 10));
    // A run with three misses and one second left on its window. The find does not wait for the
    // window to run out: it sets it to 2.5 and the count to zero at once.
    field->missWindow = 1.0f;
    field->missCount = 3;
    EXPECT_TRUE(field->MouseDown(IPoint(5, 5)));
    EXPECT_FLOAT_EQ(field->missWindow, 2.5f);
    EXPECT_EQ(field->missCount, 0);
    EXPECT_TRUE(gameInfo.IsISpyHelperDisabled(1));
    EXPECT_TRUE(gameInfo.IsISpyHelperDisabled(12));
}

// Six wrong clicks: the first opens the run, the next five count, the sixth
// locks the field and costs the fine; locked, a press changes nothing.
TEST_F(FieldTest, ARunOfMissesLocksTheFieldAndALockedPressChangesNothing)
{
    for (int click = 0; click < 6; ++click)
        EXPECT_FALSE(field->MouseDown(IPoint(500, 300)));
    EXPECT_TRUE(field->missLocked);
    EXPECT_EQ(field->missClicks.size(), 6u);
    ASSERT_EQ(field->floatingTexts.size(), 1u);  // "Fine \n -5$"

    // Saved instead of written as a number, because what matters here is that a locked press
    // leaves the count where it was.
    const int misses = field->missCount;
    EXPECT_FALSE(field->MouseDown(IPoint(500, 300)));
    EXPECT_EQ(field->missClicks.size(), 6u);
    EXPECT_EQ(field->missCount, misses);
    // The lock lasts five seconds.
    field->Update(4.9f);
    EXPECT_TRUE(field->missLocked);
    // 4.9 + 0.2 = 5.1 seconds passes the end of the lock. The timer then reads a full 5.0 and not
    // the overshoot.
    field->Update(0.2f);
    EXPECT_FALSE(field->missLocked);
    EXPECT_FLOAT_EQ(field->missLockTimer, 5.0f);
}

TEST_F(FieldTest, APressUnderTheStartPopupIsNeverAMiss)
{
    ListItem(IRect(0, 0, 10, 10));
    // While the popup shows, a press on empty space and a press on an item both return false, and
    // neither leaves a mark or opens the miss window.
    field->startPopupShown = true;
    EXPECT_FALSE(field->MouseDown(IPoint(500, 300)));
    EXPECT_FALSE(field->MouseDown(IPoint(5, 5)));
    EXPECT_TRUE(field->missClicks.empty());
    EXPECT_EQ(field->missWindow, 0.0f);
    field->AcceptMessage(Message("RemoveStartPopup"));
    EXPECT_FALSE(field->startPopupShown);
    // The same point as before the message now counts as a miss, so it was the popup that held it
    // back.
    EXPECT_FALSE(field->MouseDown(IPoint(500, 300)));
    EXPECT_EQ(field->missClicks.size(), 1u);
}

TEST_F(FieldTest, WhileTheTutorialAwaitsItsItemAnOtherFindIsAnUncountedMiss)
{
    auto other = ListItem(IRect(0, 0, 10, 10));
    auto awaited = ListItem(IRect(20, 0, 10, 10));
    field->tutorialAwaitsItem = true;
    field->tutorialItem = awaited;
    // The window is opened by hand because the first miss of a run opens it without counting. With
    // it open, an ordinary miss would raise missCount, so the zero below shows that the wrong item
    // leaves a mark and no more.
    field->missWindow = 1.0f;
    EXPECT_FALSE(field->MouseDown(IPoint(5, 5)));
    EXPECT_EQ(field->missClicks.size(), 1u);
    EXPECT_EQ(field->missCount, 0);
    EXPECT_TRUE(field->MouseDown(IPoint(25, 5)));
    // Finding the awaited item ends the wait and drops the pointer to it, so later finds are
    // judged normally.
    EXPECT_FALSE(field->tutorialAwaitsItem);
    EXPECT_EQ(field->tutorialItem, nullptr);
}

// In a silhouette level only nine silhouettes show: a click's walk from the
// back of the list skips the first N - S - 9 items without group.
TEST_F(FieldTest, ASilhouetteLevelFindsOnlyTheShownSilhouettes)
{
    struct Case {
        int items, shells, skipped;
    };
    // 12 items without shells skip 12 - 0 - 9 = 3 from the back, so index 8 is found; with 2
    // shells it is 12 - 2 - 9 = 1 and index 10. For 9 items the result is 0, and for 5 it is -4,
    // which must count as 0, so the last item is found.
    for (const Case& c : {Case{12, 0, 3}, Case{12, 2, 1}, Case{9, 0, 0}, Case{5, 0, 0}}) {
        field->Clear();
        field->levelKind = ISpyLevelKind::Silhouette;
        ISpyField::shellsOnLevel = c.shells;
        // The items share one rectangle, so the place in the list alone decides which of them the
        // press finds.
        for (int i = 0; i < c.items; ++i)
            ListItem(IRect(0, 0, 10, 10));
        for (const auto& item : field->listItems)
            item->glowing = true;
        EXPECT_TRUE(field->MouseDown(IPoint(5, 5)));
        // The hit of the find stops the glow of the item found, and only its.
        for (int i = 0; i < c.items; ++i)
            EXPECT_EQ(field->listItems[std::size_t(i)]->glowing, i != c.items - 1 - c.skipped)
                << c.items << " items, " << c.shells << " shells, item " << i;
    }
}

TEST_F(FieldTest, AWrongClickMarkLivesFourSecondsAndOneGoesAFrame)
{
    // Three marks of the same age; three clicks stay short of the six that lock the field.
    for (int click = 0; click < 3; ++click)
        field->MouseDown(IPoint(100 * click, 300));
    field->Update(3.9f);
    EXPECT_EQ(field->missClicks.size(), 3u);
    // The walk ends at the mark it removes: the later ones age no further
    // in that frame.
    field->Update(0.2f);
    // The first mark reached 4.1 s and went, while the other two still stand at 3.9 s.
    EXPECT_EQ(field->missClicks.size(), 2u);
    // A frame of no length tells the two cases apart: had the other marks aged along with the
    // removed one, they would be at 4.1 s and another would go here.
    field->Update(0.0f);
    EXPECT_EQ(field->missClicks.size(), 2u);
    // The second mark passes four seconds and ends the walk again, which leaves the third at 3.9 s
    // until the next frame.
    field->Update(0.2f);
    EXPECT_EQ(field->missClicks.size(), 1u);
    field->Update(0.2f);
    EXPECT_TRUE(field->missClicks.empty());
}

TEST_F(FieldTest, PlayMessagesOfTheChain)
{
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(SampleData() + "/effects/Match3Play.xml", "Common"));
    // The effects are shared by all fields, so the check compares with the count before the
    // message instead of expecting exactly one.
    const std::size_t running = ISpyField::findEffects.Count();
    field->AcceptMessage(Message("TimeIsUp"));
    EXPECT_EQ(ISpyField::findEffects.Count(), running + 1);
    // Both the effects and the library outlive this test. Killing the effects first leaves none
    // running when their definitions are cleared.
    ISpyField::findEffects.KillAll();
    Core::EffectLibrary::Clear();

    auto pointed = ListItem(IRect(0, 0, 10, 10));
    field->tutorialPointedItem = pointed;
    // The message lights the pointed item while it is still to be found; one already being
    // collected stays dark.
    pointed->state = ISpyItem::Collecting;
    field->AcceptMessage(Message("GlowTutItem"));
    EXPECT_FALSE(pointed->glowing);
    pointed->state = ISpyItem::ToFind;
    field->AcceptMessage(Message("GlowTutItem"));
    EXPECT_TRUE(pointed->glowing);

    // The position travels in the message as the variable "pos" and ends up as the flight target
    // of the item.
    Message shellPosition("ItemSetNextShellPos");
    shellPosition.getVariables().setFPoint("pos", FPoint(215.0f, 736.0f));
    field->AcceptMessage(shellPosition);
    EXPECT_FLOAT_EQ(pointed->flightTarget.x, 215.0f);
    EXPECT_FLOAT_EQ(pointed->flightTarget.y, 736.0f);

    for (const char* ignored : {"Hint", "OnFindISpyItem", "CreateBonus", "Unknown"})
        field->AcceptMessage(Message(ignored));
    // The one item from above is still alone, so none of these messages added or removed an
    // object.
    EXPECT_EQ(field->objects.size(), 1u);
}

TEST_F(FieldTest, TheEditorPicksTheLastItemHitAndDeselectsOnEmptySpace)
{
    auto below = ListItem(IRect(0, 0, 100, 100));
    auto above = ListItem(IRect(50, 50, 100, 100));
    field->SetEditorOn(true);
    EXPECT_TRUE(field->IsEditorOn());
    EXPECT_TRUE(field->MouseDown(IPoint(60, 60)));
    // The selection is an index into the objects: 0 is the lower item, 1 the upper one and -1
    // means none.
    EXPECT_EQ(field->selectedObject, 1);
    EXPECT_EQ(field->editor->GetItem(), above);
    // An item that takes no mouse is passed over, so the same press now reaches the one below it.
    above->mouseEnabled = false;
    EXPECT_TRUE(field->MouseDown(IPoint(60, 60)));
    EXPECT_EQ(field->selectedObject, 0);
    EXPECT_FALSE(field->MouseDown(IPoint(500, 500)));
    EXPECT_EQ(field->selectedObject, -1);
    EXPECT_FALSE(field->editor->HasSelection());
    EXPECT_TRUE(field->missClicks.empty());  // the editor never misses
    EXPECT_EQ(field->editor->GetItem(), nullptr);
    (void)below;
}

TEST(ISpyEditorState, SelectingAnItemAfterASpriteForgetsTheSprite)
{
    ISpyEditor editor;
    // Null displays are enough here, as the test compares pointers and draws nothing.
    editor.SelectSprite(std::make_shared<ISpySprite>(nullptr));
    EXPECT_FALSE(editor.IsItemSelected());
    auto item = std::make_shared<ISpyItem>(nullptr);
    editor.SelectItem(item);
    EXPECT_EQ(editor.GetSprite(), nullptr);
    EXPECT_EQ(editor.GetItem(), item);
    EXPECT_TRUE(editor.IsItemSelected());
    EXPECT_TRUE(editor.HasSelection());
    editor.ClearItem();
    // Clearing the item leaves no selection at all, which also shows that the earlier sprite was
    // not kept behind it.
    EXPECT_FALSE(editor.HasSelection());
}

}  // namespace
