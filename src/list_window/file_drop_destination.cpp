#include "list_window/file_drop_destination.h"

#include "platform/diagnostics/log.h"
#include "platform/runtime/dispatch.h"
#include "platform/runtime/process_info.h"
#include "utilities/path.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

// A dropped URL as the log shows it; a password in it is never written out.
std::string logText(const QUrl &url) {
    return url.toString(QUrl::RemovePassword | QUrl::FullyEncoded).toStdString();
}

// The file URL, without host, of the local file that `url` names; nothing for another
// scheme, a file URL naming another host, or a relative path. It goes through the path's
// bytes, so a "#" or "?" in a name stays part of the path and a name that is not UTF-8
// keeps its bytes.
std::optional<QUrl> localFileUrl(const QUrl &url) {
    if (!url.isValid())
        return std::nullopt;
    const std::string bytes = Path{{}, url}.fsPath();
    if (!bytes.starts_with('/'))
        return std::nullopt;
    return Path::urlOf(bytes);
}

std::vector<QUrl> localFiles(const QList<QUrl> &urls) {
    std::vector<QUrl> files;
    for (const QUrl &url : urls) {
        if (!url.isValid()) {
            QLOG_DEBUG("skipping a dropped URL that is not valid: {}",
                       url.errorString().toStdString());
        } else if (auto file = localFileUrl(url)) {
            files.push_back(std::move(*file));
        } else {
            QLOG_DEBUG("skipping a dropped URL that is not a local file: {}", logText(url));
        }
    }
    return files;
}

// A source that honours a move deletes the originals once the drop is accepted, and
// QDropEvent falls back to the proposed action when asked for one the source does not
// offer; so a drag without the copy action is never taken.
bool offersCopy(const QDropEvent *event) {
    return event->possibleActions().testFlag(Qt::CopyAction);
}

void acceptAsCopy(QDropEvent *event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void answerDrag(QDropEvent *event) {
    const QMimeData *data = event->mimeData();
    const bool carriesLocalFile =
        data && data->hasUrls() && std::ranges::any_of(data->urls(), [](const QUrl &url) {
            return localFileUrl(url).has_value();
        });
    if (carriesLocalFile && offersCopy(event))
        acceptAsCopy(event);
    else
        event->ignore();
}

} // namespace

FileDropDestination::FileDropDestination(QWidget *parent) : QWidget(parent) {
    // Linux file managers drag a text/uri-list on any version; the version only decides
    // which of the two lines the log shows.
    if (platform::isOperatingSystemAtLeast({10, 13, 0}))
        QLOG_DEBUG("registering for modern pasteboard types...");
    else
        QLOG_DEBUG("registering for legacy pasteboard types...");
    setAcceptDrops(true);
}

void FileDropDestination::dragEnterEvent(QDragEnterEvent *event) {
    QLOG_DEBUG("dragging entered view.");
    answerDrag(event);
}

void FileDropDestination::dragMoveEvent(QDragMoveEvent *event) {
    answerDrag(event);
}

void FileDropDestination::dropEvent(QDropEvent *event) {
    QLOG_DEBUG("drag operation triggered.");
    const QMimeData *mimeData = event->mimeData();
    if (!mimeData || !mimeData->hasUrls()) {
        QLOG_WARNING("no supported pasteboard type available.");
        event->ignore();
        return;
    }
    QLOG_DEBUG("pasteboard available type => text/uri-list");
    const QList<QUrl> urls = mimeData->urls();
    if (urls.isEmpty()) {
        QLOG_WARNING("no results for available type");
        event->ignore();
        return;
    }
    QStringList texts;
    for (const QUrl &url : urls)
        texts.append(QString::fromStdString(logText(url)));
    QLOG_DEBUG("found results. [{}]", texts.join(QLatin1String(", ")).toStdString());

    std::vector<QUrl> files = localFiles(urls);
    if (files.empty()) {
        QLOG_DEBUG("no files dropped");
        event->ignore();
        return;
    }
    if (!offersCopy(event)) {
        QLOG_DEBUG("the drag offers no copy; drop refused");
        event->ignore();
        return;
    }
    acceptAsCopy(event);

    // The pool runs the task after this returns; a view deleted or a delegate let go of
    // by then takes nothing. The view's pointer is only tested there, which reads atomics
    // and never touches the view itself.
    QPointer<FileDropDestination> view(this);
    std::weak_ptr<FileDropDelegate> weakDelegate = delegate;
    platform::dispatch::background([view, weakDelegate, files = std::move(files)]() mutable {
        if (view.isNull())
            return;
        if (auto receiver = weakDelegate.lock())
            receiver->dropped(std::move(files));
    });
}
