/*
 * Writes desktop entries into temporary folders, reads them back with DesktopEntry::read and
 * compares the words that commandForOpening makes for a file. Refusal can come at two points: an
 * unusable entry is not read at all, while one with a bad Exec line is read but yields no command.
 * A further suite executes the command through a real shell and then lists the folder, where a
 * misread name would have left an extra file. The last tests cover the choice of group and the
 * lookup by id in the XDG data folders.
 */
#include "platform/ui/desktop_entry.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::DesktopEntry;
using Command = std::vector<std::string>;

// Blanks, quotes, a shell substitution and a separator: none of it may split the word or
// reach a shell.
const std::string path = "/tmp/a b \"c\" $(id);x";
// Blanks and double quotes are percent-encoded, but the dollar sign, parentheses and semicolon
// stay, so a URI needs quoting for a shell just as a path does.
const std::string uri = "file:///tmp/a%20b%20%22c%22%20$(id);x";

struct ExecCase {
    const char *label;
    std::string exec;
    // The expected words, or nullopt when the entry must be refused. A word that is exactly
    // <entry> stands for the desktop file's own path, which is known only once the test has
    // written it.
    std::optional<Command> command;
};

class DesktopEntryCommand : public testing::TestWithParam<ExecCase> {
protected:
    TempDir dir;
};

TEST_P(DesktopEntryCommand, FillsInTheFileAsOneWord) {
    // Name and Icon are fixed here because the table relies on them: %c becomes Recorder, and %i
    // becomes the two words --icon and recorder.
    const auto file = dir.file("recorder.desktop", "[Desktop Entry]\n"
                                                   "Type=Application\n"
                                                   "Name=Recorder\n"
                                                   "Icon=recorder\n"
                                                   "Exec=" +
                                                       GetParam().exec + "\n");
    const auto entry = DesktopEntry::read(file.string());
    ASSERT_TRUE(entry);

    auto expected = GetParam().command;
    if (expected)
        for (std::string &word : *expected)
            if (word == "<entry>")
                word = file.string();
    EXPECT_EQ(entry->commandForOpening(path), expected);
}

INSTANTIATE_TEST_SUITE_P(
    ExecLines, DesktopEntryCommand,
    testing::Values(
        ExecCase{"File", "recorder %f", Command{"recorder", path}},
        ExecCase{"Files", "recorder --new-window %F", Command{"recorder", "--new-window", path}},
        ExecCase{"Url", "recorder %u", Command{"recorder", uri}},
        ExecCase{"Urls", "recorder %U", Command{"recorder", uri}},
        ExecCase{"InsideAWord", "recorder --open=%f", Command{"recorder", "--open=" + path}},
        ExecCase{"NoFileCodeAppendsThePath", "recorder --flag",
                 Command{"recorder", "--flag", path}},
        ExecCase{"NameIconAndLocation", "recorder --title=%c %i %k %f",
                 Command{"recorder", "--title=Recorder", "--icon", "recorder", "<entry>", path}},
        ExecCase{"PercentAndDeprecatedCodes", "recorder 100%% %d %m %f",
                 Command{"recorder", "100%", path}},
        ExecCase{"QuotedWords", "\"/opt/my app/recorder\" \"say \\\\\"hi\\\\\" \\\\$HOME\" %f",
                 Command{"/opt/my app/recorder", "say \"hi\" $HOME", path}},
        ExecCase{"EmptyQuotedWordStays", "recorder \"\" %f", Command{"recorder", "", path}},
        ExecCase{"ShellCommandGetsTheFileQuoted", "sh -c \"recorder %f\"",
                 Command{"sh", "-c", "recorder '" + path + "'"}},
        ExecCase{"QuotedLoneCodeIsTheFile", "recorder \"%f\"", Command{"recorder", path}},
        ExecCase{"QuotedWordGetsEveryValueQuoted", "sh -c \"recorder --title=%c %u\"",
                 Command{"sh", "-c", "recorder --title='Recorder' '" + uri + "'"}},
        // Where a shell would not read a quoted value as plain text, the entry is refused.
        ExecCase{"CodeInShellSingleQuotes", "sh -c \"recorder '%f'\"", std::nullopt},
        ExecCase{"CodeInShellDoubleQuotes", "sh -c \"recorder \\\\\"%f\\\\\"\"", std::nullopt},
        ExecCase{"CodeAfterABackslash", "sh -c \"recorder \\\\\\\\%f\"", std::nullopt},
        ExecCase{"CodeAfterADollar", "sh -c \"recorder $%f\"", std::nullopt},
        ExecCase{"CodeInAComment", "sh -c \"true #%f\"", std::nullopt},
        ExecCase{"UnterminatedQuote", "recorder \"--flag %f", std::nullopt},
        ExecCase{"UnknownCode", "recorder %z", std::nullopt},
        ExecCase{"LonePercent", "recorder %", std::nullopt}),
    [](const testing::TestParamInfo<ExecCase> &testCase) {
        return std::string(testCase.param.label);
    });

struct UnusableCase {
    const char *label;
    std::string contents;
};

class DesktopEntryUnusable : public testing::TestWithParam<UnusableCase> {
protected:
    TempDir dir;
};

TEST_P(DesktopEntryUnusable, IsNoEntry) {
    EXPECT_FALSE(DesktopEntry::read(dir.file("entry.desktop", GetParam().contents).string()));
}

// ExecOnlyInAnAction does hold an Exec line, but in a later group, and NoMainGroup has its keys
// before any group header. Neither may count as the main group's Exec.
INSTANTIATE_TEST_SUITE_P(
    Contents, DesktopEntryUnusable,
    testing::Values(UnusableCase{"Link", "[Desktop Entry]\nType=Link\nExec=recorder %f\n"},
                    UnusableCase{"Hidden",
                                 "[Desktop Entry]\nType=Application\nHidden=true\nExec=recorder\n"},
                    UnusableCase{"NoExec", "[Desktop Entry]\nType=Application\nName=Recorder\n"},
                    UnusableCase{"ExecOnlyInAnAction", "[Desktop Entry]\nType=Application\n"
                                                       "[Desktop Action New]\nExec=recorder %f\n"},
                    UnusableCase{"NoMainGroup", "Type=Application\nExec=recorder %f\n"}),
    [](const testing::TestParamInfo<UnusableCase> &testCase) {
        return std::string(testCase.param.label);
    });

// File names an attacker might choose, each run through a real shell by an entry that
// hands the file to one inside a quoted argument: the shell gets the name, never a command.
class DesktopEntryShellCommand : public testing::TestWithParam<const char *> {
protected:
    TempDir dir;
};

TEST_P(DesktopEntryShellCommand, HandsTheShellTheNameAndNoCommand) {
    // The parameter becomes a real file name in this folder, so it must not contain a slash.
    const auto file = dir.file(GetParam(), "contents");
    // %% turns into a single %, so the shell runs printf %s with the quoted path. That prints no
    // newline, which lets opened.txt be compared with the path byte for byte.
    const auto entry = DesktopEntry::read(
        dir.file("viewer.desktop",
                 "[Desktop Entry]\nType=Application\nExec=sh -c \"printf %%s %f >opened.txt\"\n")
            .string());
    ASSERT_TRUE(entry);
    const auto command = entry->commandForOpening(file.string());
    ASSERT_TRUE(command);

    // These pointers borrow the strings in command, which must stay unchanged until execvp has
    // run. The null at the end marks where the list stops.
    std::vector<char *> argv;
    for (const std::string &word : *command)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    // The child changes folder so that opened.txt lands in the temporary one, while the parent's
    // own folder stays as it was. If chdir or execvp fails, _exit ends the child without running
    // the test program's exit handlers or flushing its copied buffers, and the parent sees 127.
    if (child == 0) {
        if (::chdir(dir.path().c_str()) == 0)
            ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(contentsOfFile(dir / "opened.txt"), file.string());
    // The whole listing is compared, so a command hidden in the name would show up as a file too
    // many, such as INJECTED. Both lists are sorted because directory_iterator gives no fixed
    // order.
    std::vector<std::string> names;
    for (const auto &item : std::filesystem::directory_iterator(dir.path()))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{GetParam(), "opened.txt", "viewer.desktop"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(Names, DesktopEntryShellCommand,
                         testing::Values("report;echo INJECTED >>injected.txt;.txt",
                                         "it's \"quoted\";touch INJECTED;'", "$(touch INJECTED)",
                                         "`touch INJECTED`", "two\nlines;touch INJECTED", "-n",
                                         "#;touch INJECTED"));

TEST(DesktopEntryFile, ReadsTheMainGroupOnly) {
    TempDir dir;
    // The comment line, the blanks around the equals sign and the localized Name must not disturb
    // reading, and the second Exec must not replace the first.
    const auto file = dir.file("entry.desktop", "# a comment\n"
                                                "[Desktop Entry]\n"
                                                "Type = Application\n"
                                                "Name[de]=Aufnehmer\n"
                                                "Exec=recorder --main %f\n"
                                                "[Desktop Action New]\n"
                                                "Exec=recorder --action %f\n");
    const auto entry = DesktopEntry::read(file.string());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->commandForOpening("/tmp/a"), (Command{"recorder", "--main", "/tmp/a"}));
}

TEST(DesktopEntryFile, FindRefusesIdsThatNameAnotherFolder) {
    TempDir dir;
    dir.file("data/applications/entry.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
    // This second file is what ../entry would reach from the applications folder, so the refusal
    // below cannot be put down to a missing file.
    dir.file("data/entry.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
    ScopedEnv dataHome("XDG_DATA_HOME", (dir / "data").string());
    // Points at a folder that does not exist, so that entries installed on the machine cannot
    // affect the result.
    ScopedEnv dataDirs("XDG_DATA_DIRS", (dir / "none").string());

    EXPECT_TRUE(DesktopEntry::find("entry"));
    EXPECT_FALSE(DesktopEntry::find("../entry"));
    EXPECT_FALSE(DesktopEntry::find(""));
}

} // namespace
