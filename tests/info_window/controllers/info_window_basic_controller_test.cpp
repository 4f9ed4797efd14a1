/*
 * Tests the pane with a file's icon, name, kind, tags and location: what it shows, which values it
 * marks as edited, and when it sends a new name. Most tests hand it a shared fake state, edit the
 * fake's current values and render again, as nothing here applies a sent message by itself. Full
 * texts are read from tooltips, because the labels may cut them. Only the name can be edited; it
 * is sent on Return or on a flush, and a render must not destroy it in between.
 */
#include "info_window/controllers/info_window_basic_controller.h"

#include "info_window/info_window_messages.h"
#include "info_window/path_state.h"
#include "platform/ui/workspace_icon.h"

#include "support/info_window_interface.h"
#include "support/log_capture.h"
#include "support/path_at.h"
#include "support/temp_dir.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using Tags = std::unordered_set<FinderTag>;

/// A basic state as a test sets it; the current values start as the originals.
class FakeBasicInfo final : public BasicInfoState {
public:
    FakeBasicInfo(std::string fileName, Path holder, Tags tagSet = {},
                  std::optional<platform::Image> image = std::nullopt)
        : iconTracker(std::move(image)), nameTracker(std::move(fileName)),
          tagsTracker(std::move(tagSet)), folder(std::move(holder)) {}

    const ChangeTracker<platform::Image> &icon() const override { return iconTracker; }
    const ChangeTracker<std::string> &name() const override { return nameTracker; }
    const std::string &kind() const override { return kindText; }
    const ChangeTracker<Tags> &tags() const override { return tagsTracker; }
    const Path &location() const override { return folder; }

    ChangeTracker<platform::Image> iconTracker;
    ChangeTracker<std::string> nameTracker;
    // Kept as a plain string without an original, so the kind can never count as edited and has no
    // mark.
    std::string kindText = "Plain Text Document";
    ChangeTracker<Tags> tagsTracker;
    Path folder;
};

const Color red{"#FF0000", "Red"};
// A colour that is present but has no name, unlike a tag with no colour at all; the two are shown
// differently.
const Color unnamed{"#000000", ""};

class BasicInfoPane : public PaneTest<InfoWindowBasicController> {
protected:
    BasicInfoPane() : PaneTest("basicInfo") {}

    void SetUp() override {
        PaneTest::SetUp();
        name = child<QLineEdit>("name");
    }

    template <class T> T *child(const char *objectName) const { return control<T>(objectName); }
    QString text(const char *label) const { return child<QLabel>(label)->text(); }
    // Needs both the visible label and a picture in it, as either one alone shows the user
    // nothing.
    bool markShown(const char *mark) const {
        const auto *label = child<QLabel>(mark);
        return label->isVisible() && !label->pixmap().isNull();
    }
    /// Types `typed` over the whole name and ends the edit as a user does, with Return.
    void editName(const QString &typed) const {
        // With the whole name selected the first key replaces it, so `typed` becomes the complete
        // text rather than an addition.
        name->selectAll();
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
    }

    TempDir dir;
    QLineEdit *name = nullptr;
};

// Tags sit in an unordered set, so their order in the text is not fixed. Splitting "Work (Red),
// Home" into a set makes the comparison independent of it, and an empty text gives an empty set,
// not one holding "".
std::set<QString> tokensOf(const QString &text) {
    const QStringList tokens = text.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    return {tokens.begin(), tokens.end()};
}

} // namespace

TEST_F(BasicInfoPane, RendersARealFileUnmarked) {
    const auto folder = dir.folder("docs");
    const auto state = PathState::withPath(pathAt(dir.file("docs/notes.txt", "words")));
    ASSERT_NE(state, nullptr);
    pane->render(state);

    EXPECT_EQ(name->text(), QStringLiteral("notes.txt"));
    EXPECT_EQ(text("kind").toStdString(), state->kind());
    const Path location = pathAt(folder);
    // A volume without a name adds nothing, which leaves the folder path alone as the expected
    // text.
    const std::string volume = location.fileSystem->volumeName(location).value_or("");
    EXPECT_EQ(child<QLabel>("location")->toolTip().toStdString(), volume + folder.string());
    EXPECT_FALSE(child<QLabel>("icon")->pixmap().isNull());
    for (const char *mark : {"iconModified", "nameModified", "tagsModified"})
        EXPECT_FALSE(markShown(mark)) << mark;
    EXPECT_TRUE(sent.all().empty());
}

TEST_F(BasicInfoPane, MarksExactlyTheEditedValues) {
    const platform::Image textIcon = platform::iconForFile(dir.file("a.txt").string());
    const platform::Image folderIcon = platform::iconForFile(dir.path().string());
    // `edit` changes a fresh state before it is rendered, and `mark` names the one mark that must
    // then appear; null means that none may.
    const struct {
        const char *label;
        std::function<void(FakeBasicInfo &)> edit;
        const char *mark;
    } cases[] = {
        {"icon of another kind", [&](FakeBasicInfo &s) { s.iconTracker.value = folderIcon; },
         "iconModified"},
        {"icon removed", [](FakeBasicInfo &s) { s.iconTracker.value.reset(); }, "iconModified"},
        {"name", [](FakeBasicInfo &s) { s.nameTracker.value = "b.txt"; }, "nameModified"},
        {"tag added",
         [](FakeBasicInfo &s) {
             // Goes into the current tags only; the original set keeps its two entries, so the
             // sets differ.
             s.tagsTracker.value->insert({"Play", red});
         },
         "tagsModified"},
        {"same tags added in another order",
         [](FakeBasicInfo &s) {
             // The same two tags as the original, inserted the other way round. Sets compare by
             // content, so this is no edit.
             s.tagsTracker.value = Tags{{"Home", std::nullopt}, {"Work", red}};
         },
         nullptr},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.label);
        // Built anew for each case so that one case's edit cannot set off a mark in the next.
        auto state = std::make_shared<FakeBasicInfo>(
            "a.txt", pathAt(dir.path()), Tags{{"Work", red}, {"Home", std::nullopt}}, textIcon);
        entry.edit(*state);
        pane->render(state);
        for (const char *mark : {"iconModified", "nameModified", "tagsModified"}) {
            SCOPED_TRACE(mark);
            // The check for null comes first because comparing a std::string with a null pointer
            // is undefined.
            EXPECT_EQ(markShown(mark), entry.mark && std::string(mark) == entry.mark);
        }
    }
}

TEST_F(BasicInfoPane, TagsShowTheirColourNamesInBrackets) {
    // Brackets depend on whether the tag has a colour, not on the colour's name: a nameless colour
    // gives "Gray ()", no colour gives plain "Home".
    const struct {
        const char *label;
        Tags tags;
        std::set<QString> tokens;
    } cases[] = {
        {"coloured and plain", {{"Work", red}, {"Home", std::nullopt}}, {"Work (Red)", "Home"}},
        {"colour without a name", {{"Gray", unnamed}}, {"Gray ()"}},
        {"none", {}, {}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.label);
        pane->render(std::make_shared<FakeBasicInfo>("a", pathAt(dir.path()), entry.tags));
        EXPECT_EQ(tokensOf(child<QLabel>("tags")->toolTip()), entry.tokens);
    }
}

TEST_F(BasicInfoPane, LocationIsTheVolumeNameFollowedByTheFolderPath) {
    const Path root = makePath("/");
    const std::string volume = root.fileSystem->volumeName(root).value_or("");
    pane->render(std::make_shared<FakeBasicInfo>("etc", root));
    // The volume name and the path are joined with nothing between them, since the path brings its
    // own leading slash.
    EXPECT_EQ(child<QLabel>("location")->toolTip().toStdString(), volume + "/");

    // A folder that is gone still shows where the file was.
    pane->render(std::make_shared<FakeBasicInfo>("a", pathAt(dir / "gone")));
    EXPECT_TRUE(child<QLabel>("location")
                    ->toolTip()
                    .endsWith(QString::fromStdString((dir / "gone").string())));
}

TEST_F(BasicInfoPane, LongTextsAreCutInTheMiddleButTheNameFieldKeepsItAll) {
    // This render with a short name provides the width that the long texts are measured against.
    pane->render(std::make_shared<FakeBasicInfo>("a", pathAt(dir.path())));
    const int widthForShortTexts = loaded.window()->sizeHint().width();
    // Exists only in the fake, so no file has to be created with a name of 300 characters.
    const std::string longName(300, 'n');
    const auto folder = dir.folder(std::string(200, 'f') + "/end");
    pane->render(std::make_shared<FakeBasicInfo>(longName, pathAt(folder)));
    // Lets pending layout and resize events run before the sizes and the cut text are read.
    QCoreApplication::processEvents();

    EXPECT_EQ(loaded.window()->sizeHint().width(), widthForShortTexts);
    EXPECT_EQ(name->text().toStdString(), longName);
    const auto *location = child<QLabel>("location");
    // U+2026 is the ellipsis put in place of the part cut out. The last folder name, "end", must
    // survive behind it, which a cut at the end would not allow.
    EXPECT_TRUE(location->text().contains(QChar(0x2026))) << location->text().toStdString();
    EXPECT_TRUE(location->text().endsWith(QStringLiteral("end")));
    EXPECT_TRUE(location->toolTip().endsWith(QString::fromStdString(folder.string())));
}

TEST_F(BasicInfoPane, NamesInLabelsAreShownAsTextWithANewlineMarked) {
    // Holds a tag, ready-made entities and a newline at once, the three things a label or tooltip
    // could interpret instead of show.
    const auto folder = dir.folder("report <b>draft&lt;2&gt;\nend");
    auto state = std::make_shared<FakeBasicInfo>("a", pathAt(folder));
    state->kindText = "<i>Kind</i>";
    pane->render(state);
    QCoreApplication::processEvents();

    // U+23CE is the return symbol that stands for the newline, so the name stays on one line and
    // the break can still be seen.
    const QString shownFolder =
        QString::fromStdString(folder.string()).replace(QLatin1Char('\n'), QChar(0x23CE));
    const auto *location = child<QLabel>("location");
    // With its default format a QLabel guesses whether a text is rich, and "<b>" could make it so;
    // plain text rules that out.
    EXPECT_EQ(location->textFormat(), Qt::PlainText);
    EXPECT_FALSE(location->text().contains(QLatin1Char('\n')));
    // Only the tail is compared, because the middle of the path may have been cut to fit.
    EXPECT_TRUE(location->text().endsWith(QStringLiteral("lt;2&gt;\u23CEend")))
        << location->text().toStdString();
    // The tooltip is HTML, so it is parsed as Qt would before comparing. Unescaped, "<b>" would
    // vanish in the parsing and "&lt;" would turn into "<"; either would break the match with the
    // folder's name.
    QTextDocument tip;
    tip.setHtml(location->toolTip());
    EXPECT_TRUE(tip.toPlainText().endsWith(shownFolder)) << "the tooltip shows the markup as text";
    EXPECT_EQ(child<QLabel>("kind")->textFormat(), Qt::PlainText);
    EXPECT_EQ(text("kind"), QStringLiteral("<i>Kind</i>"));
}

TEST_F(BasicInfoPane, AnEditedNameIsSentOnceAsTyped) {
    auto state = std::make_shared<FakeBasicInfo>("a.txt", pathAt(dir.path()));
    pane->render(state);
    // Spaces are legal in file names, so the ones at both ends must reach the message untrimmed.
    editName(QStringLiteral(" b.txt "));
    const auto *update = sent.only<FieldUpdatedMsg>();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->field, InfoWindowEditableField::FileName);
    EXPECT_EQ(update->value, " b.txt ");
    EXPECT_TRUE(update->updateIsValid);
}

TEST_F(BasicInfoPane, EditingBackToTheNameOnDiskSendsItAndHidesTheMark) {
    auto state = std::make_shared<FakeBasicInfo>("a.txt", pathAt(dir.path()));
    state->nameTracker.value = "b.txt";
    pane->render(state);
    ASSERT_TRUE(markShown("nameModified"));

    // Equal to the original but not to the current "b.txt". The pane must compare with the current
    // name, or the user could not undo a rename by typing the old one.
    editName(QStringLiteral("a.txt"));
    const auto *update = sent.only<FieldUpdatedMsg>();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->value, "a.txt");

    // Takes over the sent value as the program's state would. Current and original are now both
    // "a.txt", so the mark goes.
    state->nameTracker.value = update->value;
    pane->render(state);
    EXPECT_FALSE(markShown("nameModified"));
}

TEST_F(BasicInfoPane, AnUnchangedNameSendsNothingAndSaysSo) {
    const struct {
        const char *label;
        std::string name;
    } cases[] = {
        {"plain name", "a.txt"},
        // The field cannot hold these bytes; leaving it must not rename the file.
        {"name that is not UTF-8", "caf\xE9.txt"},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.label);
        pane->render(std::make_shared<FakeBasicInfo>(entry.name, pathAt(dir.path())));
        // Set up after the render, so the notice can only come from the Return below.
        LogCapture log;
        // The lone byte E9 is not valid UTF-8, so the field shows a substitute character and its
        // text never converts back to the same bytes. The pane has to compare with the text it
        // displayed, not with the raw name.
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(sent.all().empty());
        EXPECT_TRUE(log.contains("no actual update was performed on edited field. ignoring..."));
    }
}

TEST_F(BasicInfoPane, NothingIsSentWithoutRuntimeOrFromAFieldTaggedOtherwise) {
    pane->render(std::make_shared<FakeBasicInfo>("a.txt", pathAt(dir.path())));
    LogCapture log;
    pane->runtime = nullptr;
    editName(QStringLiteral("b.txt"));

    pane->runtime = sent.runtime();
    // The field's tag tells the pane which value was edited; with another number the edit belongs
    // to no field it knows.
    name->setProperty("tag", 2);
    editName(QStringLiteral("c.txt"));
    EXPECT_TRUE(sent.all().empty());
    // Not even the notice about an unchanged name may appear, so both edits are dropped before any
    // comparison is made.
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(BasicInfoPane, RenderLeavesANameBeingEditedAlone) {
    auto state = std::make_shared<FakeBasicInfo>("a.txt", pathAt(dir.path()));
    pane->render(state);
    // Setting the text again, even to the same name, would move the cursor to the end, position 5
    // in "a.txt".
    name->setCursorPosition(1);
    pane->render(state);
    EXPECT_EQ(name->cursorPosition(), 1);

    // Nothing has been typed here, so a new name from the state replaces the old one; only unsent
    // typing holds it off.
    state->nameTracker.value = "other.txt";
    pane->render(state);
    EXPECT_EQ(name->text(), QStringLiteral("other.txt"));
    EXPECT_TRUE(sent.all().empty());
}

// A render while a name is typed but not confirmed (a reply arriving, a toolbar button
// that takes no focus) keeps the typed text; the window's flush sends it as typed.
TEST_F(BasicInfoPane, ANameTypedButNotConfirmedSurvivesARenderAndIsSentOnFlush) {
    auto state = std::make_shared<FakeBasicInfo>("a.txt", pathAt(dir.path()));
    pane->render(state);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("typed.txt"));
    // The state still says "a.txt". The field differs because of unsent typing, which this render
    // must neither overwrite nor send.
    pane->render(state);
    EXPECT_EQ(name->text(), QStringLiteral("typed.txt"));
    EXPECT_TRUE(sent.all().empty());

    pane->flushPendingEdit();
    ASSERT_EQ(sent.all().size(), 1u);
    const auto *update = as<FieldUpdatedMsg>(sent.all().front());
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->field, InfoWindowEditableField::FileName);
    EXPECT_EQ(update->value, "typed.txt");

    // Once sent, the field follows the state again: another file's name replaces it.
    pane->render(std::make_shared<FakeBasicInfo>("b.txt", pathAt(dir.path())));
    EXPECT_EQ(name->text(), QStringLiteral("b.txt"));
    // The sent text is no longer pending, and a name filled in by a render does not count as
    // typed, so this flush has nothing to do.
    pane->flushPendingEdit();
    EXPECT_EQ(sent.all().size(), 1u) << "nothing typed since";
}
