/*
 * Checks, case by case, that a menu command turns into the global command it should fire, with its
 * paths carried along unchanged.
 */
#include "main_menu/menu_command.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

using Global = GlobalCommands<AppDelegate::GlobalState>;

// GoogleTest calls this to print a command when a comparison fails; it gives the name of the case
// but not the paths.
void PrintTo(const Global &command, std::ostream *out) {
    *out << global_command::caseName(command.value());
}

TEST(MenuCommand, EachCaseFiresItsGlobalCommand) {
    const std::vector<Path> paths = {Path{nullptr, QUrl::fromLocalFile("/media/disk")}};
    const struct {
        const char *name;
        MenuCommand command;
        Global fired;
    } cases[] = {
        {"list with paths", MenuCommand::list(paths), Global::list(paths)},
        {"list with an empty list, which is no absent one", MenuCommand::list(std::vector<Path>{}),
         Global::list(std::vector<Path>{})},
        {"list without paths", MenuCommand::list(std::nullopt), Global::list(std::nullopt)},
        {"file info asks for files", MenuCommand::fileInfo(), Global::fileInfo(std::nullopt)},
        {"finder info asks for files", MenuCommand::finderInfo(), Global::finderInfo(std::nullopt)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list and an absent one must stay distinct through the conversion.
        EXPECT_EQ(c.command.globalCommand(), c.fired);
    }
}
