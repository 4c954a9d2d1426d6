// The fish points as the fish scripts see them.
#include "MoverFixture.h"

#include "aquarium/AquariumBindings.h"
#include "decor/DecorBindings.h"

#include "core/script/LuaBinding.h"

#include <gtest/gtest.h>

namespace {

// The copy is made in the script by the constructor and must give the same values as the point it
// was taken from.
TEST_F(DecorTest, ScriptsReadAndCopyAFishPoint)
{
    XmlTestDocument document(kSampleDecoration);
    StandingBeauty shell(document.Root(), "beauty", "Shell", "");
    Script::Module module(L);
    RegisterAquariumBindings(module);
    RegisterDecorBindings(module);
    module.Global("point", &shell.GetFishPoints()[0]);
    ASSERT_EQ(Run("copy = FishPointDescription(point)\n"
                  "p = copy:GetPos(); d = copy:GetDirection(); l = point:GetLookTo()\n"
                  "text = p.x .. ' ' .. p.y .. ' ' .. p.z .. ' ' .. d.z .. ' ' .. l.x .. ' ' .. copy:GetEventName()"),
              "");
    // The position is the decoration's own and not the file's: x 60 and y 10 arrive as 20 and 6,
    // while z stays 5. Direction and look-to point pass unchanged.
    EXPECT_EQ(String("text"), "20 6 5 1 3 Feeding");
}

}  // namespace

namespace {

TEST_F(MoverTest, ScriptsReachAMovableDecorationThroughATankItem)
{
    auto shell = Make(math::Vector3(512.0f, 40.0f, -600.0f));
    Script::Module module(L);
    RegisterAquariumBindings(module);
    RegisterDecorBindings(module);
    // The script gets the base pointer, so the calls below must work through the tank item's
    // interface without knowing the decoration.
    BaseTankItem* item = shell.get();
    module.Global("item", item);
    ASSERT_EQ(Run("n = item:GetFishPointDescriptionsSize(); id = item:GetUniqueId(); name = item:GetId()\n"
                  "item:WaitForFish(); waiting = item:WaitingForFish(); item:StopWaitingForFish()\n"
                  "normal = item:InStateNormal(); bad = item:IsAllocationBad()\n"
                  "event = item:GetFishPointDescription(0):GetEventName()\n"
                  "outside = item:GetFishPointDescription(5):GetEventName()"),
              "");
    EXPECT_EQ(Number("n"), 2.0);
    EXPECT_EQ(Number("id"), double(shell->GetUniqueId()));
    EXPECT_EQ(String("name"), "Shell");
    EXPECT_EQ(String("waiting"), "true");
    // The script's last call reached the C++ object itself and not a copy.
    EXPECT_FALSE(shell->WaitingForFish());
    EXPECT_EQ(String("normal"), "true");
    EXPECT_EQ(String("bad"), "true");
    EXPECT_EQ(String("event"), "Feeding");
    // Index 5 lies past the two points, and the script gets a default description without an
    // error.
    EXPECT_EQ(String("outside"), "");
    // The script state outlives this test's mover, so its global is dropped before the mover is
    // destroyed.
    Run("item = nil");
}

}  // namespace
