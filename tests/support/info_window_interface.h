#pragma once

// The info window's interface file loaded as the program loads it, for tests of its
// panes without the window's controller.

#include "app/elm_architecture_runtime.h"
#include "app/register_interface_classes.h"
#include "platform/ui/interface_loader.h"
#include "utilities/marlune_view_controller.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

/// The loaded "FileInfoWindow" with every pane's view announced as loaded.
class LoadedInfoWindow {
public:
    LoadedInfoWindow() {
        registerInterfaceClasses();
        platform::InterfaceLoader loader;
        m_window.reset(loader.loadInterface(QStringLiteral("FileInfoWindow")));
        if (m_window) {
            for (MarluneViewController *pane : m_window->findChildren<MarluneViewController *>())
                MarluneViewController::viewHasLoaded(*pane);
        }
    }

    QWidget *window() const { return m_window.get(); }

    /// The pane of object name `name`, of class T; null when there is none.
    template <class T> T *pane(const char *name) const {
        return m_window ? m_window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }

private:
    std::unique_ptr<QWidget> m_window;
};

/// Collects what a pane sends through its runtime.
class SentMessages {
public:
    std::function<void(MsgPtr)> runtime() {
        return [this](MsgPtr msg) { m_messages.push_back(std::move(msg)); };
    }
    const std::vector<MsgPtr> &all() const { return m_messages; }
    void clear() { m_messages.clear(); }

    /// The one message sent, as an M; null when not exactly one was sent or it is another type.
    template <class M> const M *only() const {
        return m_messages.size() == 1 ? as<M>(m_messages.front()) : nullptr;
    }

private:
    std::vector<MsgPtr> m_messages;
};

/// A test of one pane of the loaded info window, as the window has it: the pane found by
/// its object name, its runtime collecting what it sends, the window shown and exposed.
template <class Pane> class PaneTest : public testing::Test {
protected:
    explicit PaneTest(const char *objectName) : m_objectName(objectName) {}

    void SetUp() override {
        pane = loaded.pane<Pane>(m_objectName);
        ASSERT_NE(pane, nullptr) << m_objectName;
        pane->runtime = sent.runtime();
        loaded.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loaded.window()));
    }

    /// The window's control called `name`, of class W; null when there is none.
    template <class W> W *control(const char *name) const {
        return loaded.window()->findChild<W *>(QString::fromLatin1(name));
    }

    // Outlives the window, whose panes may still send while it goes.
    SentMessages sent;
    LoadedInfoWindow loaded;
    Pane *pane = nullptr;

private:
    const char *m_objectName;
};
