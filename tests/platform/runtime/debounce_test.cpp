/*
 * Exercises a debounce that runs on the Qt event loop: accept() stores a value, and the observer
 * receives only the latest one after 200 ms without another. The timer can fire only while qWait()
 * or qWaitFor() runs the loop, so nothing arrives between plain statements. Flushing delivers the
 * waiting value early, while cancelling or destroying the debounce drops it. Where a test claims
 * that nothing more arrives, it runs the loop for twice the interval first.
 */
#include "platform/runtime/reactive/debounce.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform::reactive;
using namespace std::chrono_literals;

namespace {

constexpr auto interval = 200ms;
// Qt's coarse timers may fire up to 5 % early.
constexpr qint64 earliestDelivery = interval.count() * 9 / 10;

struct Delivered {
    std::vector<std::string> values;
    QElapsedTimer sinceLastAccept;

    // The returned callback holds this, so the object must stay in place and outlive the debounce.
    // The test declares it first, and it is therefore destroyed last.
    Debounce<std::string>::Observer observer() {
        return [this](const std::string &value) { values.push_back(value); };
    }
};

TEST(Debounce, AQuickRunOfValuesGivesOnlyTheLastOneOnceTheWaitHasPassed) {
    Delivered delivered;
    Debounce<std::string> debounce(interval, delivered.observer());
    for (const char *text : {"a", "ab", "abc"})
        debounce.accept(text);
    delivered.sinceLastAccept.start();
    EXPECT_TRUE(delivered.values.empty()) << "never delivered inline";
    EXPECT_TRUE(debounce.hasPending());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.values.empty(); }, 5000));
    // The clock starts after the last accept(), so the bound is 200 * 9 / 10 = 180 ms and not the
    // full interval.
    EXPECT_GE(delivered.sinceLastAccept.elapsed(), earliestDelivery);
    QTest::qWait(static_cast<int>(interval.count()) * 2);
    EXPECT_EQ(delivered.values, std::vector<std::string>{"abc"});
    EXPECT_FALSE(debounce.hasPending());
}

TEST(Debounce, ANewValueStartsTheWaitAgain) {
    std::vector<std::string> values;
    QElapsedTimer sinceSecond;
    Debounce<std::string> debounce(interval, [&](const std::string &value) {
        values.push_back(value);
        EXPECT_GE(sinceSecond.elapsed(), earliestDelivery) << value;
    });
    debounce.accept("first");
    // After about 100 ms "first" still waits. If "second" did not restart the wait, delivery would
    // come some 100 ms after it, below the 180 ms that the callback demands.
    QTest::qWait(static_cast<int>(interval.count()) / 2);
    if (!values.empty())
        GTEST_SKIP() << "the event loop stalled for longer than the wait";
    debounce.accept("second");
    sinceSecond.start();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !values.empty(); }, 5000));
    EXPECT_EQ(values, std::vector<std::string>{"second"});
}

TEST(Debounce, FlushDeliversTheWaitingValueAtOnceAndTheTimerAddsNothing) {
    std::vector<std::string> values;
    int flushesFromDownstream = 0;
    // Declared before it is filled so that the callback can capture it by reference and call back
    // into the same debounce.
    std::unique_ptr<Debounce<std::string>> debounce;
    debounce = std::make_unique<Debounce<std::string>>(interval, [&](const std::string &value) {
        values.push_back(value);
        // What a message loop that flushes before each message it accepts does.
        debounce->flush();
        // Reached once: the nested flush must find nothing waiting, which requires the value to be
        // taken out before it is delivered. Otherwise the callback would call itself without end.
        ++flushesFromDownstream;
    });

    debounce->flush();
    EXPECT_TRUE(values.empty()) << "nothing waits";

    debounce->accept("typed");
    debounce->flush();
    EXPECT_EQ(values, std::vector<std::string>{"typed"});
    EXPECT_EQ(flushesFromDownstream, 1);
    QTest::qWait(static_cast<int>(interval.count()) * 2);
    EXPECT_EQ(values, std::vector<std::string>{"typed"});
}

TEST(Debounce, CancelledOrDestroyedWithAWaitingValueDeliversNothing) {
    std::vector<std::string> values;
    Debounce<std::string> cancelled(interval, [&](const std::string &v) { values.push_back(v); });
    cancelled.accept("dropped");
    cancelled.cancel();
    EXPECT_FALSE(cancelled.hasPending());
    {
        // The scope ends with "gone" still waiting, so the 400 ms of event loop afterwards would
        // show a timer that outlived its debounce.
        Debounce<std::string> destroyed(interval,
                                        [&](const std::string &v) { values.push_back(v); });
        destroyed.accept("gone");
    }
    QTest::qWait(static_cast<int>(interval.count()) * 2);
    EXPECT_TRUE(values.empty());

    cancelled.accept("later");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !values.empty(); }, 5000));
    EXPECT_EQ(values, std::vector<std::string>{"later"}) << "a cancelled debounce still works";
}

} // namespace
