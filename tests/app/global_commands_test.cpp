/*
 * Checks the command values that GlobalCommands builds: which alternative each factory selects,
 * when two commands compare equal, and what the finderInfo helper fires and then delivers. The
 * tests make commands through the static factories and look inside them through value(), a variant
 * whose index and case name must stay in step.
 */
#include "app/global_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QUrl>

#include <vector>

using Global = GlobalCommands<AppDelegate::GlobalState>;
using testing::ElementsAre;

namespace {
Path path(const char *location) {
    return Path{nullptr, QUrl::fromLocalFile(location)};
}
} // namespace

// GoogleTest calls this to print a command in a failure message. It writes the case name alone, so
// commands that differ only in their files print alike. It must stay out of the unnamed namespace,
// where argument-dependent lookup would not find it.
void PrintTo(const Global &command, std::ostream *out) {
    *out << global_command::caseName(command.value());
}

TEST(GlobalCommands, CasesComeInTheirOrder) {
    const std::vector<Global> cases = {Global::fileInfo(std::nullopt),
                                       Global::finderInfo(std::nullopt),
                                       Global::open(std::nullopt, std::nullopt),
                                       Global::list(std::nullopt),
                                       Global::copy(std::nullopt),
                                       Global::move(std::nullopt),
                                       Global::reveal(std::nullopt)};
    const char *names[] = {"fileInfo", "finderInfo", "open", "list", "copy", "move", "reveal"};
    // The position in the list is also the expected variant index: open stands third, so it must
    // report index 2.
    for (std::size_t index = 0; index < cases.size(); ++index) {
        EXPECT_EQ(cases[index].value().index(), index);
        EXPECT_EQ(global_command::caseName(cases[index].value()), names[index]);
    }
}

TEST(GlobalCommands, AnEmptyListDiffersFromNoList) {
    EXPECT_FALSE(Global::list(std::vector<Path>{}) == Global::list(std::nullopt));
    EXPECT_TRUE(Global::list(std::vector<Path>{}) == Global::list(std::vector<Path>{}));
    EXPECT_FALSE(Global::copy(std::vector{path("/a")}) == Global::move(std::vector{path("/a")}));
    EXPECT_FALSE(Global::open(std::vector{path("/a")}, "Editor") ==
                 Global::open(std::vector{path("/a")}, std::nullopt));
}

TEST(GlobalCommands, FinderInfoFiresOneOneFileCommandAndDeliversIdle) {
    std::vector<Global> fired;
    const Path file = path("/tmp/some file");
    std::vector<MsgPtr> delivered;
    finderInfo(file, [&fired](Global command) {
        fired.push_back(command);
    }).subscribe([&delivered](platform::reactive::SingleEvent<MsgPtr> event) {
        // A failed ASSERT leaves only this lambda, so the size check after the subscription is
        // what stops the test.
        ASSERT_EQ(event.index(), 0u);
        delivered.push_back(std::get<0>(event));
    });
    EXPECT_THAT(fired, ElementsAre(Global::finderInfo(std::vector{file})));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_NE(as<Idle>(delivered[0]), nullptr);
}
