#include "platform/ui/workspace.h"

#include "platform/diagnostics/log.h"
#include "platform/runtime/dispatch.h"
#include "platform/ui/file_manager_service.h"
#include "platform/ui/file_url.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace platform::workspace {

namespace {

const ScopedDefaultApplication::Opener *currentOpener = nullptr;

bool openInDefaultApplication(const QUrl &url) {
    bool opened = false;
    dispatch::syncOnMain(
        [&] { opened = currentOpener ? (*currentOpener)(url) : QDesktopServices::openUrl(url); });
    return opened;
}

std::string parentFolder(const std::string &path) {
    std::string folder = path;
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    const auto slash = folder.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : folder.substr(0, slash);
}

} // namespace

bool openFile(const std::string &path, const std::optional<std::string> &application) {
    if (!application)
        return openInDefaultApplication(fileUrl(path));
    const QString program = QStandardPaths::findExecutable(QString::fromStdString(*application));
    if (program.isEmpty()) {
        QLOG_WARNING("no application named {} to open {}", *application, path);
        return false;
    }
    return QProcess::startDetached(program, {QString::fromStdString(path)});
}

void activateFileViewerSelecting(const std::vector<std::string> &paths) {
    if (paths.empty())
        return;
    QStringList uris;
    for (const std::string &path : paths)
        uris << fileUrl(path).toString(QUrl::FullyEncoded);
    const auto error = file_manager_service::call(QStringLiteral("ShowItems"), uris);
    if (!error)
        return;
    if (!error->noFileManager()) {
        QLOG_ERROR("the file manager did not show the items: {}", error->description());
        return;
    }
    QLOG_INFO("no file manager on the session bus ({}); opening the items' folders instead",
              error->description());
    std::vector<std::string> folders;
    for (const std::string &path : paths) {
        std::string folder = parentFolder(path);
        if (std::find(folders.begin(), folders.end(), folder) != folders.end())
            continue;
        if (!openInDefaultApplication(fileUrl(folder)))
            QLOG_WARNING("could not open the folder {}", folder);
        folders.push_back(std::move(folder));
    }
}

ScopedDefaultApplication::ScopedDefaultApplication(Opener opener)
    : m_opener(std::move(opener)), m_previous(currentOpener) {
    currentOpener = &m_opener;
}

ScopedDefaultApplication::~ScopedDefaultApplication() {
    currentOpener = m_previous;
}

} // namespace platform::workspace
