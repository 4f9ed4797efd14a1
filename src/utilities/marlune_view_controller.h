#pragma once

// The base of the info window's panes. A pane is a widget of the window's interface file;
// its controls are its children there, found by object name when its view has loaded.
// It hands every message to `runtime`, which the window sets, and never changes the
// window's state itself.

#include "app/elm_architecture_runtime.h"
#include "platform/ui/interface_objects.h"

#include <QWidget>

#include <functional>

class MarluneViewController : public QWidget {
    Q_OBJECT

public:
    explicit MarluneViewController(QWidget *parent = nullptr);
    ~MarluneViewController() override;

    /// Where the pane sends its messages; empty until the window sets it.
    std::function<void(MsgPtr)> runtime;
    /// For a subclass whose set-up is to run once; the base never reads it.
    bool initialized = false;

    /// The set-up hook, run when the pane's view has loaded; the base does nothing.
    virtual void initialize();

    /// Called once the interface file has made the pane's controls. On systems before
    /// 10.10 the platform's own view-loaded call did not exist, so only there is it
    /// skipped; then `initialize()` runs.
    void viewDidLoad();

    /// The pane's content view: the widget whose children are its controls (the pane
    /// itself unless set). Before 10.10 setting it was what announced the loaded view,
    /// so there the setter runs `viewDidLoad()`.
    QWidget *view() const;
    void setView(QWidget *view);

    /// What the platform does once the interface file has made `pane`'s controls: from
    /// 10.10 on it calls `viewDidLoad()`; before, the view is assigned, whose setter does.
    static void viewHasLoaded(MarluneViewController &pane);

protected:
    /// Connects the pane's controls to its actions, once however often the view loads:
    /// what an interface file's action wiring does elsewhere. The base connects nothing.
    virtual void connectControls();

    /// The pane's control of `name` and type T below its view, for a subclass to keep
    /// once its view has loaded; the program stops when the interface file lacks it.
    template <class T> T *outlet(const char *name) const {
        return platform::requiredChild<T>(*view(), name);
    }

    /// Sends `msg` through `runtime`; nothing when `runtime` is not set.
    void send(MsgPtr msg) const;

private:
    QWidget *m_view = nullptr;
    bool m_controlsConnected = false;
};
