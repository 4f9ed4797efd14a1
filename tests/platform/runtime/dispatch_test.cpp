/*
 * Checks on which thread and in which order work runs when it is handed to the main thread, a
 * serial queue or the background. The test bodies run on the main thread, so tasks queued for it
 * run only while qWaitFor() processes events. Completion is polled through flags, which are atomic
 * where another thread sets them.
 */
#include "platform/runtime/dispatch.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace platform::dispatch;

TEST(Dispatch, OnMainNeverRunsInlineAndRunsOnTheMainThread) {
    bool ran = false;
    bool onMainThread = false;
    onMain([&] {
        ran = true;
        onMainThread = isMainThread();
    });
    EXPECT_FALSE(ran);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }));
    EXPECT_TRUE(onMainThread);
}

TEST(Dispatch, SyncOnMainWaitsFromAWorkerAndRunsInlineOnMain) {
    bool ranInline = false;
    syncOnMain([&] { ranInline = true; });
    EXPECT_TRUE(ranInline);

    std::atomic<bool> done = false;
    bool ranOnMain = false;
    std::thread worker([&] {
        syncOnMain([&] { ranOnMain = isMainThread(); });
        // The task has run by the time syncOnMain returns.
        EXPECT_TRUE(ranOnMain);
        done = true;
    });
    // Events must be processed before the join: the worker blocks in syncOnMain() until the main
    // thread runs its task, so joining first would deadlock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
    worker.join();
}

TEST(Dispatch, SerialQueueRunsTasksOneAtATimeInOrderOffMain) {
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    std::atomic<bool> sawMain = false;
    {
        SerialQueue queue("test-queue");
        for (int i = 0; i < 50; ++i)
            queue.async([&, i] {
                // fetch_add() returns the count before the increment, so anything but 0 means
                // another task is still inside. The short sleep below widens the window in which
                // an overlap would show.
                if (running.fetch_add(1) != 0)
                    overlapped = true;
                sawMain = sawMain || isMainThread();
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                {
                    std::lock_guard lock(mutex);
                    order.push_back(i);
                }
                running.fetch_sub(1);
            });
        ASSERT_TRUE(QTest::qWaitFor([&] {
            std::lock_guard lock(mutex);
            return order.size() == 50;
        }));
    }
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(sawMain);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(Dispatch, SerialQueueReleasedByItsOwnTaskDoesNotDeadlock) {
    auto queue = std::make_shared<SerialQueue>("self-release");
    std::atomic<bool> done = false;
    // If the outer reference goes first, the task drops the last one, and the queue is destroyed
    // on its own thread, where waiting for that thread to finish would never end.
    queue->async([&done, held = queue]() mutable {
        held.reset();
        done = true;
    });
    queue.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
}

TEST(Dispatch, BackgroundRunsOffMain) {
    std::atomic<bool> done = false;
    // Starts as true, so the final check passes only if the task really stored false.
    std::atomic<bool> onMainThread = true;
    background([&] {
        onMainThread = isMainThread();
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
    EXPECT_FALSE(onMainThread);
}
