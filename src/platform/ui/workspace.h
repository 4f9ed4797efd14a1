#pragma once

// The desktop's ways to open files and to show them in its file manager.

#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::workspace {

/// Opens the file at `path` (file-system bytes) with the default application when
/// `application` is absent, else with the named one: a desktop-entry id ("org.gnome.TextEditor",
/// "org.gnome.TextEditor.desktop") or a program on PATH, started directly with the file as its
/// one argument, never through a shell. False when nothing could be started.
bool openFile(const std::string &path, const std::optional<std::string> &application);

/// Shows the items selected in the desktop's file manager (org.freedesktop.FileManager1
/// ShowItems); without a file manager on the session bus, opens each distinct parent folder
/// once in the default application, and logs that. An empty list does nothing. Nothing
/// when the items or their folders were shown, else why not, for the user to read.
std::optional<std::string> activateFileViewerSelecting(const std::vector<std::string> &paths);

/// Test seam: while one lives, what would go to the default application goes to `opener`
/// instead, on the main thread; its answer is whether the open succeeded. Made and destroyed
/// on the main thread; the latest one made answers.
class ScopedDefaultApplication {
public:
    using Opener = std::function<bool(const QUrl &url)>;

    explicit ScopedDefaultApplication(Opener opener);
    ~ScopedDefaultApplication();
    ScopedDefaultApplication(const ScopedDefaultApplication &) = delete;
    ScopedDefaultApplication &operator=(const ScopedDefaultApplication &) = delete;

private:
    Opener m_opener;
    const Opener *m_previous;
};

} // namespace platform::workspace
