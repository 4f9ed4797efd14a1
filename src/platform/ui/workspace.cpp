/*
 * Opens files and reveals them on the desktop, reporting failure through return values and log
 * lines. An open goes to a named application, looked up first as a desktop entry and then as a
 * program on PATH, or to the default application through one helper that runs on the main thread.
 * Revealing asks the file manager first and falls back to opening parent folders through that same
 * helper, so a living ScopedDefaultApplication intercepts both kinds of default open.
 */
#include "platform/ui/workspace.h"

#include "platform/diagnostics/log.h"
#include "platform/runtime/dispatch.h"
#include "platform/ui/desktop_entry.h"
#include "platform/ui/detached_process.h"
#include "platform/ui/file_manager_service.h"
#include "platform/ui/file_url.h"

#include <QDesktopServices>

#include <algorithm>

namespace platform::workspace {

namespace {

// Borrowed from the ScopedDefaultApplication that last set it, null when none lives. It has no
// lock: it is read inside syncOnMain, so it must be written on the main thread as well.
const ScopedDefaultApplication::Opener *currentOpener = nullptr;

bool openInDefaultApplication(const QUrl &url) {
    bool opened = false;
    // The lambda writes `opened` by reference, so the result depends on syncOnMain finishing it
    // before returning.
    dispatch::syncOnMain(
        [&] { opened = currentOpener ? (*currentOpener)(url) : QDesktopServices::openUrl(url); });
    return opened;
}

// Works on the text alone, without touching the disk. Trailing slashes go first, so "/a/b/" gives
// "/a" and not "/a/b"; "/a" and "/" both give "/", and a bare "name" or an empty path gives ".".
std::string parentFolder(const std::string &path) {
    std::string folder = path;
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    const auto slash = folder.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : folder.substr(0, slash);
}

bool openWithDesktopEntry(const std::string &path, const DesktopEntry &entry) {
    const auto command = entry.commandForOpening(path);
    if (!command) {
        QLOG_WARNING("the desktop entry {} has no usable command line", entry.file());
        return false;
    }
    const auto program = findProgram(command->front());
    if (!program) {
        QLOG_WARNING("the program {} of the desktop entry {} is not there", command->front(),
                     entry.file());
        return false;
    }
    // The resolved program replaces the command's first word; the words after it are passed on as
    // separate arguments.
    return startDetached(*program, {command->begin() + 1, command->end()});
}

// A desktop entry that is found settles the result: if it cannot be started, the answer is false
// and PATH is not tried under the same name.
bool openWithApplication(const std::string &path, const std::string &application) {
    if (const auto entry = DesktopEntry::find(application))
        return openWithDesktopEntry(path, *entry);
    // A name with a slash is no program on PATH; it is not run from wherever it points.
    if (application.find('/') == std::string::npos) {
        if (const auto program = findProgram(application))
            return startDetached(*program, {path});
    }
    QLOG_WARNING("no application named {} to open {}", application, path);
    return false;
}

} // namespace

bool openFile(const std::string &path, const std::optional<std::string> &application) {
    if (application)
        return openWithApplication(path, *application);
    if (openInDefaultApplication(fileUrl(path)))
        return true;
    QLOG_WARNING("no default application opened {}", path);
    return false;
}

std::optional<std::string> activateFileViewerSelecting(const std::vector<std::string> &paths) {
    if (paths.empty())
        return std::nullopt;
    QStringList uris;
    for (const std::string &path : paths)
        uris << fileUrl(path).toString(QUrl::FullyEncoded);
    const auto error = file_manager_service::call(QStringLiteral("ShowItems"), uris);
    if (!error)
        return std::nullopt;
    // Only the absence of a file manager leads to the folder fallback. Any other error ends here
    // and is handed to the user.
    if (!error->noFileManager()) {
        QLOG_ERROR("the file manager did not show the items: {}", error->description());
        return "The file manager refused: " + error->description();
    }
    QLOG_INFO("no file manager on the session bus ({}); opening the items' folders instead",
              error->description());
    std::vector<std::string> folders;
    std::vector<std::string> unopened;
    for (const std::string &path : paths) {
        std::string folder = parentFolder(path);
        // A folder is recorded whether or not it opened, so a failing one is tried and reported
        // once. For /a/x, /a/y and /b/z the folders tried are /a and /b.
        if (std::find(folders.begin(), folders.end(), folder) != folders.end())
            continue;
        if (!openInDefaultApplication(fileUrl(folder))) {
            QLOG_WARNING("could not open the folder {}", folder);
            unopened.push_back(folder);
        }
        folders.push_back(std::move(folder));
    }
    if (unopened.empty())
        return std::nullopt;
    std::string reason = "No file manager is running, and no application opened the folder";
    // The folders in `unopened` are distinct, so comparing with the front one singles out the
    // first, which gets a space where the others get a comma: "/a", "/b".
    for (const std::string &folder : unopened)
        reason += (folder == unopened.front() ? " \"" : ", \"") + folder + "\"";
    return reason + ".";
}

// Stores the address of its own member, which stays valid because the object cannot be copied. The
// previous opener is remembered so that scopes can nest.
ScopedDefaultApplication::ScopedDefaultApplication(Opener opener)
    : m_opener(std::move(opener)), m_previous(currentOpener) {
    currentOpener = &m_opener;
}

// Restores what was current at construction, so nested scopes must end in reverse order of their
// making; otherwise the pointer could be set back to an opener already destroyed.
ScopedDefaultApplication::~ScopedDefaultApplication() {
    currentOpener = m_previous;
}

} // namespace platform::workspace
