/*
 * Drives platform::WindowController with real Qt widgets and checks the order in which a closing
 * window stops its work, releases it and tells its owner. A probe subclass counts the two close
 * hooks, and the tests compare those counts with what the closed handler saw. An ordinary close
 * has two stages: the first hook runs inside close(), while the release and the handler wait for
 * the event loop, so tests of the second stage must spin it. closeNow runs both stages before it
 * returns.
 */
#include "platform/ui/window_controller.h"

#include "platform/runtime/dispatch.h"
#include "platform/ui/alert.h"
#include "platform/ui/save_panel.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

class ClosingController final : public platform::WindowController {
public:
    int closes = 0;
    int releases = 0;
    /// Visible dialogs of the window when windowWillClose ran.
    int dialogsOpenAtClose = -1;

protected:
    void windowWillClose() override {
        ++closes;
        dialogsOpenAtClose = 0;
        // findChildren searches the whole tree of children, so a dialog parented to a nested
        // widget counts too.
        for (QDialog *dialog : window()->findChildren<QDialog *>())
            dialogsOpenAtClose += dialog->isVisible() ? 1 : 0;
    }
    void windowDidClose() override { ++releases; }
};

TEST(WindowController, ReportsCloseAndOwnsItsWindow) {
    // QPointer turns null when its widget is deleted, which lets the test see a deletion it did
    // not perform.
    QPointer<QWidget> first = new QWidget;
    QPointer<QWidget> second = new QWidget;
    {
        ClosingController controller;
        controller.setWindow(first);
        controller.setWindow(second);
        EXPECT_TRUE(first.isNull()) << "a replaced window is deleted";
        EXPECT_EQ(controller.window(), second.data());

        controller.showWindow();
        EXPECT_TRUE(second->isVisible());
        second->close();
        EXPECT_EQ(controller.closes, 1);
        EXPECT_FALSE(second->isVisible());
    }
    EXPECT_TRUE(second.isNull()) << "the controller deletes its window";
}

TEST(WindowController, ReleasesAndTellsTheOwnerOnceTheCloseEventIsOver) {
    auto controller = std::make_shared<ClosingController>();
    controller->setWindow(new QWidget);
    // The weak pointer watches the controller without holding it, and the handler captures by
    // reference, so `controller` is the test's only owning pointer.
    std::weak_ptr<ClosingController> weak = controller;
    int told = 0;
    // The owner's release is the last hold, as the application loop's is.
    controller->setClosedHandler([&] {
        ++told;
        // Must come before the reset below, after which the weak pointer may no longer lock.
        EXPECT_EQ(weak.lock()->releases, 1) << "released before the owner is told";
        controller.reset();
    });
    controller->showWindow();
    controller->window()->close();
    EXPECT_EQ(weak.lock()->closes, 1);
    EXPECT_EQ(told, 0) << "told inside the close event";
    // Runs the event loop, which the posted end of the close needs; expiry shows that nothing
    // keeps the controller alive after its owner lets go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return weak.expired(); }, 5000));
    EXPECT_EQ(told, 1);
}

TEST(WindowController, ClosingTheWindowClosesItsSheetsAlertsAndPanelsEachAnsweringOnce) {
    ClosingController controller;
    controller.setWindow(new QWidget);
    controller.showWindow();
    QWidget *window = controller.window();

    auto *sheet = new QDialog(window);
    int sheetAnswers = 0;
    QObject::connect(sheet, &QDialog::rejected, [&] { ++sheetAnswers; });
    sheet->open();
    int alertAnswers = 0;
    platform::showAlert(window, {"Something failed.", "Details."}, [&] { ++alertAnswers; });
    int panelAnswers = 0;
    // Starts as a text no callback gives, so the final nullopt must have come from the panel's
    // answer and not from the initial value.
    platform::SavePanelAnswer panelAnswer = "unanswered";
    platform::beginSavePanelSheet(window, "file.txt", [&](platform::SavePanelAnswer chosen) {
        ++panelAnswers;
        panelAnswer = std::move(chosen);
    });
    ASSERT_TRUE(window->findChild<QMessageBox *>()->isVisible());
    ASSERT_TRUE(window->findChild<QFileDialog *>()->isVisible());

    window->close();
    EXPECT_EQ(controller.dialogsOpenAtClose, 0) << "the window's work stops after its dialogs";
    for (QDialog *dialog : window->findChildren<QDialog *>())
        EXPECT_FALSE(dialog->isVisible()) << dialog->metaObject()->className();
    // The panel's answer may arrive only through the event loop, so it is awaited before any count
    // is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelAnswers > 0; }, 5000));
    // Leaves time for a second, unwanted answer to arrive; without it the counts of 1 could be
    // read too early.
    QTest::qWait(50);
    EXPECT_EQ(sheetAnswers, 1);
    EXPECT_EQ(alertAnswers, 1);
    EXPECT_EQ(panelAnswers, 1);
    EXPECT_EQ(panelAnswer, std::nullopt);
}

TEST(WindowController, CloseNowEndsTheCloseAtOnceAndOnlyOnce) {
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "never shown");
        ClosingController controller;
        controller.setWindow(new QWidget);
        int told = 0;
        controller.setClosedHandler([&] { ++told; });
        if (shown)
            controller.showWindow();
        controller.closeNow();
        // A window never shown gets no close event; its work stops all the same.
        EXPECT_EQ(controller.closes, 1);
        EXPECT_EQ(controller.releases, 1);
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(controller.window()->isVisible());
        // The end the close event posted finds the close already ended.
        QTest::qWait(20);
        EXPECT_EQ(controller.releases, 1);
        EXPECT_EQ(told, 1);
    }
}

TEST(WindowController, MadeOffTheMainThreadLivesOnIt) {
    std::shared_ptr<platform::WindowController> controller;
    // The join orders the write of `controller` before the reads below. A QObject belongs by
    // default to the thread that made it, which has ended by then and could deliver no events.
    std::thread([&] { controller = std::make_shared<platform::WindowController>(); }).join();
    EXPECT_EQ(controller->thread(), QApplication::instance()->thread());
    EXPECT_EQ(controller->window(), nullptr);
    controller->showWindow(); // nothing to show, nothing happens
}

} // namespace
