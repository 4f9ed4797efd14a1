/*
 * Runs a pane's set-up by one of two routes, chosen by the system version. From 10.10 on,
 * viewHasLoaded calls viewDidLoad directly; before that it goes through setView, which makes the
 * call itself. On both routes the controls are connected before initialize, which runs again on
 * every load.
 */
#include "utilities/marlune_view_controller.h"

#include "platform/runtime/process_info.h"

namespace {

bool hasPlatformViewDidLoad() {
    return platform::isOperatingSystemAtLeast({10, 10, 0});
}

} // namespace

MarluneViewController::MarluneViewController(QWidget *parent) : QWidget(parent) {}

MarluneViewController::~MarluneViewController() = default;

void MarluneViewController::initialize() {}

void MarluneViewController::connectControls() {}

void MarluneViewController::viewDidLoad() {
    // Qt's widgets have no view-loaded call of their own to forward to on any system.
    if (!m_controlsConnected) {
        // Set before the virtual call, so a load started from within connectControls does not
        // connect twice.
        m_controlsConnected = true;
        connectControls();
    }
    initialize();
}

QWidget *MarluneViewController::view() const {
    return m_view ? m_view : const_cast<MarluneViewController *>(this);
}

void MarluneViewController::setView(QWidget *view) {
    m_view = view;
    if (!hasPlatformViewDidLoad())
        viewDidLoad();
}

void MarluneViewController::viewHasLoaded(MarluneViewController &pane) {
    if (hasPlatformViewDidLoad())
        pane.viewDidLoad();
    else
        pane.setView(&pane);
}

void MarluneViewController::send(MsgPtr msg) const {
    if (runtime)
        runtime(std::move(msg));
}
