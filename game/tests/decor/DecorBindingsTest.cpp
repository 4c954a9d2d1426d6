// The fish points as the fish scripts see them.
#include "DecorFixture.h"

#include "decor/DecorBindings.h"

#include "core/script/LuaBinding.h"

#include <gtest/gtest.h>

namespace {

TEST_F(DecorTest, ScriptsReadAndCopyAFishPoint)
{
    XmlTestDocument document(kSampleDecoration);
    StandingBeauty shell(document.Root(), "beauty", "Shell", "");
    Script::Module module(L);
    RegisterDecorBindings(module);
    module.Global("point", &shell.GetFishPoints()[0]);
    ASSERT_EQ(Run("copy = FishPointDescription(point)\n"
                  "p = copy:GetPos(); d = copy:GetDirection(); l = point:GetLookTo()\n"
                  "text = p.x .. ' ' .. p.y .. ' ' .. p.z .. ' ' .. d.z .. ' ' .. l.x .. ' ' .. copy:GetEventName()"),
              "");
    EXPECT_EQ(String("text"), "20 6 5 1 3 Feeding");
}

}  // namespace
