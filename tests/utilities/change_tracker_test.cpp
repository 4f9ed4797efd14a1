/*
 * Checks that a tracker reports a change by comparing its current value with the original it was
 * built from, not by remembering that a write took place. A table of optional strings drives one
 * parameterized test that builds a tracker, expects it unchanged, assigns and compares. Two plain
 * tests cover undoing an edit and reaching one tracker through two pointers.
 */
#include "utilities/change_tracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using Text = std::optional<std::string>;

struct Edit {
    const char *name;
    Text original;
    Text edited;
    bool changed;
};

class ChangeTrackerEdits : public testing::TestWithParam<Edit> {};

TEST_P(ChangeTrackerEdits, ChangedUnderOptionalEquality) {
    const Edit &edit = GetParam();
    ChangeTracker<std::string> tracker(edit.original);
    EXPECT_FALSE(tracker.changed());
    tracker.value = edit.edited;
    EXPECT_EQ(tracker.changed(), edit.changed);
    EXPECT_EQ(tracker.originalValue, edit.original);
}

// Absent and empty text are different values, so nullopt to "" counts as a change. Each row's name
// becomes part of a test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(, ChangeTrackerEdits,
                         testing::Values(Edit{"BothAbsent", std::nullopt, std::nullopt, false},
                                         Edit{"EqualText", "a", "a", false},
                                         Edit{"OtherText", "a", "b", true},
                                         Edit{"EmptyTextIsPresent", std::nullopt, "", true},
                                         Edit{"PresentToAbsent", "a", std::nullopt, true},
                                         Edit{"AbsentToPresent", std::nullopt, "a", true}),
                         [](const testing::TestParamInfo<Edit> &testCase) {
                             return testCase.param.name;
                         });

TEST(ChangeTracker, SettingTheValueBackMakesItUnchangedAgain) {
    ChangeTracker<bool> tracker(false);
    tracker.value = true;
    EXPECT_TRUE(tracker.changed());
    tracker.value = false;
    EXPECT_FALSE(tracker.changed());
}

TEST(ChangeTracker, EveryHolderSeesAnEditAtOnce) {
    auto tracker = std::make_shared<ChangeTracker<std::string>>("old");
    // Copies the pointer, not the tracker, so both holders reach one object.
    const auto otherHolder = tracker;
    tracker->value = "new";
    EXPECT_EQ(otherHolder->value, "new");
    EXPECT_TRUE(otherHolder->changed());
}
