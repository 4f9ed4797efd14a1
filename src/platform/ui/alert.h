#pragma once

// Alerts: a warning with one "Close" button, as a sheet on a window or, with no window,
// on its own.

#include <QWidget>

#include <functional>
#include <string>

namespace platform {

struct AlertContent {
    std::string messageText;
    std::string informativeText;
};

/// Shows `content` window-modal on `window` (a sheet) or, when `window` is null,
/// application-modal; returns at once, never running a nested event loop. `closed` runs
/// on the main thread once the alert is dismissed, or goes unrun when its window closes
/// first. Main thread only.
void showAlert(QWidget *window, const AlertContent &content, std::function<void()> closed = {});

} // namespace platform
