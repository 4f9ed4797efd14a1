/*
 * Checks how the workspace functions show files in a file manager and open them with an
 * application, without touching the real desktop. A private session bus, a scoped default
 * application and temporary PATH and XDG folders replace what the code would otherwise find on the
 * machine. Reveal tests compare the D-Bus calls and the folder URLs recorded. Open tests start a
 * real shell script, which writes its arguments to a file that the fixture then waits for and
 * reads.
 */
#include "platform/ui/workspace.h"

#include "platform/ui/file_manager_service.h"
#include "support/fake_file_manager.h"
#include "support/log_capture.h"
#include "support/private_session_bus.h"
#include "support/temp_dir.h"

#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace workspace = platform::workspace;
using platform::file_manager_service::ScopedSessionBus;
using Strings = std::vector<std::string>;

// Stands in for the desktop's default application, keeping each URL it was asked to open.
class RecordingDefaultApplication {
public:
    // The handler stores `this` and appends to m_opened, so the object has to stay where it was
    // built. Its result, `opens`, plays the part of a desktop that could or could not open the
    // URL.
    explicit RecordingDefaultApplication(bool opens = true)
        : m_scope([this, opens](const QUrl &url) {
              // The fully encoded form keeps percent escapes, so a byte that is not UTF-8 is still
              // compared exactly, as in %FF.
              m_opened.push_back(url.toString(QUrl::FullyEncoded).toStdString());
              return opens;
          }) {}

    const Strings &opened() const { return m_opened; }

private:
    Strings m_opened;
    // Declared after m_opened, and so destroyed before it: the list the handler writes to outlives
    // the scope.
    workspace::ScopedDefaultApplication m_scope;
};

class Reveal : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start"; }

    PrivateSessionBus bus;
    // Takes its address from `bus`, so it must be declared after it; the bus then also outlives
    // the override.
    ScopedSessionBus sessionBus{bus.address()};
    RecordingDefaultApplication defaultApplication;
};

TEST_F(Reveal, ShowsAllItemsInOneCallByTheirExactUris) {
    FakeFileManager fileManager(bus.address());
    ASSERT_TRUE(fileManager.registered());

    workspace::activateFileViewerSelecting({"/tmp/reveal/a b", "/tmp/reveal/say \"hi\"",
                                            "/tmp/reveal/back\\slash", "/tmp/reveal/new\nline",
                                            "/tmp/reveal/#1", "/tmp/reveal/100%",
                                            "/tmp/reveal/\xff\xfe", "/tmp/reveal/caf\xc3\xa9"});

    // Each byte outside the plain set is escaped by itself: the two UTF-8 bytes of the accented
    // letter become %C3%A9, and the invalid pair becomes %FF%FE rather than a replacement
    // character.
    const Strings uris = {"file:///tmp/reveal/a%20b",        "file:///tmp/reveal/say%20%22hi%22",
                          "file:///tmp/reveal/back%5Cslash", "file:///tmp/reveal/new%0Aline",
                          "file:///tmp/reveal/%231",         "file:///tmp/reveal/100%25",
                          "file:///tmp/reveal/%FF%FE",       "file:///tmp/reveal/caf%C3%A9"};
    // One entry holding all eight URIs in the order given shows that the items were not sent one
    // call each; the startup id is expected empty.
    EXPECT_EQ(fileManager.calls(), (std::vector<FakeFileManager::Call>{{"ShowItems", uris, ""}}));
    EXPECT_TRUE(defaultApplication.opened().empty());
}

TEST_F(Reveal, WithoutAFileManagerOpensEachParentFolderOnce) {
    LogCapture log;

    workspace::activateFileViewerSelecting(
        {"/tmp/a/one", "/tmp/a/two", "/tmp/\xff/three", "/tmp/a/folder/", "/top"});

    // Five items give three folders, in order of first appearance. one, two and folder/ share
    // /tmp/a, the trailing slash not making folder its own parent, and /top has the root as its
    // parent.
    EXPECT_EQ(defaultApplication.opened(),
              (Strings{"file:///tmp/a", "file:///tmp/%FF", "file:///"}));
    EXPECT_TRUE(log.contains("org.freedesktop.DBus.Error.ServiceUnknown"));
}

// A refusal differs from an absent service: the file manager did answer, so the folder fallback is
// not used and the failure is logged once.
TEST_F(Reveal, AFileManagerThatRefusesOpensNoFolder) {
    FakeFileManager fileManager(bus.address());
    ASSERT_TRUE(fileManager.registered());
    fileManager.failWith("org.example.Error.Failed", "cannot show");
    LogCapture log;

    workspace::activateFileViewerSelecting({"/tmp/a/one"});

    EXPECT_EQ(fileManager.calls().size(), 1U);
    EXPECT_TRUE(defaultApplication.opened().empty());
    EXPECT_EQ(log.texts(platform::log::Severity::Error).size(), 1U);
}

TEST_F(Reveal, AnEmptyListDoesNothing) {
    // With a file manager present, an empty record means that no call was made, not that a call
    // found nobody to take it.
    FakeFileManager fileManager(bus.address());
    ASSERT_TRUE(fileManager.registered());

    workspace::activateFileViewerSelecting({});

    EXPECT_TRUE(fileManager.calls().empty());
    EXPECT_TRUE(defaultApplication.opened().empty());
}

TEST(RevealWithoutBus, OpensTheParentFolder) {
    TempDir dir;
    // Names a socket that does not exist in the fresh folder, so connecting to the bus itself
    // fails, a step earlier than a missing service.
    ScopedSessionBus sessionBus("unix:path=" + (dir / "none").string());
    RecordingDefaultApplication defaultApplication;

    workspace::activateFileViewerSelecting({"/tmp/a/one", "/tmp/a/two"});

    EXPECT_EQ(defaultApplication.opened(), Strings{"file:///tmp/a"});
}

// A program on PATH and a desktop entry that record the arguments they were started with,
// one NUL-terminated word each, into `arguments` beside them.
class OpenFile : public testing::Test {
protected:
    void SetUp() override {
        // Writes to a partial name and then renames within the same folder, so `arguments` appears
        // only when complete and a reader that sees it can read it at once.
        const std::string script = "#!/bin/sh\n"
                                   "for word in \"$@\"; do printf '%s\\0' \"$word\"; done > '" +
                                   (dir / "arguments.partial").string() + "'\n/bin/mv '" +
                                   (dir / "arguments.partial").string() + "' '" +
                                   (dir / "arguments").string() + "'\n";
        makeProgram("bin/quorvel-argument-recorder", script);
        dir.file("data/applications/org.quorvel.Recorder.desktop",
                 "[Desktop Entry]\nType=Application\nName=Recorder\n"
                 "Exec=quorvel-argument-recorder --uri %u\n");
        // Has the same id as the user's entry but passes --system, so the recorded words tell
        // which of the two was used.
        dir.file("system/applications/org.quorvel.Recorder.desktop",
                 "[Desktop Entry]\nType=Application\nName=Recorder\n"
                 "Exec=quorvel-argument-recorder --system %f\n");
        dir.file("system/applications/org.quorvel.Missing.desktop",
                 "[Desktop Entry]\nType=Application\nExec=quorvel-no-such-program %f\n");
    }

    void makeProgram(const std::string &name, const std::string &script) {
        // Gives the owner execute permission, without which the script could not be started by
        // name.
        fs::permissions(dir.file(name, script), fs::perms::owner_all);
    }

    // The words the recorder was started with, once it has written them.
    std::optional<Strings> recordedArguments() {
        const fs::path file = dir / "arguments";
        // Runs the event loop while waiting, for up to 20 seconds; nullopt means that the recorder
        // never finished writing.
        if (!QTest::qWaitFor([&] { return fs::exists(file); }, 20000))
            return std::nullopt;
        const std::string contents = contentsOfFile(file);
        // Removed so that the next call waits for the next start instead of reading these words
        // again.
        fs::remove(file);
        Strings words;
        // Every word ends with NUL, the last one too. For "a\0b\0" the ends are at 1 and 3, the
        // starts go 0, 2, 4, and 4 equals the size, so the loop stops after two words. An empty
        // argument is kept as an empty word.
        for (std::size_t start = 0; start < contents.size();) {
            const auto end = contents.find('\0', start);
            words.push_back(contents.substr(start, end - start));
            start = end + 1;
        }
        return words;
    }

    TempDir dir;
    // These three build their values from `dir`, so it must be declared before them.
    ScopedEnv path{"PATH", (dir / "bin").string() + ":/usr/bin:/bin"};
    ScopedEnv dataHome{"XDG_DATA_HOME", (dir / "data").string()};
    ScopedEnv dataDirs{"XDG_DATA_DIRS", (dir / "system").string()};
};

TEST_F(OpenFile, AProgramOnPathGetsTheFileAsItsOneArgument) {
    // Names that a shell would split, expand or run, along with a newline and bytes that are not
    // UTF-8; each must arrive unchanged as a single word.
    for (const std::string name :
         {"with space.txt", "it's \"quoted\"", "a; touch owned", "$(touch owned)", "`touch owned`",
          "back\\slash", "new\nline", "-dash", "\xff\xfe"}) {
        const std::string file = (dir / name).string();
        EXPECT_TRUE(workspace::openFile(file, "quorvel-argument-recorder")) << name;
        EXPECT_EQ(recordedArguments(), Strings{file}) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "owned"));
}

TEST_F(OpenFile, ADesktopEntryIdFindsTheUsersEntryFirst) {
    const std::string file = (dir / "a b.txt").string();
    // %u in the entry stands for a URL, so the space is expected as %20, while the rest of the
    // path is taken as needing no escapes.
    const std::string uri = "file://" + (dir / "a%20b.txt").string();
    for (const std::string id : {"org.quorvel.Recorder", "org.quorvel.Recorder.desktop"}) {
        EXPECT_TRUE(workspace::openFile(file, id)) << id;
        EXPECT_EQ(recordedArguments(), (Strings{"--uri", uri})) << id;
    }
}

TEST_F(OpenFile, IsFalseWhenNothingCouldBeStarted) {
    // The file is executable but its interpreter does not exist, so the failure shows only when
    // the program is started, not when it is looked up.
    makeProgram("bin/quorvel-broken-interpreter", "#!/nonexistent/interpreter\n");
    dir.file("bin/quorvel-not-executable", "#!/bin/sh\n");
    for (const std::string &application :
         Strings{"quorvel-no-such-program", "quorvel-broken-interpreter", "quorvel-not-executable",
                 "org.quorvel.Missing", (dir / "bin/quorvel-argument-recorder").string(), ""}) {
        EXPECT_FALSE(workspace::openFile((dir / "a").string(), application)) << application;
    }
    EXPECT_FALSE(fs::exists(dir / "arguments"));
}

TEST(OpenFileDefault, HandsTheFileUrlToTheDefaultApplication) {
    RecordingDefaultApplication defaultApplication;

    EXPECT_TRUE(workspace::openFile("/tmp/a b#1", std::nullopt));
    EXPECT_TRUE(workspace::openFile("/tmp/\xff", std::nullopt));

    // The # has to become %23, or the URL would end the path there and read the 1 as a fragment.
    EXPECT_EQ(defaultApplication.opened(), (Strings{"file:///tmp/a%20b%231", "file:///tmp/%FF"}));
}

TEST(OpenFileDefault, IsFalseWhenTheDefaultApplicationDidNotOpen) {
    RecordingDefaultApplication defaultApplication(false);

    EXPECT_FALSE(workspace::openFile("/tmp/a", std::nullopt));
}

} // namespace
