/*
 * Opens alerts with platform::showAlert and examines the QMessageBox that appears among the
 * application's top-level widgets. Each round clicks the box's button and then runs the event loop
 * until the alert has closed, because the next round looks for a visible box again and must not
 * find the old one.
 */
#include "platform/ui/alert.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Hidden boxes are passed over, since a closed one may stay in the list until it is deleted. With
// two alerts open, the result would depend on the order of the list.
QMessageBox *shownAlert() {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

TEST(Alert, IsASheetOnItsWindowOrBlocksTheApplicationWithoutOne) {
    QWidget window;
    window.show();
    struct Case {
        QWidget *window;
        Qt::WindowModality modality;
    };
    for (const Case &c : {Case{&window, Qt::WindowModal}, Case{nullptr, Qt::ApplicationModal}}) {
        // The callback holds a reference to this counter, so the wait at the end of the round also
        // keeps the counter alive until the callback has run.
        int closed = 0;
        platform::showAlert(c.window, {"Title", "What went wrong"}, [&] { ++closed; });
        QMessageBox *box = shownAlert();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), c.modality);
        EXPECT_EQ(box->informativeText(), "What went wrong");
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons().front()->text(), "Close");
        box->buttons().front()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed == 1; }));
    }
}

TEST(Alert, ShowsNamesAsTextAndWrapsALongOneWithinAReadableWidth) {
    const std::string markup = "report <b>draft&lt;2&gt;.txt";
    // A run of 255 letters has no blank to break at, so wrapping at words alone would let the line
    // stretch the box.
    const std::string longName = std::string(255, 'n');
    struct Case {
        const char *label;
        platform::AlertContent content;
    } cases[] = {
        {"markup in the message", {markup, "x"}},
        {"markup in the informative text", {"x", "Unable to recycle \"" + markup + "\""}},
        {"a 255-byte name", {"x", "Unable to recycle \"" + longName + "\""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        platform::showAlert(nullptr, c.content);
        QMessageBox *box = shownAlert();
        ASSERT_NE(box, nullptr);
        // This is the object name QMessageBox gives its own message label.
        auto *message = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->textFormat(), Qt::PlainText);
        EXPECT_EQ(message->text().toStdString(), c.content.messageText);
        auto *informative = box->findChild<QTextEdit *>(QStringLiteral("informativeTextView"));
        ASSERT_NE(informative, nullptr);
        EXPECT_EQ(informative->toPlainText().toStdString(), c.content.informativeText)
            << "the whole text is there to read and select";
        EXPECT_TRUE(informative->isVisible());
        EXPECT_LT(box->width(), 700) << "as wide as " << box->width();
        EXPECT_LE(box->width(), box->screen()->availableGeometry().width());
        // The document's height is fractional: 85.6 is cut to 85, and a view of 83 pixels or more
        // passes.
        EXPECT_GE(informative->height(), int(informative->document()->size().height()) - 2)
            << "no line is cut off";
        box->buttons().front()->click();
        EXPECT_TRUE(QTest::qWaitFor([] { return shownAlert() == nullptr; }));
    }
}

} // namespace
