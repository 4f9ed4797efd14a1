/*
 * Checks when a WindowController deletes its window, how it reports a close and on which thread it
 * lives. ClosingController counts the close reports, and QPointers declared outside the
 * controller's scope turn null once their widgets are deleted. The tests need a running
 * QApplication.
 */
#include "platform/ui/window_controller.h"

#include "platform/runtime/dispatch.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

class ClosingController final : public platform::WindowController {
public:
    int closes = 0;

protected:
    void windowWillClose() override { ++closes; }
};

TEST(WindowController, ReportsCloseAndOwnsItsWindow) {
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
        // Closing only hides the window; the widget must outlive it for the checks that follow.
        second->close();
        EXPECT_EQ(controller.closes, 1);
        EXPECT_FALSE(second->isVisible());
    }
    EXPECT_TRUE(second.isNull()) << "the controller deletes its window";
}

TEST(WindowController, MadeOffTheMainThreadLivesOnIt) {
    std::shared_ptr<platform::WindowController> controller;
    // The main thread waits in join() without an event loop, so construction must not depend on it
    // handling events.
    std::thread([&] { controller = std::make_shared<platform::WindowController>(); }).join();
    EXPECT_EQ(controller->thread(), QApplication::instance()->thread());
    EXPECT_EQ(controller->window(), nullptr);
    controller->showWindow(); // nothing to show, nothing happens
}

} // namespace
