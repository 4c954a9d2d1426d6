/*
 * Tests the Message value type: the fields each constructor fills, exact comparison, the text form
 * and the independence of copies. The tests work on local objects only, so they share no state and
 * do not depend on their order.
 */
#include "core/messages/Message.h"

#include <gtest/gtest.h>

namespace {

TEST(Message, ConstructorsFillTheirFieldsAndLeaveTheRestEmpty)
{
    struct Case {
        Message message;
        const char* publisher;
        const char* data;
        int param;
    };
    // The type of the second argument picks the field: "OK" becomes the data, while 2 becomes the
    // integer parameter and leaves the data empty.
    const Case cases[] = {
        {Message(), "", "", 0},
        {Message(7), "", "", 7},
        {Message("Close"), "Close", "", 0},
        {Message("Close", "OK"), "Close", "OK", 0},
        {Message("Drop", 2), "Drop", "", 2},
        {Message("Drop", "cell", -3), "Drop", "cell", -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.message.getPublisher(), c.publisher);
        EXPECT_EQ(c.message.getData(), c.data);
        EXPECT_EQ(c.message.getIntegerParam(), c.param);
        EXPECT_EQ(c.message.getTargetLayer(), "");
        EXPECT_TRUE(c.message.getVariables().empty());
    }
}

TEST(Message, IsComparesPublisherAndDataExactly)
{
    const Message message("Close", "OK");
    EXPECT_TRUE(message.is("Close"));
    EXPECT_FALSE(message.is("close"));
    EXPECT_TRUE(message.is("Close", "OK"));
    EXPECT_FALSE(message.is("Close", "ok"));
    // An empty data argument is compared like any other and is no wildcard; the form with one
    // argument is the one that ignores the data.
    EXPECT_FALSE(message.is("Close", ""));
}

TEST(Message, TextFormMatchesItsExamples)
{
    Message drop("Drop", 2);
    drop.getVariables().setInt("x", 5);
    Message layered("Close", "OK");
    layered.setTargetLayer("MenuLayer");
    Message quoted("Say", "a \"b\"", -1);

    EXPECT_EQ(Message("Close", "OK").ToString(), "Message(\"Close\", \"OK\", 0)");
    // Variables appear only when there are some, and each is followed by a comma and a space, even
    // the last.
    EXPECT_EQ(drop.ToString(), "Message(\"Drop\", \"\", 2, VariableSet(x = 5, ))");
    // The target layer is not part of the text, so two messages that differ only there look alike
    // in it.
    EXPECT_EQ(layered.ToString(), "Message(\"Close\", \"OK\", 0)");
    // Quotes inside the data are written as they are, without a backslash.
    EXPECT_EQ(quoted.ToString(), "Message(\"Say\", \"a \"b\"\", -1)");
}

TEST(Message, CopiesShareNothing)
{
    Message original("Init", "Popup", 1);
    original.getVariables().setString("name", "Options");
    Message copy = original;
    copy.getVariables().setString("name", "Trophies");
    copy.setTargetLayer("Other");

    // Only the copy was changed, so a variable set shared by both would show Trophies here.
    EXPECT_EQ(original.getVariables().getString("name"), "Options");
    EXPECT_EQ(original.getTargetLayer(), "");
    EXPECT_EQ(copy.ToString(), "Message(\"Init\", \"Popup\", 1, VariableSet(name = Trophies, ))");
}

}  // namespace
