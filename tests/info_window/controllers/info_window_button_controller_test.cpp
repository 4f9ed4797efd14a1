/*
 * Drives the info window's button pane through its two sides: what a render shows for a given edit
 * state and file list, and what message a click or a file choice sends. The fixture gives the
 * tests the loaded pane, its controls by object name, and a record of sent messages that they
 * clear between steps. A render comes first in each test, because the pane needs its file list
 * before a position in the picker means anything. Two tests also cover input that must send
 * nothing: a null runtime and positions outside the list.
 */
#include "info_window/controllers/info_window_button_controller.h"

#include "app/app_messages.h"
#include "info_window/info_window_messages.h"
#include "utilities/file_system.h"

#include "support/info_window_interface.h"

#include <QAbstractButton>
#include <QComboBox>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Puts each name in one folder, so a picker title of "a" for /folder/a shows that the title is the
// last path component and not the whole path.
std::vector<Path> filesNamed(std::initializer_list<const char *> names) {
    std::vector<Path> files;
    for (const char *name : names)
        files.push_back(makePath(std::string("/folder/") + name));
    return files;
}

class ButtonPane : public PaneTest<InfoWindowButtonController> {
protected:
    ButtonPane() : PaneTest("buttons") {}

    // Asks isHidden() and not isVisible(), which would be false for each control while the window
    // itself is not on screen. A control that is not found counts as not shown.
    bool shown(const char *name) const {
        auto *widget = control<QWidget>(name);
        return widget && !widget->isHidden();
    }

    // The assertion leaves only this helper, so a missing button fails the test but does not stop
    // the caller's loop. QAbstractButton::click() also works on a hidden button, as long as it is
    // enabled.
    void click(const char *name) const {
        auto *button = control<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
};

} // namespace

TEST_F(ButtonPane, RenderShowsWhatTheEditsAndTheFileCountCallFor) {
    // The last three fields are the expected result. Apply and revert follow the edits alone, the
    // picker needs more than one file, and the "all" buttons need either: one edited file shows
    // them, and so do three files without edits.
    struct Case {
        const char *label;
        std::vector<Path> files;
        bool dirty;
        bool applyAndRevert;
        bool allFiles;
        bool picker;
    } cases[] = {
        {"one file, no edits", filesNamed({"a"}), false, false, false, false},
        {"one file, edits", filesNamed({"a"}), true, true, true, false},
        {"three files, no edits", filesNamed({"a", "b", "c"}), false, false, true, true},
        {"three files, edits", filesNamed({"a", "b", "c"}), true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The last file is the current one, so with three files the index is 2. A picker that
        // stayed at its first item would fail the index check below.
        pane->render(c.dirty, c.files, static_cast<int>(c.files.size()) - 1);
        EXPECT_EQ(shown("applyChanges"), c.applyAndRevert);
        EXPECT_EQ(shown("revertChanges"), c.applyAndRevert);
        EXPECT_EQ(shown("applyAllChanges"), c.allFiles);
        EXPECT_EQ(shown("revertAllChanges"), c.allFiles);
        EXPECT_EQ(shown("filePicker"), c.picker);
        // Looked up and checked in the one-file cases too: the picker is filled with one item even
        // while it is hidden.
        auto *picker = loaded.window()->findChild<QComboBox *>(QStringLiteral("filePicker"));
        ASSERT_EQ(picker->count(), static_cast<int>(c.files.size()));
        EXPECT_EQ(picker->currentIndex(), static_cast<int>(c.files.size()) - 1);
        EXPECT_EQ(picker->itemText(0), QStringLiteral("a"));
    }
    // Filling a combo box and setting its index can emit change signals, so this guards against a
    // render being taken for a user's choice.
    EXPECT_TRUE(sent.all().empty()) << "a render sends nothing";
}

TEST_F(ButtonPane, ThePickerShowsEachNameAsTextOnOneLine) {
    // The first name looks like markup and holds entities, and must come back character for
    // character. The second holds a line break, which has to become a visible return symbol so
    // that the item stays on one line.
    pane->render(false, filesNamed({"report <b>draft&lt;2&gt;.txt", "two\nlines.txt"}), 0);
    auto *picker = control<QComboBox>("filePicker");
    ASSERT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("report <b>draft&lt;2&gt;.txt"));
    EXPECT_EQ(picker->itemText(1), QStringLiteral("two\u23CElines.txt"));
}

TEST_F(ButtonPane, EachControlSendsItsOneMessage) {
    using Check = std::function<bool(const SentMessages &)>;
    // Pairs a button's object name with a test of what its click sent. Checks that need no field
    // return the message pointer itself, where null counts as failure.
    const std::pair<const char *, Check> cases[] = {
        {"closeButton",
         [](const SentMessages &s) {
             auto *msg = s.only<ButtonClickedMsg>();
             return msg && std::holds_alternative<InfoWindowButtonType::Close>(msg->type.value);
         }},
        {"applyChanges",
         [](const SentMessages &s) {
             auto *msg = s.only<ButtonClickedMsg>();
             // Compares the whole variant, so both the alternative and the false it carries must
             // match.
             return msg && msg->type.value ==
                               decltype(msg->type.value){InfoWindowButtonType::ApplyChanges{false}};
         }},
        {"revertChanges", [](const SentMessages &s) { return s.only<ReloadStateMsg>(); }},
        {"revealButton", [](const SentMessages &s) { return s.only<RevealInFinderMsg>(); }},
        {"openButton",
         [](const SentMessages &s) {
             auto *msg = s.only<OpenFileMsg>();
             return msg && msg->useDefaultApp;
         }},
        {"finderInfoButton", [](const SentMessages &s) { return s.only<ShowFinderInfoMsg>(); }},
        {"copyButton",
         [](const SentMessages &s) {
             // The button sends a request with no destination, so choosing one is left to whoever
             // handles the message. The move button below works the same way.
             auto *msg = s.only<CopyFileRequestMsg>();
             return msg && !msg->destination;
         }},
        {"moveButton",
         [](const SentMessages &s) {
             auto *msg = s.only<MoveFileRequestMsg>();
             return msg && !msg->destination;
         }},
        {"recycleButton", [](const SentMessages &s) { return s.only<RecycleCurrentItemMsg>(); }},
        {"listButton",
         [](const SentMessages &s) {
             auto *msg = s.only<ListWindowMsg>();
             return msg && msg->rootItems.empty() && msg->includeRootItems;
         }},
    };
    // Edits and a second file together bring up the apply and revert buttons, which a plain single
    // file would leave hidden.
    pane->render(true, filesNamed({"a", "b"}), 0);
    for (const auto &[button, check] : cases) {
        SCOPED_TRACE(button);
        // Without this, the message of the previous button would still be in the record and the
        // check would not see this click's message on its own.
        sent.clear();
        click(button);
        EXPECT_TRUE(check(sent));
    }

    // The pane stays rendered and only the runtime goes away, so the same buttons now take the
    // path that has nowhere to send to.
    pane->runtime = nullptr;
    sent.clear();
    for (const auto &[button, check] : cases)
        click(button);
    EXPECT_TRUE(sent.all().empty()) << "nothing is sent before the window sets runtime";
}

TEST_F(ButtonPane, PopUpChoiceNamesTheFileShownAtThatPosition) {
    const auto files = filesNamed({"a", "b", "c"});
    pane->render(false, files, 0);
    auto *picker = loaded.window()->findChild<QComboBox *>(QStringLiteral("filePicker"));
    ASSERT_NE(picker, nullptr);
    // Emits the signal of a user's choice directly. Position 2 of a, b, c must give the full path
    // /folder/c, not just the title in the picker.
    picker->activated(2);
    const auto *msg = sent.only<FrontFileChangeMsg>();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->file, files[2]);

    sent.clear();
    // With three files the valid positions are 0 to 2. Here 3 is one past the end and -1 is a
    // combo box's index for no selection; both must be ignored.
    pane->changeDisplayedFile(3);
    pane->changeDisplayedFile(-1);
    EXPECT_TRUE(sent.all().empty());
}
