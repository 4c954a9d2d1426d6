/*
 * Drops experience stars into a test tank and follows them from the fall through lying and
 * collecting to the payment. Stars are either added directly, with a chosen value, or made by the
 * tank from an "AddStar" message. Frames are run by hand, and the messages recorded in "sent" show
 * what a star announced and paid. Mouse input reaches a star only through the shared picked id,
 * which has to name it first.
 */
#include "TankDropFixture.h"

#include "aquarium/BaseTankItem.h"
#include "tank/XpStar.h"
#include "widgets/MessageVariables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A null message gives -1, so a message that was never sent fails the comparison instead of
// crashing the test.
int IntOf(const Message* message, const std::string& name)
{
    int value = -1;
    if (message)
        TryGetInt(message->getVariables(), name, value);
    return value;
}

class XpStars : public TankDropTest {
protected:
    // With the opening hint marked as seen, "AddStar" makes ordinary stars. The test of the
    // tutorial stars takes the mark back.
    void SetUp() override
    {
        TankDropTest::SetUp();
        gameInfo.TutorialSetShow("ThisIsStarBegining");
    }
    // The caller shares ownership, so the star can still be examined after the tank has let it go.
    std::shared_ptr<XpStar> Drop(int value, int tutorialIndex = 0)
    {
        auto star = std::make_shared<XpStar>(*tank, 512.0f, 384.0f, value, "xpStar", tutorialIndex, "");
        tank->AddItem(star);
        return star;
    }
    void RunUntilLying(XpStar& star)
    {
        // Relies on kFalling coming before kLying in the enum. The limit is 600 frames, or 10 s;
        // the ASSERT leaves only this helper, so the calling test runs on after a failure.
        for (int frame = 0; star.GetState() < TankCoin::kLying; ++frame) {
            ASSERT_LT(frame, 600) << "the star never lay down";
            tank->Update(1.0f / 60.0f);
        }
    }
    static void Collect(XpStar& star)
    {
        // The id decides who is hit, not the point, so (0, 0) will do. It is shared by all items
        // and must be reset, or later mouse input would still be aimed at this star.
        BaseTankItem::SetPickedId(star.GetPickId());
        star.MouseDown(IPoint(0, 0));
        BaseTankItem::SetPickedId(BaseTankItem::kNoPickedId);
    }
    // The tank owns these stars: the pointers are good only while it keeps them, so they must not
    // be used after Clear or after a paid star has left.
    std::vector<XpStar*> Stars() const
    {
        std::vector<XpStar*> stars;
        for (const auto& item : tank->GetItems())
            if (auto* star = dynamic_cast<XpStar*>(item.get()))
                stars.push_back(star);
        return stars;
    }
    std::vector<int> StarValues() const
    {
        std::vector<int> values;
        for (XpStar* star : Stars())
            values.push_back(star->GetValue());
        return values;
    }
};

TEST_F(XpStars, AStarWaitsHalfASecondAndCannotBeHoveredAwayEarlyInItsFall)
{
    auto star = Drop(10);
    const math::Vector3 start = star->GetPosition();
    // 0.45 s is still within the wait, and the state's clock has not started. Another 0.1 s leaves
    // the star about 0.05 s into its fall, inside the hover grace that the ASSERT confirms.
    RunFor(*tank, 0.45f);
    EXPECT_NEAR(star->GetPosition().Distance(start), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(star->GetStateTime(), 0.0f);
    RunFor(*tank, 0.1f);
    EXPECT_GT(star->GetPosition().Distance(start), 0.0f);
    ASSERT_EQ(star->GetState(), TankCoin::kFalling);
    ASSERT_LT(star->GetStateTime(), XpStar::kHoverGrace);

    // Without the picked id the hover would be ignored for that reason alone, and the check would
    // prove nothing about the grace time.
    BaseTankItem::SetPickedId(star->GetPickId());
    star->MouseOver(IPoint(0, 0));
    EXPECT_EQ(star->GetState(), TankCoin::kFalling) << "hovered too early in its fall";
    EXPECT_TRUE(star->MouseDown(IPoint(0, 0)));
    EXPECT_EQ(star->GetState(), TankCoin::kFlying) << "a click takes it";
    BaseTankItem::SetPickedId(BaseTankItem::kNoPickedId);
}

TEST_F(XpStars, AHeldStarOutlivesItsLifetimeAndPopsInPlaceFreeingItsCellAndNeighbours)
{
    auto star = Drop(15);
    const IPoint cell = star->GetFloorCell();
    ASSERT_GE(cell.x, 0);
    EXPECT_FLOAT_EQ(star->GetRestHeight(), 42.4f);
    // A star takes its own cell and one on each side. At the border of the grid the missing
    // neighbour is clamped to the star's own cell.
    const int left = std::max(cell.x - 1, 0), right = std::min(cell.x + 1, Tank::kGridColumns - 1);
    EXPECT_TRUE(tank->IsGridCellTaken(IPoint(left, cell.y)));
    EXPECT_TRUE(tank->IsGridCellTaken(IPoint(right, cell.y)));
    RunUntilLying(*star);
    RunFor(*tank, 16.0f);
    EXPECT_EQ(star->GetState(), TankCoin::kLying) << "held: the lifetime does not send it off";

    const math::Vector3 lying = star->GetPosition();
    sent.clear();
    Collect(*star);
    ASSERT_EQ(star->GetState(), TankCoin::kFlying);
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"StarExploded", "AddExperienceText"}));
    EXPECT_EQ(IntOf(LastSent("AddExperienceText"), "Exp"), 15);
    float largest = 0.0f;
    // The star is updated directly, so the tank does not move it as well. The 28 frames make about
    // 0.93 s, when the scale is back near 22 after its peak of 26.4; the extra 0.1 s carries it
    // past one second, and the arrival is looked for after that.
    for (int frame = 0; frame < 28; ++frame) {
        star->Update(1.0f / 30.0f);
        largest = std::max(largest, star->GetScale());
        EXPECT_NEAR(star->GetPosition().Distance(lying), 0.0f, 1e-3f);
    }
    EXPECT_NEAR(largest, 22.0f * 1.2f, 0.5f) << "it swells by a fifth";
    EXPECT_NEAR(star->GetScale(), 22.0f, 0.5f);
    star->Update(0.1f);
    const auto names = SentNames();
    const auto arrived = std::find(names.begin(), names.end(), "XpStarArrived");
    // Both iterators are checked before the next name is read: the payment must directly follow
    // the arrival.
    ASSERT_NE(arrived, names.end());
    ASSERT_NE(arrived + 1, names.end());
    EXPECT_EQ(*(arrived + 1), "AddExperience");
    EXPECT_EQ(LastSent("AddExperience")->getIntegerParam(), 15);
    ASSERT_NE(LastSent("FreeFieldGridPosition"), nullptr);
    EXPECT_EQ(IntOf(LastSent("FreeFieldGridPosition"), "radius"), 1);
    for (const IPoint& freed : {IPoint(left, cell.y), cell, IPoint(right, cell.y)})
        EXPECT_FALSE(tank->IsGridCellTaken(freed)) << CellText(freed);
    RunFor(*tank, 3.5f);
    EXPECT_TRUE(Stars().empty()) << "a paid star leaves the tank";
}

TEST_F(XpStars, TheFirstStarsAreTutorialStarsOnFixedSpotsAndTheThirdRecordsTheHint)
{
    gameInfo.TutorialSetShow("ThisIsStarBegining", false);
    tank->AcceptMessage(Message("AddStar", 30));
    EXPECT_TRUE(gameInfo.TutorialWasShow("ThisIsStarBegining"));
    EXPECT_TRUE(gameInfo.getLocalBool("FirstStars", false));
    const std::vector<XpStar*> stars = Stars();
    ASSERT_EQ(stars.size(), 3u);
    const math::Vector3 spots[] = {math::Vector3(243.9f, 42.0f, -625.0f), math::Vector3(512.0f, 42.0f, -1200.0f),
                                   math::Vector3(780.1f, 42.0f, -625.0f)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stars[i]->GetTutorialIndex(), i + 1);
        // Thrown straight at its spot; the frame steps carry it a little off.
        const math::Vector3 toSpot = spots[i] - stars[i]->GetPosition();
        const math::Vector3 speed = stars[i]->GetVelocity();
        // The cross product on the floor plane is zero when the speed points along the line to the
        // spot. Scaled by both lengths, the limit of 0.01 is the sine of the angle, about 0.6
        // degrees. A star thrown the opposite way would pass here but fail the check of where it
        // lies.
        EXPECT_NEAR(toSpot.x * speed.z - toSpot.z * speed.x, 0.0f,
                    1e-2f * std::hypot(toSpot.x, toSpot.z) * std::hypot(speed.x, speed.z))
            << i;
        RunUntilLying(*stars[i]);
        const math::Vector3 at = stars[i]->GetPosition();
        EXPECT_LT(std::hypot(at.x - spots[i].x, at.z - spots[i].z), 25.0f) << i;
    }
    // The count starts from zero, and the hint is checked before each collection: still absent at
    // 0, 1 and 2 stars, recorded by the third.
    gameInfo.setLocalInt("TutStarCount", 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(gameInfo.TutorialWasShow("ThisIsStar")) << i;
        Collect(*stars[i]);
    }
    EXPECT_EQ(gameInfo.getLocalInt("TutStarCount", 0), 3);
    EXPECT_TRUE(gameInfo.TutorialWasShow("ThisIsStar"));
}

TEST_F(XpStars, TurningTutorialStarsReachesOnlyThemAndAFinishedStarPaysNoMore)
{
    auto tutorial = Drop(5, 1);
    auto plain = Drop(7);
    tank->AcceptMessage(Message("TurnStar", "tutorial"));
    EXPECT_EQ(tutorial->GetState(), TankCoin::kFinished);
    EXPECT_EQ(plain->GetState(), TankCoin::kFalling);
    EXPECT_EQ(LastSent("AddExperience")->getIntegerParam(), 5);
    // Emptied so that a null LastSent below means no second payment, rather than finding the 5
    // already paid.
    sent.clear();
    tutorial->AcceptMessage(Message("ChangeStateDeleting"));
    EXPECT_EQ(LastSent("AddExperience"), nullptr) << "a finished star ignores it";
    plain->AcceptMessage(Message("ChangeStateDeleting"));
    EXPECT_EQ(LastSent("AddExperience")->getIntegerParam(), 7);
}

// The stars add up to the amount, but their number may differ from the count: 7 in 1 gives two
// stars, 20 in 10 gives four. In these cases every star before the last carries a multiple of five
// and the last takes the rest, as in 35, 35, 30.
TEST_F(XpStars, AddStarSplitsTheExperienceIntoStars)
{
    struct Case {
        int amount, count;
        std::vector<int> values;
    };
    for (const Case& c : {Case{100, 3, {35, 35, 30}}, Case{7, 1, {5, 2}}, Case{20, 10, {5, 5, 5, 5}}, Case{0, 2, {}}}) {
        tank->Clear();
        Message add("AddStar", c.amount);
        add.getVariables().setInt("count", c.count);
        tank->AcceptMessage(add);
        EXPECT_EQ(StarValues(), c.values) << c.amount << " in " << c.count;
    }
    tank->Clear();
    Message noCount("AddStar", 100);
    noCount.getVariables().setInt("count", 0);
    tank->AcceptMessage(noCount);
    // The number of stars is left open here: one to five will do, as long as none of the 100 is
    // lost.
    const std::vector<int> values = StarValues();
    EXPECT_FALSE(values.empty());
    EXPECT_LE(values.size(), 5u);
    int total = 0;
    for (int value : values)
        total += value;
    EXPECT_EQ(total, 100) << "a count of 0 is ignored";
}

TEST_F(XpStars, WaitingStarsEnterAtTheNextTankLoad)
{
    Message add("AddStar", 50);
    // A waiting star is held back, not dropped: the tank stays empty until "LoadTank" brings it
    // in.
    add.getVariables().setBool("wait", true);
    tank->AcceptMessage(add);
    EXPECT_TRUE(Stars().empty());
    tank->AcceptMessage(Message("LoadTank"));
    EXPECT_FALSE(Stars().empty());
}

}  // namespace
