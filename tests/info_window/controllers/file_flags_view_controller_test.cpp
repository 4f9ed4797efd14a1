/*
 * Checks that the flags pane shows a state's flags in its boxes, marks the edited ones, and sends
 * one toggle message for each click on an editable box. The tests render a fake whose flags they
 * set freely, except the last, which reads a real file. The boxes, their marks and the expected
 * messages are tied together by the table of editable flags, which most tests walk through.
 */
#include "info_window/controllers/file_flags_view_controller.h"

#include "info_window/info_window_messages.h"

#include "info_window/path_state.h"

#include "support/info_window_interface.h"
#include "support/path_at.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <array>

#include <gtest/gtest.h>

namespace {

/// Flags as a test sets them: each editable one read from disk as `original`.
class FakeFlags final : public FileFlagsState {
public:
    // Gives all five flags the same original, so a test can start from all off or all on and make
    // a flag edited by changing its `value` alone.
    explicit FakeFlags(bool original = false)
        : flags{ChangeTracker<bool>(original), ChangeTracker<bool>(original),
                ChangeTracker<bool>(original), ChangeTracker<bool>(original),
                ChangeTracker<bool>(original)} {}

    const ChangeTracker<bool> &flag(FileFlag flag) const override {
        return flags[static_cast<size_t>(flag)];
    }
    bool hasCustomIcon() const override { return customIcon; }
    bool isAlias() const override { return alias; }
    bool isPackage() const override { return package; }

    ChangeTracker<bool> &tracker(FileFlag flag) { return flags[static_cast<size_t>(flag)]; }

    /// By the flags' raw values.
    std::array<ChangeTracker<bool>, 5> flags;
    bool customIcon = false;
    bool alias = false;
    bool package = false;
};

// `box` is the object name of the check box; its mark is the label named the same with "Modified"
// added, such as "lockedModified".
struct Flag {
    const char *box;
    FileFlag flag;
};

const Flag editableFlags[] = {
    {"extensionHidden", FileFlag::ExtensionHidden},
    {"nameLocked", FileFlag::NameLocked},
    {"locked", FileFlag::Locked},
    {"invisible", FileFlag::Invisible},
    {"stationary", FileFlag::Stationary},
};

class FlagsPane : public PaneTest<FileFlagsViewController> {
protected:
    FlagsPane() : PaneTest("flags") {}

    QAbstractButton *box(const std::string &name) const {
        return control<QAbstractButton>(name.c_str());
    }
    // A missing label counts as not shown. A visible label without a picture does too, since the
    // user would see nothing.
    bool markShown(const std::string &box) const {
        const auto *mark = control<QLabel>((box + "Modified").c_str());
        return mark && mark->isVisible() && !mark->pixmap().isNull();
    }
};

} // namespace

TEST_F(FlagsPane, RenderShowsEachCurrentValueAndMarksOnlyTheEditedFlag) {
    // One pane serves all rounds, so each render must also clear the check and the mark left by
    // the flag edited in the round before.
    for (const Flag &edited : editableFlags) {
        SCOPED_TRACE(edited.box);
        FakeFlags state(false);
        state.tracker(edited.flag).value = true;
        pane->render(state);
        for (const Flag &flag : editableFlags) {
            SCOPED_TRACE(flag.box);
            // Compares addresses, not characters. That works because both pointers come from the
            // same table, where each entry has its own name.
            const bool isEdited = flag.box == edited.box;
            EXPECT_EQ(box(flag.box)->isChecked(), isEdited);
            EXPECT_EQ(markShown(flag.box), isEdited);
        }
    }
    EXPECT_TRUE(sent.all().empty());
}

TEST_F(FlagsPane, ToggledBackFlagsHideTheirMarks) {
    FakeFlags state(true);
    for (const Flag &flag : editableFlags)
        state.tracker(flag.flag).value = false;
    // With originals of true, this render sees all flags as edited, so the next one has marks to
    // take away.
    pane->render(state);
    for (const Flag &flag : editableFlags)
        state.tracker(flag.flag).value = true;
    pane->render(state);
    for (const Flag &flag : editableFlags) {
        SCOPED_TRACE(flag.box);
        EXPECT_TRUE(box(flag.box)->isChecked());
        EXPECT_FALSE(markShown(flag.box));
    }
}

TEST_F(FlagsPane, ReadOnlyBoxesShowTheirFlagsAndIgnoreClicks) {
    FakeFlags state;
    state.alias = true;
    state.package = true;
    pane->render(state);
    EXPECT_FALSE(box("customIcon")->isChecked());
    EXPECT_TRUE(box("alias")->isChecked());
    EXPECT_TRUE(box("package")->isChecked());

    for (const char *name : {"customIcon", "alias", "package"}) {
        SCOPED_TRACE(name);
        const bool before = box(name)->isChecked();
        // A real mouse event instead of click(), so the box must turn it down as it would a
        // user's. NoFocus below keeps the keyboard from reaching the box.
        QTest::mouseClick(box(name), Qt::LeftButton);
        EXPECT_EQ(box(name)->isChecked(), before);
        EXPECT_EQ(box(name)->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_TRUE(sent.all().empty());
}

TEST_F(FlagsPane, EachClickSendsOneToggleOfItsFlag) {
    pane->render(FakeFlags());
    for (const Flag &flag : editableFlags) {
        SCOPED_TRACE(flag.box);
        // Leaves just the next click's message to look at. There is no render between clicks, and
        // the message names the flag, not its new value.
        sent.clear();
        QTest::mouseClick(box(flag.box), Qt::LeftButton);
        const auto *toggle = sent.only<ToggleFileFlagMsg>();
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->flag, flag.flag);
    }
}

TEST_F(FlagsPane, NothingIsSentWithoutRuntimeOrForATagThatIsNoFlag) {
    pane->render(FakeFlags());
    pane->runtime = nullptr;
    QTest::mouseClick(box("locked"), Qt::LeftButton);

    pane->runtime = sent.runtime();
    // Raw flag values index an array of five, 0 to 4, so 5 is the first number that stands for no
    // flag.
    box("invisible")->setProperty("tag", 5);
    QTest::mouseClick(box("invisible"), Qt::LeftButton);
    EXPECT_TRUE(sent.all().empty());
}

TEST_F(FlagsPane, TheStateOfAFreshFileIsUnmarked) {
    TempDir dir;
    // A state read from disk has had no edits, so each current value equals its original and no
    // mark may appear.
    const auto state = PathState::withPath(pathAt(dir.file("plain", "data")));
    ASSERT_NE(state, nullptr);
    pane->render(*state);
    for (const Flag &flag : editableFlags)
        EXPECT_FALSE(markShown(flag.box)) << flag.box;
    EXPECT_FALSE(box("customIcon")->isChecked());
}
