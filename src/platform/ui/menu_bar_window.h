#pragma once

// Linux has no global menu bar, so the main interface's menus are shown in a small
// window of the platform's own, titled "Quorvel". It is the menu bar, not a program
// window: closing it or choosing Quit (Ctrl+Q) quits the application. Its File menu's
// Close (Ctrl+W) closes whichever other window is active.

#include <memory>

class QMainWindow;

namespace platform {

/// The menu-bar window loaded from the interface file "MainMenu", not yet shown;
/// nullptr (logged) when the file cannot be loaded.
std::unique_ptr<QMainWindow> loadMenuBarWindow();

} // namespace platform
