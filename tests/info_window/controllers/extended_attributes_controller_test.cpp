/*
 * Drives the extended attributes pane through its Qt widgets and checks the messages it sends
 * back. Each test renders a fake state, types or clicks as a user would, then looks at what `sent`
 * has collected. Comment text goes out after a pause in typing, a code when its editing ends, and
 * a flush sends either at once. The pane works from the state it is handed, so a test that needs
 * the effect of a sent edit writes the new value into the fake and renders again.
 */
#include "info_window/controllers/extended_attributes_controller.h"

#include "info_window/info_window_messages.h"

#include "support/info_window_interface.h"
#include "support/log_capture.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Text = std::optional<std::string>;

// Comfortably past the pane's 0.25 s pause, for checks that nothing more arrives.
constexpr int afterThePause = 600;

// A test edits the trackers directly and renders the result. Assigning `value` alone leaves the
// original as constructed, and that difference is what turns a mark on: "R*ch" over an original
// "ttxt" marks the creator.
struct FakeExtendedAttributes final : ExtendedAttributeState {
    const ChangeTracker<std::string> &creator() const override { return creatorTracker; }
    const ChangeTracker<std::string> &type() const override { return typeTracker; }
    const ChangeTracker<std::string> &finderComment() const override { return finderTracker; }
    const ChangeTracker<std::string> &attachedComment() const override { return attachedTracker; }
    const ChangeTracker<std::string> &version() const override { return versionTracker; }

    ChangeTracker<std::string> creatorTracker{Text("ttxt")};
    ChangeTracker<std::string> typeTracker{Text("TEXT")};
    // Absent rather than empty. The field shows both as "", so tests starting from here also cover
    // how the pane treats a missing comment.
    ChangeTracker<std::string> finderTracker{Text()};
    ChangeTracker<std::string> attachedTracker{Text("from the fork")};
    ChangeTracker<std::string> versionTracker{Text("1.2.3")};
};

class ExtendedAttributesPane : public PaneTest<ExtendedAttributesController> {
protected:
    ExtendedAttributesPane() : PaneTest("extendedAttributes") {}

    QLineEdit *field(const char *name) const { return control<QLineEdit>(name); }
    // Asks for the label's own hidden flag, so the answer does not depend on whether the
    // surrounding window is on screen.
    bool markShown(const char *name) const { return !control<QLabel>(name)->isHidden(); }

    // Keys go in at the cursor and the old text stays, so a caller that wants to replace it must
    // select it first.
    void typeInto(const char *name, const QString &keys) const {
        QLineEdit *edit = field(name);
        edit->setFocus();
        QTest::keyClicks(edit, keys);
    }
    // Return makes a QLineEdit report that its editing has finished without the focus having to
    // leave it.
    void endEditing(const char *name) const { QTest::keyClick(field(name), Qt::Key_Return); }
    // Runs the event loop, so the pane's timer can fire, and returns as soon as `count` messages
    // are there. It does not show that no more will follow; for that a test also waits
    // `afterThePause`.
    bool waitForMessages(size_t count) const {
        return QTest::qWaitFor([&] { return sent.all().size() >= count; }, 5000);
    }

    FakeExtendedAttributes state;
};

// A failed ASSERT here leaves only this helper, before the null pointer is read; the calling test
// carries on.
void expectFieldUpdate(const MsgPtr &msg, InfoWindowEditableField field, const std::string &text) {
    const auto *update = as<FieldUpdatedMsg>(msg);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->field, field);
    EXPECT_EQ(update->value, text);
    EXPECT_TRUE(update->updateIsValid);
}

TEST_F(ExtendedAttributesPane, RenderShowsTheCodesTheCommentOfTheKindChosenAndTheVersion) {
    state.creatorTracker.value = "R*ch";
    pane->render(state, false);
    EXPECT_EQ(field("creator")->text(), "R*ch");
    EXPECT_TRUE(markShown("creatorChanged"));
    EXPECT_EQ(field("fileType")->text(), "TEXT");
    EXPECT_FALSE(markShown("fileTypeChanged"));
    EXPECT_EQ(field("comments")->text(), "");
    EXPECT_FALSE(field("comments")->isReadOnly());
    EXPECT_FALSE(markShown("commentsChanged"));
    EXPECT_TRUE(control<QAbstractButton>("finderCommentSelector")->isChecked());
    EXPECT_EQ(control<QLabel>("version")->toolTip(), "1.2.3");

    // One state holds both comments, and the second argument of render picks which is shown. This
    // edit is therefore visible only in the second render, which passes true.
    state.attachedTracker.value = "edited";
    state.versionTracker.value.reset();
    pane->render(state, true);
    EXPECT_EQ(field("comments")->text(), "edited");
    EXPECT_TRUE(field("comments")->isReadOnly()) << "the fork's comment is not editable";
    EXPECT_TRUE(markShown("commentsChanged"));
    EXPECT_TRUE(control<QAbstractButton>("customCommentSelector")->isChecked());
    EXPECT_FALSE(control<QAbstractButton>("finderCommentSelector")->isChecked());
    EXPECT_EQ(control<QLabel>("version")->toolTip(), "<no version information available>");
    // Filling fields and checking selectors from code must not be mistaken for user edits, or each
    // render would send back what it has just shown.
    EXPECT_TRUE(sent.all().empty()) << "a render never sends";
}

TEST_F(ExtendedAttributesPane, TypingSendsTheCommentOnceAfterThePause) {
    pane->render(state, false);
    typeInto("comments", "abc");
    EXPECT_TRUE(sent.all().empty()) << "nothing before the pause";
    ASSERT_TRUE(waitForMessages(1));
    // The wait above ends with the first message, so a repeat would show up only now.
    QTest::qWait(afterThePause);
    ASSERT_EQ(sent.all().size(), 1u);
    expectFieldUpdate(sent.all().front(), InfoWindowEditableField::Comments, "abc");

    // Plays the part of the edit being applied. The original comment is still absent, so the same
    // text now counts as a change and is marked.
    state.finderTracker.value = "abc";
    pane->render(state, false);
    EXPECT_TRUE(markShown("commentsChanged"));
}

TEST_F(ExtendedAttributesPane, TypingAndDeletingWithinThePauseSendsNothing) {
    LogCapture log(platform::log::Severity::Debug);
    pane->render(state, false);
    typeInto("comments", "x");
    // The field is back to "", which for a comment counts as equal to the absent one, so the end
    // of the pause finds nothing to send.
    QTest::keyClick(field("comments"), Qt::Key_Backspace);
    QTest::qWait(afterThePause);
    EXPECT_TRUE(sent.all().empty());
    EXPECT_TRUE(
        log.contains("no actual update was performed on edited field. ignoring... field=comment"));
}

TEST_F(ExtendedAttributesPane, APendingCommentIsSentBeforeTheCommentKindChanges) {
    pane->render(state, false);
    typeInto("comments", "note");
    // Clicked while the pause is still running. The text has to go first, since a message sent
    // after the change of kind would arrive when another comment is already selected.
    control<QAbstractButton>("customCommentSelector")->click();
    ASSERT_EQ(sent.all().size(), 2u);
    expectFieldUpdate(sent.all()[0], InfoWindowEditableField::Comments, "note");
    ASSERT_NE(as<ChangeCommentTypeMsg>(sent.all()[1]), nullptr);
    EXPECT_TRUE(as<ChangeCommentTypeMsg>(sent.all()[1])->custom);
    QTest::qWait(afterThePause);
    EXPECT_EQ(sent.all().size(), 2u) << "the flushed text is not sent a second time";
}

TEST_F(ExtendedAttributesPane, FlushSendsAPendingCommentAtOnceForTheFileItWasTypedFor) {
    pane->render(state, false);
    typeInto("comments", "for a");
    pane->flushPendingEdit();
    ASSERT_EQ(sent.all().size(), 1u);
    expectFieldUpdate(sent.all().front(), InfoWindowEditableField::Comments, "for a");

    // The window's next render shows another file; nothing typed earlier reaches it.
    FakeExtendedAttributes otherFile;
    otherFile.finderTracker.value = "b's comment";
    pane->render(otherFile, false);
    EXPECT_EQ(field("comments")->text(), "b's comment");
    // Tries both ways an old edit could still leave the pane, a flush and the end of the pause;
    // the count must stay at the one message sent before the other file was shown.
    pane->flushPendingEdit();
    QTest::qWait(afterThePause);
    EXPECT_EQ(sent.all().size(), 1u);
}

TEST_F(ExtendedAttributesPane, ARenderLeavesTheTextBeingTypedAndItsCursorAlone) {
    pane->render(state, false);
    typeInto("comments", "abc");
    ASSERT_TRUE(waitForMessages(1));
    // Home and then Right put the cursor at position 1. QLineEdit::setText moves the cursor to the
    // end, so a render that set the same "abc" again would leave it at 3.
    QTest::keyClick(field("comments"), Qt::Key_Home);
    QTest::keyClick(field("comments"), Qt::Key_Right);

    state.finderTracker.value = "abc";
    pane->render(state, false);
    EXPECT_EQ(field("comments")->cursorPosition(), 1);
    // Typed at position 1, this turns "abc" into "aXbc", while the state still says "abc".
    QTest::keyClicks(field("comments"), "X");
    // A render of the older text while the newer one waits for its pause keeps it.
    pane->render(state, false);
    EXPECT_EQ(field("comments")->text(), "aXbc");
    ASSERT_TRUE(waitForMessages(2));
    expectFieldUpdate(sent.all()[1], InfoWindowEditableField::Comments, "aXbc");
}

TEST_F(ExtendedAttributesPane, ACommentTypedBackAfterARevertIsSentAgain) {
    pane->render(state, false);
    typeInto("comments", "abc");
    ASSERT_TRUE(waitForMessages(1));
    pane->render(state, false); // reverted: the state's comment is absent again
    EXPECT_EQ(field("comments")->text(), "");
    // The same text as the last one sent. It goes out again only if the render of the reverted
    // state also reset what the pane compares with; a comparison with the last message would drop
    // it.
    typeInto("comments", "abc");
    ASSERT_TRUE(waitForMessages(2));
    expectFieldUpdate(sent.all()[1], InfoWindowEditableField::Comments, "abc");
}

TEST_F(ExtendedAttributesPane, ACodeIsSentWhenItsEditingEndsAndOnlyWhenItDiffers) {
    // Each case clears the field, types `typed` and ends the editing. An `expected` of nullopt
    // means that no message may come, while "" means a message with empty text.
    struct Case {
        const char *field;
        InfoWindowEditableField edited;
        // Given to both the creator and the type, so the untouched field holds the same code as
        // the edited one.
        Text shown;
        const char *typed; // after clearing the field
        // Adds one Backspace after the typing, so "x" ends as "": the field looks as it did at the
        // start but has been edited.
        bool thenErased;
        std::optional<std::string> expected;
    } cases[] = {
        {"creator", InfoWindowEditableField::CreatorCode, Text("ttxt"), "R*ch", false, "R*ch"},
        {"fileType", InfoWindowEditableField::TypeCode, Text("TEXT"), "PDF ", false, "PDF "},
        {"creator", InfoWindowEditableField::CreatorCode, Text("ttxt"), "ttxt", false,
         std::nullopt},
        {"fileType", InfoWindowEditableField::TypeCode, Text("TEXT"), "TEXT", false, std::nullopt},
        // Empty text differs from no code at all.
        {"creator", InfoWindowEditableField::CreatorCode, Text(), "x", true, ""},
    };
    for (const Case &c : cases) {
        FakeExtendedAttributes shown;
        shown.creatorTracker.value = c.shown;
        shown.typeTracker.value = c.shown;
        pane->render(shown, false);
        // The pane and its message list are shared by all the cases, so what an earlier case sent
        // must not count here.
        sent.clear();
        QLineEdit *edit = field(c.field);
        edit->setFocus();
        // Select all and Backspace leave the field empty for a moment. Typing "ttxt" again must
        // then send nothing, so only the text at the end of the editing may be compared, not the
        // steps on the way.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        if (c.thenErased)
            QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_TRUE(sent.all().empty()) << "a code waits for the end of its editing";
        endEditing(c.field);
        if (c.expected) {
            ASSERT_EQ(sent.all().size(), 1u) << c.field << " " << c.typed;
            expectFieldUpdate(sent.all().front(), c.edited, *c.expected);
        } else {
            EXPECT_TRUE(sent.all().empty()) << c.field << " " << c.typed;
        }
    }
}

TEST_F(ExtendedAttributesPane, FocusPassingThroughAFieldSendsNothing) {
    FakeExtendedAttributes noCodes;
    // Without a code the field is empty, and ending its editing untouched must not pass for an
    // erased code. Typing "x" and deleting it does send "", so the pane has to know whether
    // anything was typed.
    noCodes.creatorTracker.value.reset();
    pane->render(noCodes, false);
    // Moving the focus on also ends the editing of the field before, so most fields finish twice
    // here, once by Return and once by losing focus.
    for (const char *name : {"comments", "creator", "fileType"}) {
        field(name)->setFocus();
        endEditing(name);
    }
    QTest::qWait(afterThePause);
    EXPECT_TRUE(sent.all().empty());
}

TEST_F(ExtendedAttributesPane, EachSelectorShowsItsOwnKind) {
    pane->render(state, false);
    control<QAbstractButton>("finderCommentSelector")->click();
    EXPECT_TRUE(sent.all().empty()) << "the kind already shown";
    control<QAbstractButton>("customCommentSelector")->click();
    ASSERT_NE(sent.only<ChangeCommentTypeMsg>(), nullptr);
    EXPECT_TRUE(sent.only<ChangeCommentTypeMsg>()->custom);

    // With the custom kind on show, the Finder selector is now the one that asks for a change.
    pane->render(state, true);
    sent.clear();
    control<QAbstractButton>("finderCommentSelector")->click();
    ASSERT_NE(sent.only<ChangeCommentTypeMsg>(), nullptr);
    EXPECT_FALSE(sent.only<ChangeCommentTypeMsg>()->custom);
}

TEST_F(ExtendedAttributesPane, NothingIsSentBeforeTheWindowSetsTheRuntime) {
    // Every way of sending is tried without a runtime: the pause, Return, a selector click and a
    // flush. It is put back only after the wait, so the timer also meets the null pointer.
    pane->runtime = nullptr;
    pane->render(state, false);
    typeInto("comments", "abc");
    typeInto("creator", "x");
    endEditing("creator");
    control<QAbstractButton>("customCommentSelector")->click();
    pane->flushPendingEdit();
    QTest::qWait(afterThePause);
    pane->runtime = sent.runtime();
    EXPECT_TRUE(sent.all().empty());
}

TEST_F(ExtendedAttributesPane, AWindowDestroyedWhileItsFieldsAreEditedLeavesNothingBehind) {
    // Declared outside the block so that it outlives the window: a message sent during the
    // window's destruction still has somewhere to go.
    SentMessages late;
    {
        LoadedInfoWindow closing;
        auto *other = closing.pane<ExtendedAttributesController>("extendedAttributes");
        other->runtime = late.runtime();
        other->render(state, false);
        closing.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(closing.window()));
        // Moving on to the comment ends the creator's editing, and the comment's pause is still
        // running when the block closes and destroys the window.
        for (const char *name : {"creator", "comments"}) {
            auto *edit = closing.window()->findChild<QLineEdit *>(QString::fromLatin1(name));
            edit->setFocus();
            QTest::keyClicks(edit, "x");
        }
    }
    // The focused field may still end its edit while the window goes; nothing comes later.
    const size_t sentWhileClosing = late.all().size();
    // A timer that outlived its pane would fire during this wait.
    QTest::qWait(afterThePause);
    EXPECT_EQ(late.all().size(), sentWhileClosing);
}

} // namespace

TEST_F(ExtendedAttributesPane, ACodeTypedButNotConfirmedSurvivesARenderAndIsSentOnFlush) {
    const struct {
        const char *field;
        InfoWindowEditableField sentAs;
    } cases[] = {{"creator", InfoWindowEditableField::CreatorCode},
                 {"fileType", InfoWindowEditableField::TypeCode}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        sent.clear();
        pane->render(state, false);
        // Selected first so that "ABCD" replaces the old code; typeInto alone would add to it.
        field(c.field)->selectAll();
        typeInto(c.field, "ABCD");
        pane->render(state, false);
        EXPECT_EQ(field(c.field)->text(), "ABCD");
        EXPECT_TRUE(sent.all().empty());

        pane->flushPendingEdit();
        ASSERT_EQ(sent.all().size(), 1u);
        expectFieldUpdate(sent.all().front(), c.sentAs, "ABCD");
        // The fake never took over "ABCD", so seeing "ttxt" or "TEXT" again shows that sending
        // ended the protection of the typed text.
        pane->render(state, false);
        EXPECT_EQ(field(c.field)->text(),
                  c.sentAs == InfoWindowEditableField::CreatorCode ? "ttxt" : "TEXT")
            << "once sent, the field shows the state again";
    }
}

TEST_F(ExtendedAttributesPane, TypeCreatorButtonOpensAnEmptyPopoverBelowIt) {
    pane->render(state, false);
    QAbstractButton *sender = control<QAbstractButton>("finderCommentSelector");
    pane->changeTypeCreator(sender);

    // The popover is made a child of the button, so Qt deletes it along with the button if nobody
    // does so earlier.
    QFrame *popover = sender->findChild<QFrame *>();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_TRUE(popover->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(popover->children().isEmpty()) << "it has no content";
    // The platform may nudge a pop-up by its frame; it still hangs from the sender.
    const QPoint below = sender->mapToGlobal(QPoint(0, sender->height()));
    // The Manhattan length adds the horizontal and vertical offsets, so 2 pixels across and 2 down
    // still pass.
    EXPECT_LE((popover->pos() - below).manhattanLength(), 4);
    EXPECT_TRUE(sent.all().empty());
    // An open pop-up takes the mouse and keyboard input of the application, so it is closed before
    // the test ends.
    popover->close();
}
