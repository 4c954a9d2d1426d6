/*
 * Tests a message queue in which a publisher starting with post: holds its message back until a
 * later frame, while other messages are ready at once. Each test puts messages, drains the ready
 * ones and ends frames in turn, then compares the publishers in delivery order. A release strips
 * one prefix, so a message needs as many EndFrame calls as it has prefixes. The last test puts
 * from several threads while the main thread drains.
 */
#include "core/messages/MessageManagerImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives a queue through frames as the main loop and the screen do: the
// screen drains the ready messages during the frame, and the posted ones are
// released at its end.
class MessageManagerImplTest : public ::testing::Test {
protected:
    // Delivers every ready message (also those put while delivering) and
    // returns their publishers in delivery order.
    std::vector<std::string> Drain(const std::function<void(const Message&)>& receiver = nullptr)
    {
        std::vector<std::string> delivered;
        Message message;
        // The queue is asked again after each receiver call, so an answer put by the receiver is
        // still taken in this loop. A receiver that answers every message with a new one would
        // keep the loop from ending.
        while (queue.TakeMessage(message)) {
            delivered.push_back(message.getPublisher());
            if (receiver)
                receiver(message);
        }
        return delivered;
    }

    void EndFrame() { queue.ReleasePostedMessages(); }

    using Names = std::vector<std::string>;
    Core::MessageManagerImpl queue;
};

TEST_F(MessageManagerImplTest, PostedMessageWaitsOneFramePerPrefix)
{
    queue.putMessage(Message("post:A"));
    // The first release turns this into post:B, which is still held, and the second into B.
    queue.putMessage(Message("post:post:B"));
    EXPECT_EQ(Drain(), Names{});
    EndFrame();
    EXPECT_EQ(Drain(), Names{"A"});
    EndFrame();
    EXPECT_EQ(Drain(), Names{"B"});
    EndFrame();
    EXPECT_FALSE(queue.HasReadyMessages());
}

TEST_F(MessageManagerImplTest, MessagesPostedInOneFrameArriveNewestFirstAfterThePlainOnes)
{
    queue.putMessage(Message("Early"));
    queue.putMessage(Message("post:A"));
    queue.putMessage(Message("post:B"));
    queue.putMessage(Message("Late"));
    EndFrame();
    // Late was put after both posted messages but overtakes them, as it was ready at once. The
    // release then appends B before A. The extra parentheses keep the macro from splitting the
    // braces at their commas.
    EXPECT_EQ(Drain(), (Names{"Early", "Late", "B", "A"}));
}

TEST_F(MessageManagerImplTest, MessagesStillWaitingKeepTheirOrder)
{
    queue.putMessage(Message("post:post:A"));
    queue.putMessage(Message("post:C"));
    queue.putMessage(Message("post:post:B"));
    EndFrame();
    EXPECT_EQ(Drain(), Names{"C"});
    queue.putMessage(Message("post:D"));
    EndFrame();
    // The first release readies C and leaves A and B waiting with one prefix each, in the order
    // they were put. D joins behind them, and the second release hands out the newest first: D, B,
    // A. If the first release had reversed the waiting ones too, the result would be D, A, B.
    EXPECT_EQ(Drain(), (Names{"D", "B", "A"}));
}

TEST_F(MessageManagerImplTest, OnlyAnExactLowerCasePrefixDefers)
{
    for (const char* name : {"Post:A", "POST:A", "post", "pos", "", "post;A"})
        queue.putMessage(Message(name));
    // The prefix with nothing after it is deferred as well, and its release leaves an empty
    // publisher.
    queue.putMessage(Message("post:"));
    EXPECT_EQ(Drain(), (Names{"Post:A", "POST:A", "post", "pos", "", "post;A"}));
    EndFrame();
    // One delivery with an empty publisher, which is not the same as an empty list.
    EXPECT_EQ(Drain(), Names{""});
}

TEST_F(MessageManagerImplTest, AMessagePutDuringTheDrainIsDeliveredInTheSameDrain)
{
    queue.putMessage(Message("First"));
    const Names delivered = Drain([this](const Message& message) {
        if (message.is("First"))
            queue.putMessage(Message("Answer"));
    });
    EXPECT_EQ(delivered, (Names{"First", "Answer"}));
}

TEST_F(MessageManagerImplTest, ClearAllDropsWaitingAndPostedMessages)
{
    queue.putMessage(Message("Waiting"));
    queue.putMessage(Message("post:Posted"));
    queue.ClearAll();
    EXPECT_FALSE(queue.HasReadyMessages());
    // Ending the frame shows that the posted message is gone and not merely still held back.
    EndFrame();
    EXPECT_EQ(Drain(), Names{});
}

TEST_F(MessageManagerImplTest, StoresACopyWithAllItsFields)
{
    Message message("post:Init", "Popup", 3);
    message.setTargetLayer("PopupLayer");
    message.getVariables().setString("name", "Options");
    queue.putMessage(message);
    // The change after the put must not show in the taken message, or the queue would share the
    // variables with the sender.
    message.getVariables().setString("name", "Changed");
    EndFrame();

    Message taken;
    ASSERT_TRUE(queue.TakeMessage(taken));
    EXPECT_EQ(taken.getTargetLayer(), "PopupLayer");
    // The text form leaves out the target layer, so that field has its own check above.
    EXPECT_EQ(taken.ToString(), "Message(\"Init\", \"Popup\", 3, VariableSet(name = Options, ))");
    EXPECT_FALSE(queue.TakeMessage(taken));
    EXPECT_EQ(taken.getPublisher(), "Init");  // untouched when nothing was ready
}

TEST_F(MessageManagerImplTest, ThreadsMayPutWhileTheMainThreadDrains)
{
    const int kThreads = 4;
    const int kEach = 2000;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while earlier threads run. kEach
        // needs no capture, being a compile-time constant. Odd values of i give posted messages,
        // so half of each thread's messages take the deferred way.
        threads.emplace_back([this, t, &finished] {
            for (int i = 0; i < kEach; ++i)
                queue.putMessage(Message(i % 2 ? "post:Tick" : "Tick", t));
            // Raised after the thread's last put, so once the count reaches kThreads every message
            // is in the queue.
            ++finished;
        });
    }
    std::size_t delivered = 0;
    while (finished < kThreads) {
        delivered += Drain().size();
        EndFrame();
    }
    for (std::thread& thread : threads)
        thread.join();
    // Messages may have been put after the last drain or release in the loop, so one drain takes
    // the ready rest, and a release with a second drain takes the posted rest. The total must be 4
    // * 2000 = 8000, with none lost or doubled.
    delivered += Drain().size();
    EndFrame();
    delivered += Drain().size();
    EXPECT_EQ(delivered, std::size_t(kThreads * kEach));
}

}  // namespace
