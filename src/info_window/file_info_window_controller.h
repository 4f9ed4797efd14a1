#pragma once

// The controller of one info window: a message loop over the window's files and their
// per-file states, drawing every state into the six panes of "FileInfoWindow".

#include "app/elm_architecture_runtime.h"
#include "info_window/info_window_state.h"
#include "platform/runtime/reactive/disposable.h"
#include "platform/ui/window_controller.h"
#include "utilities/path.h"

#include <QPointer>

#include <memory>
#include <stop_token>
#include <vector>

class ExtendedAttributesController;
class FileFlagsViewController;
class InfoWindowBasicController;
class InfoWindowButtonController;
class InfoWindowPermissionsController;
class SizeAndTimestampViewController;

/// Threads: the controller lives on the main thread; only `call` runs on "elm-commands",
/// and what it hands back reaches the controller weakly, through dispatch::onMain.
/// `bootstrap` runs on the thread of the command that opens the window, whose walks the
/// window's close (on the main thread) stops.
class FileInfoWindowController final : public platform::WindowController,
                                       public ElmArchitectureRuntime<InfoWindowState> {
    Q_OBJECT

public:
    using InfoWindowState = ::InfoWindowState;

    /// Made with std::make_shared, on any thread; the window loads when first shown.
    FileInfoWindowController();
    ~FileInfoWindowController() override;

    /// Builds the first state from `files` and seeds the loop; on any thread, once,
    /// before the window is shown. Files that can no longer be read are left out and
    /// logged; false (nothing seeded) when none is left, or when the window was closed
    /// meanwhile, which stops a folder's size walk (see `closed`).
    bool bootstrap(const std::vector<Path> &files);
    /// Whether the window was closed, by its close event or by the owner's closeNow as
    /// the application ends, even before it was shown: what its files' walks read after
    /// that is dropped. Any thread.
    bool closed() const { return m_walks.stop_requested(); }

    /// Loads the window when it has not been, then shows it. Main thread.
    void showInfoWindow();

    std::pair<InfoWindowState, CmdPtr> update(const MsgPtr &msg,
                                              const InfoWindowState &current) override;
    platform::reactive::Single<MsgPtr> call(const CmdPtr &cmd) override;
    void render(const InfoWindowState &current) override;

    /// The entry of the panes and the command runner: a text still being typed (name,
    /// codes, comment) goes first, so it lands on the file and comment kind it was typed
    /// for, before any message that could change the shown file or redraw its field.
    /// Main thread.
    void acceptAfterPendingEdits(MsgPtr msg);

    /// This controller as the application loop keeps it.
    std::shared_ptr<platform::WindowController> sharedController();

    /// The date sheet shown last, kept until the next one replaces it; null before the
    /// first. Main thread.
    QObject *activeSheet() const { return m_activeSheet.get(); }

protected:
    void windowWillClose() override;
    void windowDidClose() override;

private:
    /// Finds the panes, hands them this window's entry and starts the loop.
    void windowDidLoad();

    /// Makes `sheet` the shown date sheet, releasing the one before. Main thread.
    void replaceActiveSheet(std::unique_ptr<QObject> sheet);

    platform::reactive::DisposeBag m_trashCan;
    QPointer<InfoWindowBasicController> m_basicInfo;
    QPointer<FileFlagsViewController> m_flags;
    QPointer<SizeAndTimestampViewController> m_sizeAndTimestamps;
    QPointer<InfoWindowButtonController> m_buttons;
    QPointer<InfoWindowPermissionsController> m_permissions;
    QPointer<ExtendedAttributesController> m_extendedAttributes;
    std::unique_ptr<QObject> m_activeSheet;
    /// Stops the walks of this window's folders when the window closes, so that nobody
    /// waits for a large tree's size (quitting waits for the background threads).
    std::stop_source m_walks;
};
