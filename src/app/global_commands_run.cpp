/*
 * Carries out global commands on path lists the caller has already settled. File work runs on the
 * thread that calls or that delivers a dialog's answer, while windows and alerts are handed to the
 * main thread with onMain. Functions that go item by item collect a Failure for each refusal and
 * carry on, then report them together through alertFailures. Where a folder or files must be
 * chosen first, the rest of the work sits in the dialog's callback. A new window is given to
 * keepUntilClosed before it is shown, since the local holds here end soon after.
 */
#include "app/global_commands_run.h"

#include "app/window_registry.h"
#include "info_window/file_info_window_controller.h"
#include "list_window/list_window.h"
#include "platform/error.h"
#include "platform/fs/resource_values.h"
#include "platform/runtime/dispatch.h"
#include "platform/ui/alert.h"
#include "platform/ui/apple_script.h"
#include "platform/ui/workspace.h"
#include "utilities/dialogs.h"
#include "utilities/file_system.h"
#include "utilities/visible_text.h"

#include <fmt/format.h>

#include <unordered_map>

namespace {

struct Failure {
    Path item;
    std::string reason;
};

// One alert on its own for all the items of one run that failed, one line each: the
// log alone would leave the user believing every item went.
void alertFailures(const std::string &messageText, const std::vector<Failure> &failures) {
    // Callers pass their list unconditionally, so an empty one is the ordinary case in which every
    // item succeeded.
    if (failures.empty())
        return;
    std::vector<std::string> lines;
    lines.reserve(failures.size());
    for (const Failure &failure : failures)
        lines.push_back(
            fmt::format("{}: {}", visibleText(failure.item.description()), failure.reason));
    const platform::AlertContent content{messageText, fmt::format("{}", fmt::join(lines, "\n"))};
    // The content is captured by value, so the alert does not depend on this call's locals still
    // existing.
    platform::dispatch::onMain([content] { platform::showAlert(nullptr, content); });
}

// Why no info window can show `file`, for the user to read.
std::string whyUnreadable(const Path &file) {
    // Only picks the wording once reading has already failed. The link's target is not tested
    // here: a link that has values of its own yet could not be read is taken to point at nothing.
    const auto values = platform::resourceValues(file.fsPath());
    if (!values)
        return "It is not there any more.";
    if (values->isSymbolicLink.value_or(false))
        return "It is a link to an item that is not there.";
    return "It cannot be read.";
}

// Where `item` goes in `folder`: under the same name.
Path targetIn(const Path &folder, const Path &item) {
    // For example, item /a/x.txt in folder /b gives /b/x.txt.
    return folder.child(item.name());
}

// Nothing when the file manager was asked, else why it could not be.
std::optional<std::string> runAppleScript(const Path &path) {
    const auto script = platform::AppleScript::compile(global_command::finderInfoScript(path));
    if (!script) {
        QLOG_ERROR("failed to create script. path=[{}]", path);
        return "Its path cannot be handed to the file manager.";
    }
    QLOG_DEBUG("script created successfully. path=[{}]", path);
    if (auto error = script->executeAndReturnError()) {
        QLOG_ERROR("failed to execute script. path=[{}] error=[{}]", path, *error);
        return "The file manager could not be asked: " + *error;
    }
    QLOG_DEBUG("AppleScript for finder info successful. path=[{}]", path);
    return std::nullopt;
}

} // namespace

namespace global_command {

void openFileInfo(const std::vector<Path> &files) {
    // An info window needs at least one file.
    if (files.empty())
        return;
    auto controller = std::make_shared<FileInfoWindowController>();
    // Held by the application loop already while its files are read: a large folder's walk
    // then stops when the application ends, rather than holding the end up.
    platform::dispatch::onMain([controller] { keepUntilClosed(controller->sharedController()); });
    // False has two meanings, told apart by closed(): the window was closed during the reading,
    // which needs no alert, or no file could be read.
    if (!controller->bootstrap(files)) {
        if (controller->closed()) {
            QLOG_DEBUG("info window closed while its files were read. files={}",
                       description(files));
            // The empty task exists for its capture: it carries this hold to the main thread,
            // where widgets have to be destroyed, instead of dropping it on the current one.
            platform::dispatch::onMain([controller = std::move(controller)] {});
            return;
        }
        QLOG_ERROR("no file could be read; no info window opened. files={}", description(files));
        std::vector<std::string> lines;
        // The reasons are gathered before the alert is posted, which keeps these file system
        // queries off the main thread.
        for (const Path &file : files)
            lines.push_back(
                fmt::format("{}: {}", visibleText(file.description()), whyUnreadable(file)));
        const platform::AlertContent content{
            "The info window could not be opened.",
            fmt::format("No file could be read:\n{}", fmt::join(lines, "\n"))};
        platform::dispatch::onMain([content, controller = std::move(controller)] {
            // The application loop has held this controller since before the reading and lets go
            // only when its window closes, so a window that was never shown must still be closed
            // explicitly.
            controller->closeNow();
            platform::showAlert(nullptr, content);
        });
        return;
    }
    // This hold goes along, so the window is let go of on the main thread.
    platform::dispatch::onMain([controller = std::move(controller), files] {
        // Asked again because the window can be closed between the end of the reading and the
        // moment this task runs.
        if (controller->closed())
            return;
        QLOG_VERBOSE("showing info window. files={}", description(files));
        controller->showInfoWindow();
    });
}

void openFileInfoOnChosenFiles() {
    QLOG_DEBUG("no files provided. showing file chooser");
    Dialogs::chooseFiles(true, true, [](std::vector<Path> chosen) { openFileInfo(chosen); });
}

void openFinderInfo(const std::vector<Path> &paths) {
    std::vector<Failure> failures;
    for (const Path &path : paths) {
        if (auto reason = runAppleScript(path))
            failures.push_back({path, std::move(*reason)});
    }
    alertFailures("The file manager could not show the properties of every item.", failures);
}

void openFinderInfoOnChosenFiles() {
    Dialogs::chooseFiles(true, true, [](std::vector<Path> chosen) { openFinderInfo(chosen); });
}

std::string finderInfoScript(const Path &path) {
    // A path without a file system is described as a file. A folder /tmp/a"b yields: folder (POSIX
    // file "/tmp/a\"b").
    const bool isFolder = path.fileSystem && path.fileSystem->isDirectory(path);
    // The path stays one string literal whatever its name holds.
    std::string literal;
    // Going byte by byte is sound for UTF-8, where no byte of a multibyte character equals a
    // backslash or a quote.
    for (const char byte : path.fsPath()) {
        if (byte == '\\' || byte == '"')
            literal += '\\';
        literal += byte;
    }
    return fmt::format(
        "tell application \"Finder\" to open information window of {} (POSIX file \"{}\")",
        isFolder ? "folder" : "file", literal);
}

void openPaths(const std::vector<Path> &paths, const std::optional<std::string> &application) {
    // The reason depends only on the application asked for, so one text serves every path that
    // fails.
    const std::string reason = application
                                   ? fmt::format("\"{}\" could not be started on it.", *application)
                                   : std::string("No application opens it.");
    std::vector<Failure> failures;
    for (const Path &path : paths) {
        if (!platform::workspace::openFile(path.fsPath(), application))
            failures.push_back({path, reason});
    }
    alertFailures("Not all items could be opened.", failures);
}

void openList(const std::vector<Path> &paths) {
    QLOG_VERBOSE("creating list window. top-level-paths={}", description(paths));
    auto window = std::make_shared<ListWindow>();
    // The rows are requested before the window pointer is moved into the task below. With no paths
    // no event is fired, and the window still opens.
    if (!paths.empty())
        window->core->fire(ItemsAddedEvent(paths));
    platform::dispatch::onMain([window = std::move(window)] {
        QLOG_DEBUG("showing list window...");
        // The task's own hold ends when it returns, so the loop must take the window first or it
        // would vanish on being shown.
        keepUntilClosed(window);
        window->showListWindow();
    });
}

void copyItems(std::vector<Path> items) {
    QLOG_DEBUG("getting destination for copy operation. files={}", description(items));
    // The callback owns the items, so they last however late the folder is chosen.
    Dialogs::chooseDirectory([items = std::move(items)](Path destination) {
        std::vector<Failure> failures;
        for (const Path &item : items) {
            auto error = item.fileSystem->copy(item, targetIn(destination, item));
            if (!error)
                continue;
            QLOG_ERROR("failed to copy file. source={} destination={} error={}", item, destination,
                       error->printedForm());
            failures.push_back({item, error->localizedDescription()});
        }
        alertFailures("Not all items could be copied.", failures);
    });
}

void moveItems(std::vector<Path> items, std::function<void(ItemsMoved)> report) {
    Dialogs::chooseDirectory(
        [items = std::move(items), report = std::move(report)](Path destination) {
            std::unordered_map<Path, Path> moved;
            std::vector<Failure> failures;
            for (const Path &item : items) {
                Path target = targetIn(destination, item);
                auto error = item.fileSystem->move(item, target);
                if (!error) {
                    // Only successful moves are recorded, old path to new, so a listener never
                    // renames an item that stayed where it was.
                    moved.emplace(item, std::move(target));
                    continue;
                }
                QLOG_ERROR("failed to move file. source={} destination={} error={}", item,
                           destination, error->printedForm());
                failures.push_back({item, error->localizedDescription()});
            }
            // A partly failed run does both: with three items and one refusal, the report carries
            // two pairs and the alert one line.
            if (!moved.empty())
                report(ItemsMoved(std::move(moved)));
            alertFailures("Not all items could be moved.", failures);
        });
}

void revealItems(const std::vector<Path> &items) {
    if (items.empty())
        return;
    std::vector<std::string> paths;
    paths.reserve(items.size());
    for (const Path &item : items)
        paths.push_back(item.fsPath());
    // All paths go in a single request, so a failure concerns the whole list and gives one reason
    // instead of a line per item.
    if (auto reason = platform::workspace::activateFileViewerSelecting(paths)) {
        const platform::AlertContent content{"The items could not be shown in a folder.",
                                             std::move(*reason)};
        platform::dispatch::onMain([content] { platform::showAlert(nullptr, content); });
    }
}

} // namespace global_command
