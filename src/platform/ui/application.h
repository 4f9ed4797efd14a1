#pragma once

// The application's entry and life cycle: the stand-in for NSApplicationMain and for
// the delegate that the main interface file creates.

#include <memory>

class QMenuBar;

namespace platform {

/// What the program answers to the application's life cycle. Both calls come once,
/// on the main thread.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    /// After the event loop has started.
    virtual void applicationDidFinishLaunching() = 0;
    /// When the event loop is about to end.
    virtual void applicationWillTerminate() = 0;
};

/// The program's application delegate, made once by applicationMain right after the
/// main interface has loaded, and kept until the loop has ended.
using ApplicationDelegateFactory = std::unique_ptr<ApplicationDelegate> (*)();

/// Makes the application, loads the main interface ("MainMenu") into the menu-bar
/// window, creates the delegate with `makeDelegate`, tells it when launching has
/// finished and when the application terminates, and runs the event loop. Answers the
/// loop's exit code, or 1 when the main interface cannot be loaded.
int applicationMain(int argc, char **argv, ApplicationDelegateFactory makeDelegate);

/// The main menu while applicationMain runs, else nullptr. Main thread only.
QMenuBar *mainMenu();

} // namespace platform
