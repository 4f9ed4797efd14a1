/*
 * Checks a filter that passes a value on only when it differs from the last one it passed. The
 * tests feed values through accept() and compare what reaches the callback with the expected list.
 * A table covers repeated, returning and absent values; separate tests cover a comparer given by
 * the caller and a value sent back in from inside the callback.
 */
#include "platform/runtime/reactive/distinct_until_changed.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform::reactive;

namespace {

using Text = std::optional<std::string>;

// The name becomes part of the test's name through the generator at the end of the suite, so it
// must be unique and made of letters, digits and underscores.
struct DistinctCase {
    const char *name;
    std::vector<Text> fed;
    std::vector<Text> passed;
};

class DistinctUntilChangedTexts : public ::testing::TestWithParam<DistinctCase> {};

TEST_P(DistinctUntilChangedTexts, DropsOnlyAValueEqualToTheOneBeforeIt) {
    std::vector<Text> passed;
    DistinctUntilChanged<Text> distinct([&](const Text &value) { passed.push_back(value); });
    // An absent optional and one holding an empty string are unequal, so the five inputs of the
    // third row come out as three: absent, empty, absent.
    for (const Text &value : GetParam().fed)
        distinct.accept(value);
    EXPECT_EQ(passed, GetParam().passed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistinctUntilChangedTexts,
    ::testing::Values(
        DistinctCase{"FirstValuePassesRepeatsAreDropped", {"a", "a", "b", "b", "b"}, {"a", "b"}},
        DistinctCase{"AnEarlierValueComingBackPasses", {"a", "b", "a"}, {"a", "b", "a"}},
        DistinctCase{"AbsentAndEmptyDiffer",
                     {std::nullopt, std::nullopt, "", "", std::nullopt},
                     {std::nullopt, "", std::nullopt}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(DistinctUntilChanged, AsksTheComparerWithThePreviousValueFirst) {
    std::vector<QString> passed;
    std::vector<std::pair<QString, QString>> asked;
    DistinctUntilChanged<QString> distinct([&](const QString &value) { passed.push_back(value); },
                                           [&](const QString &previous, const QString &next) {
                                               // Answering true means equal and drops the new
                                               // value. The first value has no predecessor and is
                                               // not asked about, so four inputs lead to three
                                               // questions.
                                               asked.emplace_back(previous, next);
                                               return previous.compare(next, Qt::CaseInsensitive) ==
                                                      0;
                                           });
    for (const char *text : {"Note", "NOTE", "note!", "Note!"})
        distinct.accept(QString::fromLatin1(text));
    EXPECT_EQ(passed, (std::vector<QString>{"Note", "note!"}));
    // A dropped value is not remembered: "note!" is compared with "Note", not "NOTE".
    EXPECT_EQ(asked, (std::vector<std::pair<QString, QString>>{
                         {"Note", "NOTE"}, {"Note", "note!"}, {"note!", "Note!"}}));
}

TEST(DistinctUntilChanged, AValueFedBackFromDownstreamIsComparedWithTheOneBeingDelivered) {
    std::vector<std::string> passed;
    // The callback needs the filter it is being passed to, so it goes through this pointer, which
    // must be set before the first accept().
    DistinctUntilChanged<std::string> *self = nullptr;
    DistinctUntilChanged<std::string> distinct([&](const std::string &value) {
        passed.push_back(value);
        // The nested call compares "echo" with the "echo" being delivered and drops it. If the
        // filter remembered a value only after delivering it, this would recurse without end.
        self->accept(value);
    });
    self = &distinct;
    distinct.accept("echo");
    EXPECT_EQ(passed, std::vector<std::string>{"echo"});
}

} // namespace
