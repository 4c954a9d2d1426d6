/*
 * Checks how messages reach Lua functions, both through handler objects built from XML elements
 * and through a direct call by function name. The main fixture binds Message and defines a script
 * function that appends each message to the global table received, so a test can read the
 * deliveries back as one string. A failed call is observed as text in the log. A second fixture
 * leaves Message unbound, so that passing the argument itself fails.
 */
#include "fixtures/LuaFixture.h"

#include "core/messages/Message.h"
#include "core/messages/MessageHandlers.h"
#include "core/script/LuaBinding.h"

#include <memory>
#include <string>

namespace {

class LuaMessageHandlersTest : public LuaTest {
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        Script::Module(L)
            .Class<Message>("Message")
            .Method("getPublisher", &Message::getPublisher)
            .Method("getData", &Message::getData)
            .Method("setTargetLayer", &Message::setTargetLayer);
        // The error call stands on the third line of this chunk, which is why a test expects the
        // position test:3. It runs before the append, so a message with the data 'bad' leaves
        // received unchanged.
        ASSERT_EQ(Run("received = {}\n"
                      "function OnMessage(m)\n"
                      "  if m:getData() == 'bad' then error('cannot take ' .. m:getPublisher()) end\n"
                      "  received[#received + 1] = m:getPublisher() .. ':' .. m:getData()\n"
                      "  m:setTargetLayer('changed')\n"
                      "end"),
                  "");
    }

    std::shared_ptr<MessageFunc> FromXml(const char* xml)
    {
        Xml::TiXmlDocument document;
        document.Parse(xml);
        // The document is destroyed on return, so the handler must keep its own copy of whatever
        // it needs from the element.
        return CreateMessageHandler(*document.RootElement());
    }

    std::string Received()
    {
        // A non-fatal check, because gtest's ASSERT macros need a function that returns void.
        EXPECT_EQ(Run("text = table.concat(received, ' ')"), "");
        return String("text");
    }

    std::size_t Count(const std::string& text)
    {
        std::string log = Logged();
        std::size_t count = 0;
        // The search resumes one character after each hit, so overlapping hits would count as
        // well.
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
};

TEST_F(LuaMessageHandlersTest, AScriptElementPassesEachMessageToItsFunctionInOrder)
{
    auto handler = FromXml("<Script>OnMessage</Script>");
    ASSERT_TRUE(handler);
    Message first("Open", "menu");
    handler->Handle(first);
    handler->Handle(Message("Close", "OK", 0));
    EXPECT_EQ(Received(), "Open:menu Close:OK");
    EXPECT_EQ(first.getTargetLayer(), "") << "the function gets a copy";
}

TEST_F(LuaMessageHandlersTest, AHandlerElementDropsTheMessages)
{
    auto handler = FromXml("<Handler>OnMessage</Handler>");
    ASSERT_TRUE(handler);
    // Handler gives an object of another type than LuaHandlerFunc, while an unknown element such
    // as Text gives null.
    EXPECT_FALSE(dynamic_cast<LuaHandlerFunc*>(handler.get()));
    handler->Handle(Message("Open", "menu"));
    EXPECT_EQ(Received(), "");
    EXPECT_FALSE(FromXml("<Text>OnMessage</Text>"));
}

TEST_F(LuaMessageHandlersTest, AnErrorIsReportedOncePerMessageAndLaterMessagesArrive)
{
    LuaHandlerFunc handler("OnMessage");
    handler.Handle(Message("Drop", "bad"));
    handler.Handle(Message("Drop", "bad"));
    handler.Handle(Message("Open", "menu"));
    // The leading > and the trailing < tie the pattern to the whole text of an entry, so an entry
    // with more text after the message would not count.
    EXPECT_EQ(Count(">LUA: Error in call OnMessage: test:3: cannot take Drop<"), 2u);
    EXPECT_EQ(Received(), "Open:menu");
}

TEST_F(LuaMessageHandlersTest, AFunctionNameThatNamesNothingIsReportedForEveryMessage)
{
    LuaHandlerFunc handler("NoSuchFunction");
    handler.Handle(Message("Open"));
    handler.Handle(Message("Open"));
    EXPECT_EQ(Count(">LUA: Error in call NoSuchFunction: attempt to call global 'NoSuchFunction' (a nil value)<"), 2u);
}

TEST_F(LuaMessageHandlersTest, ScriptRouteCallsTheNamedFunction)
{
    CallLuaFunctionWithMessage("OnMessage", Message("lua:OnMessage", "direct"));
    // The message arrives unchanged: the publisher keeps its lua: prefix, and the last colon is
    // the one the script puts before the data.
    EXPECT_EQ(Received(), "lua:OnMessage:direct");
}

// A state whose binding lacks the Message class.
using LuaUnboundMessageTest = LuaTest;

TEST_F(LuaUnboundMessageTest, AMessageThatCannotBePassedIsReported)
{
    ASSERT_EQ(Run("function OnMessage() called = true end"), "");
    CallLuaFunctionWithMessage("OnMessage", Message("Open"));
    // String gives "nil" for a global that was never set, so the function body did not run.
    EXPECT_EQ(String("called"), "nil");
    EXPECT_NE(Logged().find(">LUA: Error in call OnMessage: "), std::string::npos);
}

}  // namespace
