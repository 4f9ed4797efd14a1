/*
 * Tests the pieces that subscriptions are built from. A disposable runs its teardown once however
 * many copies dispose it, and a bag disposes its contents when it is emptied or destroyed. A relay
 * hands its latest value to a new subscriber, a single delivers one event and ignores later
 * completions, and the main scheduler leaves its tasks to the event loop. Counters raised in
 * callbacks show how often each thing happened.
 */
#include "platform/runtime/reactive/behavior_relay.h"
#include "platform/runtime/reactive/disposable.h"
#include "platform/runtime/reactive/scheduler.h"
#include "platform/runtime/reactive/single.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

using namespace platform::reactive;

namespace {

TEST(Disposable, TearsDownOnceWhicheverCopyDisposesAndBagDisposesOnDestruction) {
    std::atomic<int> teardowns = 0;
    Disposable disposable([&] { ++teardowns; });
    {
        DisposeBag bag;
        bag.insert(disposable);
        std::vector<std::thread> threads;
        // Four threads dispose copies of one handle, and the bag disposes its own copy after the
        // joins, so five disposals must add up to one teardown.
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([copy = disposable] { copy.dispose(); });
        for (auto &thread : threads)
            thread.join();
    }
    EXPECT_EQ(teardowns, 1);

    std::atomic<int> bagged = 0;
    {
        DisposeBag bag;
        // The temporary handle is gone after this statement, and the count is still 0 below:
        // destroying a handle does not dispose it, only the bag's end does.
        bag.insert(Disposable([&] { ++bagged; }));
        bag.insert(Disposable());
        EXPECT_EQ(bagged, 0) << "letting go of a handle does not dispose";
    }
    EXPECT_EQ(bagged, 1);
}

TEST(Disposable, EmptiedBagDisposesNowAndHoldsNothingAfter) {
    int teardowns = 0;
    DisposeBag bag;
    bag.insert(Disposable([&] { ++teardowns; }));
    bag.dispose();
    EXPECT_EQ(teardowns, 1);
    // Adds 10 so that the total tells errors apart: 1 + 10 = 11 is right, 12 would mean the first
    // teardown ran again and 21 that the second ran twice.
    bag.insert(Disposable([&] { teardowns += 10; }));
    bag.dispose();
    bag.dispose();
    EXPECT_EQ(teardowns, 11);
}

TEST(BehaviorRelay, NewSubscriberGetsTheLatestValueThenEveryNewOne) {
    BehaviorRelay<int> relay(1);
    relay.accept(2);
    std::vector<int> first, second;
    // The observer is called during subscribe() with 2, the value at that moment; the initial 1
    // was already replaced.
    auto a = relay.subscribe([&](const int &value) { first.push_back(value); });
    relay.accept(3);
    auto b = relay.subscribe([&](const int &value) { second.push_back(value); });
    a.dispose();
    relay.accept(4);
    EXPECT_EQ(first, (std::vector<int>{2, 3}));
    EXPECT_EQ(second, (std::vector<int>{3, 4}));
    EXPECT_EQ(relay.value(), 4);
    b.dispose();
}

TEST(BehaviorRelay, DisposingReleasesTheObserverSoACycleThroughTheRelayBreaks) {
    struct Owner {
        BehaviorRelay<int> relay{0};
        Disposable subscription;
    };
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watched = owner;
    // The observer owns the owner, whose relay holds the observer. This cycle keeps the object
    // alive after the local pointer is reset.
    owner->subscription = owner->relay.subscribe([owner](const int &) {});
    owner.reset();
    ASSERT_FALSE(watched.expired());
    // The pointer from lock() lasts until the end of the statement, so the owner is not destroyed
    // while dispose() is still running on its member.
    watched.lock()->subscription.dispose();
    EXPECT_TRUE(watched.expired());
}

TEST(Single, DeliversExactlyOneEventAlsoWhenCompletedLaterOnAnotherThread) {
    std::vector<SingleEvent<int>> events;
    Single<int>::just(7).subscribe([&](SingleEvent<int> event) { events.push_back(event); });
    Single<int>::error(platform::Error::posix(EPERM)).subscribe([&](SingleEvent<int> event) {
        events.push_back(event);
    });
    ASSERT_EQ(events.size(), 2u);
    // Index 0 of an event holds the value and index 1 the error.
    EXPECT_EQ(std::get<0>(events[0]), 7);
    EXPECT_EQ(std::get<1>(events[1]).code(), EPERM);

    std::atomic<int> deliveries = 0;
    std::atomic<int> value = 0;
    std::thread completer;
    Single<int>::create([&](SingleObserver<int> observer) {
        // The observer is captured by copy because the create callback may return before the
        // thread completes the single.
        completer = std::thread([observer] {
            observer.success(1);
            observer.success(2);
            observer.failure(platform::Error::posix(EIO));
        });
    }).subscribe([&](SingleEvent<int> event) {
        ++deliveries;
        value = std::get<0>(event);
    });
    // Joining first means all three completions have been tried before the count is read. It also
    // relies on the create callback having run inside subscribe(), or there would be no thread to
    // join.
    completer.join();
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(value, 1);
}

TEST(MainScheduler, RunsTasksLaterOnTheMainThread) {
    std::atomic<bool> ran = false;
    std::atomic<bool> onMain = false;
    // The thread is joined before any event is processed, so schedule() must return without
    // waiting for its task.
    std::thread([&] {
        MainScheduler::instance()->schedule([&] {
            onMain = platform::dispatch::isMainThread();
            ran = true;
        });
    }).join();
    bool inline_ = true;
    MainScheduler::instance()->schedule([&] { inline_ = false; });
    EXPECT_TRUE(inline_) << "never inline, also on the main thread";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.load() && !inline_; }, 5000));
    EXPECT_TRUE(onMain);
}

} // namespace
