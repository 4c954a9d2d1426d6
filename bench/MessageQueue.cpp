// One frame's traffic through the message queue: 10,000 messages put, the
// posted ones released at the end of the frame, and every ready message
// taken out as the screen does. "per_message" is the cost of one message
// from put to take.
#include "core/messages/MessageManagerImpl.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

const int kMessagesPerFrame = 10000;

// A button notification: name and event word, no variables.
Message Notification(bool posted)
{
    return Message(posted ? "post:OkButton" : "OkButton", "up");
}

// A popup request: name, data and three string variables.
Message PopupRequest(bool posted)
{
    Message message(posted ? "post:PopupGroupLayer" : "PopupGroupLayer", "Init");
    message.getVariables().setString("name", "CheckRelaxPopup");
    message.getVariables().setString("callingLayerName", "RifGameFieldLayer");
    message.getVariables().setString("callingWidgetName", "RifGameFieldWidget");
    return message;
}

// Runs frames of kMessagesPerFrame messages; every postedEvery-th message is
// posted (0: none).
void RunFrames(benchmark::State& state, Message (*make)(bool), int postedEvery)
{
    const Message plain = make(false);
    const Message posted = make(true);
    Core::MessageManagerImpl queue;
    Message taken;
    for (auto _ : state) {
        for (int i = 0; i < kMessagesPerFrame; ++i)
            queue.putMessage(postedEvery && i % postedEvery == 0 ? posted : plain);
        queue.ReleasePostedMessages();
        int delivered = 0;
        while (queue.TakeMessage(taken))
            ++delivered;
        benchmark::DoNotOptimize(delivered);
    }
    state.SetItemsProcessed(state.iterations() * kMessagesPerFrame);
    state.counters["per_message"] = benchmark::Counter(
        kMessagesPerFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PlainNotifications(benchmark::State& state) { RunFrames(state, Notification, 0); }
void PostedNotifications(benchmark::State& state) { RunFrames(state, Notification, 1); }
void PopupRequestsHalfPosted(benchmark::State& state) { RunFrames(state, PopupRequest, 2); }

BENCHMARK(PlainNotifications)->Unit(benchmark::kMicrosecond);
BENCHMARK(PostedNotifications)->Unit(benchmark::kMicrosecond);
BENCHMARK(PopupRequestsHalfPosted)->Unit(benchmark::kMicrosecond);

}  // namespace

QUILLAR_BENCHMARK_MAIN()
