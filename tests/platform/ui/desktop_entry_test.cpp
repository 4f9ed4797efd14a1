#include "platform/ui/desktop_entry.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::DesktopEntry;
using Command = std::vector<std::string>;

// Blanks, quotes, a shell substitution and a separator: none of it may split the word or
// reach a shell.
const std::string path = "/tmp/a b \"c\" $(id);x";
const std::string uri = "file:///tmp/a%20b%20%22c%22%20$(id);x";

struct ExecCase {
    const char *label;
    std::string exec;
    std::optional<Command> command;
};

class DesktopEntryCommand : public testing::TestWithParam<ExecCase> {
protected:
    TempDir dir;
};

TEST_P(DesktopEntryCommand, FillsInTheFileAsOneWord) {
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

TEST(DesktopEntryFile, ReadsTheMainGroupOnly) {
    TempDir dir;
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
    dir.file("data/entry.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
    ScopedEnv dataHome("XDG_DATA_HOME", (dir / "data").string());
    ScopedEnv dataDirs("XDG_DATA_DIRS", (dir / "none").string());

    EXPECT_TRUE(DesktopEntry::find("entry"));
    EXPECT_FALSE(DesktopEntry::find("../entry"));
    EXPECT_FALSE(DesktopEntry::find(""));
}

} // namespace
