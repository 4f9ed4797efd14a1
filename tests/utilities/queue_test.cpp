/*
 * Checks a first-in, first-out queue that leaves dequeued slots empty in front of a head index and
 * drops them together once enough have piled up. The tests read head and array to tell a plain
 * dequeue from one that compacts, while count and front reflect only the waiting values.
 */
#include "utilities/queue.h"

#include <gtest/gtest.h>

namespace {

// Each value equals its slot number, so filled(3) must dequeue 0, 1, 2 and a test can predict the
// rest.
Queue<int> filled(int slots) {
    Queue<int> queue;
    for (int value = 0; value < slots; ++value)
        queue.enqueue(value);
    return queue;
}

} // namespace

TEST(Queue, EmptyQueueAnswersNothingAndStaysUnchanged) {
    Queue<int> queue;
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(queue.count(), 0u);
    EXPECT_EQ(queue.front(), std::nullopt);
    EXPECT_EQ(queue.dequeue(), std::nullopt);
    EXPECT_EQ(queue.head(), 0u);
    EXPECT_TRUE(queue.array().empty());

    queue.enqueue(1);
    ASSERT_EQ(queue.dequeue(), 1);
    // Dequeuing from an emptied queue must not move head past the stored slots: head stays 1 and
    // the single used slot remains.
    EXPECT_EQ(queue.dequeue(), std::nullopt);
    EXPECT_EQ(queue.head(), 1u);
    EXPECT_EQ(queue.array().size(), 1u);
}

TEST(Queue, FrontStaysAndValuesLeaveInArrivalOrder) {
    Queue<int> queue = filled(3);
    EXPECT_EQ(queue.front(), 0);
    EXPECT_EQ(queue.count(), 3u);
    for (int expected = 0; expected < 3; ++expected) {
        EXPECT_EQ(queue.front(), expected);
        EXPECT_EQ(queue.dequeue(), expected);
    }
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(queue.front(), std::nullopt);
}

// Compaction happens on the dequeue that takes the slot count above 50 and head
// strictly above a quarter of it.
TEST(Queue, CompactsOnlyPastAQuarterOfMoreThanFiftySlots) {
    struct Case {
        int slots;
        int dequeues;
        bool compacted;
    };
    const Case cases[] = {
        {50, 50, false}, // 50 slots never compact, even when all are taken
        {51, 12, false}, // 12/51 is not above 0.25
        {51, 13, true},  // 13/51 is
        {60, 15, false}, // 15/60 is exactly 0.25
        {60, 16, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.slots << " slots, " << c.dequeues << " dequeues");
        Queue<int> queue = filled(c.slots);
        for (int i = 0; i < c.dequeues; ++i)
            ASSERT_EQ(queue.dequeue(), i);
        const auto waiting = static_cast<std::size_t>(c.slots - c.dequeues);
        EXPECT_EQ(queue.count(), waiting);
        // With 51 slots, 13 dequeues leave head at 0 and 38 slots, while 12 dequeues leave head at
        // 12 and all 51 slots.
        if (c.compacted) {
            EXPECT_EQ(queue.head(), 0u);
            EXPECT_EQ(queue.array().size(), waiting);
        } else {
            EXPECT_EQ(queue.head(), static_cast<std::size_t>(c.dequeues));
            EXPECT_EQ(queue.array().size(), static_cast<std::size_t>(c.slots));
        }
        // Slots before head have given up their value and those from head on still hold one; after
        // compaction head is 0, so each slot is full.
        for (std::size_t slot = 0; slot < queue.array().size(); ++slot)
            EXPECT_EQ(queue.array()[slot].has_value(), slot >= queue.head());
        // The waiting values keep their order through compaction.
        for (int expected = c.dequeues; expected < c.slots; ++expected)
            ASSERT_EQ(queue.dequeue(), expected);
        // Draining can itself compact, as in the 51/12 case, whose next dequeue is the thirteenth.
        EXPECT_TRUE(queue.isEmpty());
    }
}

TEST(Queue, KeepsOrderWhenFilledAgainAfterCompaction) {
    Queue<int> queue = filled(51);
    for (int i = 0; i < 13; ++i)
        queue.dequeue();
    // The thirteenth dequeue compacted the queue, so the next value is appended behind 13 to 50 in
    // the shortened storage.
    ASSERT_EQ(queue.head(), 0u);
    queue.enqueue(100);
    // 51 - 13 leaves 38 values, plus the one just added.
    EXPECT_EQ(queue.count(), 39u);
    EXPECT_EQ(queue.front(), 13);
    for (int expected = 13; expected < 51; ++expected)
        ASSERT_EQ(queue.dequeue(), expected);
    EXPECT_EQ(queue.dequeue(), 100);
}
