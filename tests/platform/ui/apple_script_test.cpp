/*
 * Feeds script sources to AppleScript::compile, which is to accept one sentence about a single
 * file or folder and give back the path it names. The helpers at the top write well-formed sources
 * for the round trips, while the refusal table holds near misses of the same sentence. The run
 * tests execute accepted scripts against a private session bus, where a fake file manager has to
 * be registered before the script runs if it is to answer.
 */
#include "platform/ui/apple_script.h"

#include "platform/ui/file_manager_service.h"
#include "support/fake_file_manager.h"
#include "support/private_session_bus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::AppleScript;

const std::string fileStatement = "tell application \"Finder\" to open information window of file";
const std::string folderStatement =
    "tell application \"Finder\" to open information window of folder";

// The script's string literal for `path`, escaped as the program writes it.
std::string literal(const std::string &path) {
    // Only the backslash and the double quote are escaped; newlines and bytes that are not UTF-8
    // go in raw. The four characters a\"b become a\\\"b between the outer quotes.
    std::string text = "\"";
    for (const char c : path) {
        if (c == '\\' || c == '"')
            text += '\\';
        text += c;
    }
    return text + "\"";
}

std::string scriptFor(const std::string &path, const std::string &statement = fileStatement) {
    return statement + " (POSIX file " + literal(path) + ")";
}

struct RoundTrip {
    const char *label;
    std::string path;
};

class AppleScriptRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Whatever a name holds, the escaped literal compiles to that very path and nothing else.
TEST_P(AppleScriptRoundTrip, EscapedLiteralCompilesToThePath) {
    for (const std::string &statement : {fileStatement, folderStatement}) {
        const auto script = AppleScript::compile(scriptFor(GetParam().path, statement));
        ASSERT_TRUE(script) << statement;
        EXPECT_EQ(script->path(), GetParam().path);
    }
}

// The path in Backslashes ends with a backslash, which would swallow the closing quote if it were
// left single. The two cases with a further command hold a quote that would end the literal early,
// so they come back whole only if the escapes are honoured.
INSTANTIATE_TEST_SUITE_P(
    Names, AppleScriptRoundTrip,
    testing::Values(
        RoundTrip{"Plain", "/tmp/folder/report 2024.txt"}, RoundTrip{"Root", "/"},
        RoundTrip{"Quotes", "/tmp/say \"hi\""}, RoundTrip{"Backslashes", "/tmp/a\\b\\\\c\\"},
        RoundTrip{"BackslashBeforeQuote", "/tmp/a\\\"b"},
        RoundTrip{"Newline", "/tmp/first\nsecond"},
        RoundTrip{"ClosesTheLiteralAndAddsAStatement",
                  "/tmp/x\")\ntell application \"Terminal\" to do script \"touch /tmp/owned"},
        RoundTrip{"ConcatenatesAShellScript", "/tmp/\" & (do shell script \"id\") & \""},
        RoundTrip{"NotUtf8", "/tmp/\xff\xfe name"}, RoundTrip{"Utf8", "/tmp/caf\xc3\xa9"}),
    [](const testing::TestParamInfo<RoundTrip> &testCase) {
        // GoogleTest builds the test's name from this label, so labels must be unique within the
        // suite and hold only letters, digits or underscores.
        return std::string(testCase.param.label);
    });

struct Refused {
    const char *label;
    std::string source;
};

class AppleScriptRefused : public testing::TestWithParam<Refused> {};

TEST_P(AppleScriptRefused, DoesNotCompile) {
    EXPECT_FALSE(AppleScript::compile(GetParam().source));
}

// Stops just before the literal, so that a case can write a malformed literal or ending of its
// own. It must stay below fileStatement, because strings in one file are initialised in the order
// of their definitions.
const std::string prefix = fileStatement + " (POSIX file ";

// The match is exact: one extra space or newline at either end is enough for a refusal. In
// NulInLiteral the length 11 counts the opening quote, the six bytes of /tmp/a, the NUL, the b,
// the closing quote and the parenthesis; without it the string would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Sources, AppleScriptRefused,
    testing::Values(
        Refused{"Empty", ""},
        Refused{"OtherApplication",
                "tell application \"Terminal\" to open information window of file (POSIX file "
                "\"/tmp/a\")"},
        Refused{"OtherNoun", "tell application \"Finder\" to open information window of alias "
                             "(POSIX file \"/tmp/a\")"},
        Refused{"OtherCommand", "tell application \"Finder\" to delete file (POSIX file "
                                "\"/tmp/a\")"},
        Refused{"UnescapedQuoteEndsTheLiteralEarly", prefix + "\"/tmp/a\"b\")"},
        Refused{"UnescapedInjection",
                prefix + "\"/tmp/x\")\ntell application \"Terminal\" to do script \"id\")"},
        Refused{"ConcatenatedScript", prefix + "\"/tmp/\" & (do shell script \"id\") & \"\")"},
        Refused{"TrailingStatement", scriptFor("/tmp/a") + "\ndo shell script \"id\""},
        Refused{"TrailingSpace", scriptFor("/tmp/a") + " "},
        Refused{"TrailingNewline", scriptFor("/tmp/a") + "\n"},
        Refused{"LeadingSpace", " " + scriptFor("/tmp/a")},
        Refused{"MissingParenthesis", prefix + "\"/tmp/a\""},
        Refused{"UnterminatedLiteral", prefix + "\"/tmp/a)"},
        Refused{"TrailingBackslash", prefix + "\"/tmp/a\\"},
        Refused{"OtherEscape", prefix + "\"/tmp/a\\nb\")"},
        // The NUL inside the literal alone: the statement is whole around it.
        Refused{"NulInLiteral", prefix + std::string("\"/tmp/a\0b\")", 11)},
        Refused{"UnquotedPath", prefix + "/tmp/a)"}),
    [](const testing::TestParamInfo<Refused> &testCase) {
        return std::string(testCase.param.label);
    });

class AppleScriptRun : public testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no script runs without a
    // bus.
    void SetUp() override { ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start"; }

    // Dereferences the result unchecked, so it is only for paths whose script compiles.
    static AppleScript scriptNaming(const std::string &path) {
        return *AppleScript::compile(scriptFor(path));
    }

    // The bus must be declared first: members are built in order, and sessionBus takes its
    // address. They are destroyed in reverse, so the bus outlasts the redirection.
    PrivateSessionBus bus;
    platform::file_manager_service::ScopedSessionBus sessionBus{bus.address()};
};

TEST_F(AppleScriptRun, AsksTheFileManagerForThePropertiesOfThatOneItem) {
    FakeFileManager fileManager(bus.address());
    ASSERT_TRUE(fileManager.registered());

    EXPECT_EQ(scriptNaming("/tmp/a \"b\"\\c\n#%\xff").executeAndReturnError(), std::nullopt);

    // In the URI the blank is %20, the quote %22, the backslash %5C, the newline %0A, # is %23, %
    // is %25 and the raw byte is %FF. Letters and slashes stay as they are.
    EXPECT_EQ(fileManager.calls(),
              (std::vector<FakeFileManager::Call>{
                  {"ShowItemProperties", {"file:///tmp/a%20%22b%22%5Cc%0A%23%25%FF"}, ""}}));
}

TEST_F(AppleScriptRun, WithoutAFileManagerTheErrorNamesTheUnknownService) {
    const auto error = scriptNaming("/tmp/a").executeAndReturnError();
    ASSERT_TRUE(error);
    // Only the error's name is looked for, because the text that follows it is the bus daemon's
    // own wording.
    EXPECT_NE(error->find("org.freedesktop.DBus.Error.ServiceUnknown"), std::string::npos)
        << *error;
}

TEST_F(AppleScriptRun, ARefusalOfTheFileManagerIsItsErrorNameAndMessage) {
    FakeFileManager fileManager(bus.address());
    ASSERT_TRUE(fileManager.registered());
    fileManager.failWith("org.example.Error.NotFound", "no such item");

    EXPECT_EQ(scriptNaming("/tmp/a").executeAndReturnError(),
              "org.example.Error.NotFound: no such item");
}

TEST(AppleScriptWithoutBus, ReportsThatThereIsNoSessionBus) {
    TempDir dir;
    // The address names a socket in a fresh folder where nothing listens, so connecting fails. The
    // fixture is not used here because it would start a bus.
    platform::file_manager_service::ScopedSessionBus sessionBus("unix:path=" +
                                                                (dir / "none").string());

    EXPECT_EQ(AppleScript::compile(scriptFor("/tmp/a"))->executeAndReturnError(), "no session bus");
}

} // namespace
