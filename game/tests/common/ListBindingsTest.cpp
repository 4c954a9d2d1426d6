/*
 * Registers two kinds of list with Lua, one of plain pointers and one of shared pointers, and
 * drives them from short scripts. The fixture binds the element class and both list classes and
 * publishes a native list of two elements as a global. Each test runs script text, where an empty
 * result means success and other text is the error. Values come back through script globals or are
 * read from the native members that the script changed.
 */
#include "common/ListBindings.h"

#include "fixtures/LuaFixture.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct Pebble {
    int weight = 0;
};

using Pebbles = std::vector<Pebble*>;
using SharedPebbles = std::vector<std::shared_ptr<Pebble>>;

class ReferenceList : public EngineLuaTest {
protected:
    void SetUp() override
    {
        EngineLuaTest::SetUp();
        Script::Module module(L);
        module.Class<Pebble>("Pebble").Constructor<>().Property("weight", &Pebble::weight);
        // An extra method can be chained onto the list binding. It takes the native list type
        // itself, so a call from Lua sees the same elements as C++.
        BindReferenceList<Pebbles>(module, "Pebbles").Method("heaviest", [](const Pebbles& list) {
            // Starting from 0 makes an empty list answer 0.
            int heaviest = 0;
            for (const Pebble* pebble : list)
                heaviest = std::max(heaviest, pebble->weight);
            return heaviest;
        });
        BindReferenceList<SharedPebbles>(module, "SharedPebbles");
        // The address is passed, so scripts work on this very member.
        module.Global("beach", &beach);
    }

    Pebble first{3}, second{8};
    Pebbles beach{&first, &second};
};

TEST_F(ReferenceList, AListMadeByAScriptStartsEmptyAndTakesReferences)
{
    // The script's list holds a reference to beach's second element, so setting weight 9 through
    // it raises beach:heaviest() from 8 to 9. Clearing that list leaves beach with its two
    // entries.
    ASSERT_EQ(Run("list = Pebbles()\n"
                  "size, empty = list:size(), list:empty()\n"
                  "list:push_back(beach:at(1))\n"
                  "same = list:at(0) == beach:at(1)\n"
                  "after, emptyAfter = list:size(), list:empty()\n"
                  "list:at(0).weight = 9\n"
                  "heaviest = beach:heaviest()\n"
                  "list:clear()\n"
                  "cleared = list:size()\n"
                  "list = nil"),
              "");
    EXPECT_EQ(Number("size"), 0);
    EXPECT_EQ(String("empty"), "true");
    EXPECT_EQ(String("same"), "true");
    EXPECT_EQ(Number("after"), 1);
    EXPECT_EQ(String("emptyAfter"), "false");
    EXPECT_EQ(second.weight, 9) << "the element is a reference to the native object";
    EXPECT_EQ(Number("heaviest"), 9);
    EXPECT_EQ(Number("cleared"), 0);
    EXPECT_EQ(beach.size(), 2u);
}

TEST_F(ReferenceList, IndexesOutsideTheListAndNilElementsAreScriptErrors)
{
    // 2 is the first index past a list of two. 1e12 and -1e12 don't fit a 32-bit int, and must
    // still be reported as outside the list.
    for (const char* index : {"2", "-1", "1e12", "-1e12"}) {
        std::string error = Run(std::string("beach:at(") + index + ")");
        EXPECT_NE(error.find("Pebbles:at("), std::string::npos) << index << ": " << error;
        EXPECT_NE(error.find("outside the list of 2"), std::string::npos) << index << ": " << error;
    }
    EXPECT_NE(Run("beach:push_back(nil)").find("Pebbles:push_back(nil)"), std::string::npos);
    EXPECT_NE(Run("beach:push_back(3)"), "");
    // Lua itself would turn the string '0' into a number, but the binding refuses it as an index.
    EXPECT_NE(Run("beach:at('0')"), "");
    EXPECT_EQ(beach.size(), 2u);
    // After the failed calls the script state still works, and the element keeps its weight of 8.
    EXPECT_EQ(Run("ok = beach:at(1).weight"), "");
    EXPECT_EQ(Number("ok"), 8);
}

TEST_F(ReferenceList, ListsOfSharedObjectsShareThemWithTheScript)
{
    // The weight is copied to a global before the list is dropped, so it can be read after the
    // collection.
    ASSERT_EQ(Run("list = SharedPebbles()\n"
                  "list:push_back(Pebble())\n"
                  "list:at(0).weight = 4\n"
                  "weight = list:at(0).weight\n"
                  "list = nil\n"
                  "collectgarbage()"),
              "");
    EXPECT_EQ(Number("weight"), 4);
    EXPECT_NE(Run("SharedPebbles():at(0)").find("SharedPebbles:at(0)"), std::string::npos);
}

}  // namespace
