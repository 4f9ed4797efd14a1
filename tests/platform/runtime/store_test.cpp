/*
 * Drives a Store whose state is a journal of applied labels, to pin down its ordering and
 * threading. Events are applied one at a time in firing order, and subscribers hear of each before
 * the next is applied. Commands run off the main thread with the current state and may fire events
 * back. Where work ends on another thread, the tests wait with a future or with qWaitFor, which
 * keeps the Qt event loop running.
 */
#include "platform/runtime/store.h"

#include "platform/error.h"
#include "platform/runtime/dispatch.h"
#include "support/log_capture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using platform::Store;
using platform::StoreCommand;
using platform::StoreEvent;

namespace {

struct Labelled final : StoreEvent {
    explicit Labelled(std::string l) : label(std::move(l)) {}
    std::string label;
};
struct Unknown final : StoreEvent {};

// Records the labels it has applied and fails the test when two applies overlap.
struct Journal {
    std::vector<std::string> labels;
    // Atomics cannot be copied, so shared pointers keep the journal copyable. Copies share both
    // values, which lets a copy taken from state() still tell of an overlap seen earlier.
    std::shared_ptr<std::atomic<int>> applying = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> overlapped = std::make_shared<std::atomic<bool>>(false);

    void apply(const StoreEvent &event) {
        // fetch_add returns the count before the addition, so anything but 0 means another apply
        // has not yet finished.
        if (applying->fetch_add(1) != 0)
            *overlapped = true;
        // An Unknown event fails the cast and leaves the labels as they are.
        if (const auto *labelled = dynamic_cast<const Labelled *>(&event))
            labels.push_back(labelled->label);
        // Gives other threads a chance to run while the count is still raised, so that a missing
        // lock is more likely to show.
        std::this_thread::yield();
        applying->fetch_sub(1);
    }
};

using JournalStore = Store<Journal>;

struct Seen {
    std::vector<std::string> labels;
    std::thread::id thread;
    bool container = false;
};

// Reports the state and thread it ran with, then fires an event back.
struct Probe final : StoreCommand<Journal> {
    explicit Probe(std::shared_ptr<std::promise<Seen>> r) : report(std::move(r)) {}
    void run(const Journal &state, const std::shared_ptr<JournalStore> &container) const override {
        // Fired before state.labels is read, while the test expects only "a" and "b" in the
        // report, so the state handed to a command must not change under it.
        container->fire(Labelled("from command"));
        // A promise takes a single value, so a Probe can complete only one run.
        report->set_value({state.labels, std::this_thread::get_id(), container != nullptr});
    }
    std::shared_ptr<std::promise<Seen>> report;
};

struct Failing final : StoreCommand<Journal> {
    void run(const Journal &, const std::shared_ptr<JournalStore> &) const override {
        // The exception leaves run() on purpose. The test looks for the message of this error
        // number in the log.
        throw platform::Error::posix(EIO);
    }
};

TEST(Store, AppliesEventsInFiringOrderAndNotifiesAfterEach) {
    auto store = std::make_shared<JournalStore>(Journal());
    std::vector<std::vector<std::string>> notified;
    auto subscription =
        store->subscribe([&](const Journal &state) { notified.push_back(state.labels); });

    store->fire(Labelled("a"));
    store->fire(Unknown());
    store->fire(std::make_shared<const Labelled>("b"));
    // The middle entry comes from Unknown, which notifies with unchanged labels. The comparison
    // follows at once, so fire() on an idle store has to apply and notify before it returns.
    const std::vector<std::vector<std::string>> expected{{"a"}, {"a"}, {"a", "b"}};
    EXPECT_EQ(notified, expected) << "every event notifies, one it ignores included";

    subscription.dispose();
    store->fire(Labelled("c"));
    EXPECT_EQ(notified, expected) << "a disposed subscriber is not called";
    EXPECT_EQ(store->state().labels, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Store, EventFiredWhileApplyingWaitsForTheCurrentOne) {
    auto store = std::make_shared<JournalStore>(Journal());
    std::vector<std::vector<std::string>> notified;
    // The size check makes the subscriber fire only for "outer"; without it, each nested event
    // would fire another one without end.
    auto subscription = store->subscribe([&](const Journal &state) {
        notified.push_back(state.labels);
        if (state.labels.size() == 1)
            store->fire(Labelled("nested"));
    });
    auto late = store->subscribe([&](const Journal &state) { notified.push_back(state.labels); });

    store->fire(Labelled("outer"));
    // Both subscribers hear of "outer" before "nested" is applied.
    const std::vector<std::vector<std::string>> expected{
        {"outer"}, {"outer"}, {"outer", "nested"}, {"outer", "nested"}};
    EXPECT_EQ(notified, expected);
    subscription.dispose();
    late.dispose();
}

TEST(Store, EventsFromManyThreadsAreAppliedOneAtATimeInEachThreadsOrder) {
    auto store = std::make_shared<JournalStore>(Journal());
    // Atomic because the subscriber may run on any of the firing threads.
    std::atomic<int> notifications = 0;
    auto subscription = store->subscribe([&](const Journal &) { ++notifications; });
    constexpr int threads = 4;
    constexpr int perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                store->fire(Labelled(std::to_string(t) + ":" + std::to_string(i)));
        });
    for (auto &worker : workers)
        worker.join();

    // Nothing is waited for after the joins, so all 800 events must be applied by the time the
    // last fire() has returned.
    const Journal state = store->state();
    EXPECT_FALSE(*state.overlapped);
    EXPECT_EQ(notifications, threads * perThread);
    ASSERT_EQ(state.labels.size(), static_cast<std::size_t>(threads * perThread));
    // Threads may interleave freely, but each one's numbers must count up from 0: "2:0", "0:0",
    // "2:1" passes, while "2:1" ahead of "2:0" fails.
    std::vector<int> next(threads, 0);
    for (const auto &label : state.labels) {
        const int t = std::stoi(label.substr(0, label.find(':')));
        ASSERT_EQ(label, std::to_string(t) + ":" + std::to_string(next[t]));
        ++next[t];
    }
    subscription.dispose();
}

TEST(Store, TheMainThreadNeverAppliesAnEventFiredOnAnotherThread) {
    auto store = std::make_shared<JournalStore>(Journal());
    // Guards `applied`, which the subscriber fills on more than one thread while the main thread
    // polls its size.
    std::mutex mutex;
    std::vector<std::pair<std::string, bool>> applied; // each label, and whether on main
    auto subscription = store->subscribe([&](const Journal &state) {
        {
            // Held only for this block, since the events fired further down call the subscriber
            // again and it locks the same mutex.
            std::lock_guard lock(mutex);
            applied.emplace_back(state.labels.back(), platform::dispatch::isMainThread());
        }
        // Only the first event fires more, which keeps the total at three.
        if (state.labels.back() != "main")
            return;
        // A slow subscriber: another thread fires while the main thread still applies,
        // and so does the main thread itself.
        std::thread([&] { store->fire(Labelled("background")); }).join();
        store->fire(Labelled("main, later"));
    });

    store->fire(Labelled("main"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(mutex);
            return applied.size() == 3;
        },
        5000));
    // "main, later" is fired on the main thread but stands behind "background" in the queue.
    // Applying it on the main thread would mean overtaking that event or applying it there too, so
    // it is applied off the main thread as well.
    const std::vector<std::pair<std::string, bool>> expected{
        {"main", true}, {"background", false}, {"main, later", false}};
    EXPECT_EQ(applied, expected) << "in firing order, the background event off the main thread";
    EXPECT_FALSE(*store->state().overlapped);
    subscription.dispose();
}

TEST(Store, CommandRunsOffMainWithTheCurrentStateAndTheContainer) {
    auto store = std::make_shared<JournalStore>(Journal());
    store->fire(Labelled("a"));
    store->fire(Labelled("b"));
    auto report = std::make_shared<std::promise<Seen>>();
    auto seen = report->get_future();
    store->fire(Probe(report));

    // Blocks the main thread without running its event loop, so the command must get by without
    // either.
    ASSERT_EQ(seen.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const Seen result = seen.get();
    EXPECT_EQ(result.labels, (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(result.thread, std::this_thread::get_id());
    EXPECT_TRUE(result.container);
    // A ready future does not prove that the event fired by the command has been applied, so the
    // third label is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->state().labels.size() == 3; }, 5000));
    EXPECT_EQ(store->state().labels.back(), "from command");
}

TEST(Store, FailingCommandIsLoggedAndTheContainerGoesOn) {
    // Set up before the command is fired, so that its message cannot come before the capture.
    LogCapture log;
    auto store = std::make_shared<JournalStore>(Journal());
    store->fire(Failing());
    // The command fails on another thread, so its error reaches the log and not the caller of
    // fire(), and the test has to wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(std::strerror(EIO)); }, 5000));
    store->fire(Labelled("after"));
    EXPECT_EQ(store->state().labels, std::vector<std::string>{"after"});
}

} // namespace
