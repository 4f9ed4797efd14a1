/*
 * Turns both kinds of request into panel options and sends them through one helper, so they share
 * the same thread hops: to the main thread for the panel, then to the background pool for the
 * callback. The callback is moved from closure to closure, and no state is kept between calls.
 */
#include "utilities/dialogs.h"

#include "platform/runtime/dispatch.h"
#include "platform/ui/open_panel.h"
#include "utilities/file_system.h"

#include <utility>

namespace {

// Begins the panel on the main thread and hands a confirmed, non-empty choice to the
// background pool, where the paths become the program's own.
void choose(const platform::OpenPanelOptions &options,
            std::function<void(std::vector<Path>)> chosen) {
    // Owns a copy of the options, since a closure passed to the main thread may outlive the
    // caller's reference. Its body moves the callback out, so it can run only once.
    auto begin = [options, chosen = std::move(chosen)]() mutable {
        platform::beginOpenPanel(
            options, [chosen = std::move(chosen)](platform::OpenPanelAnswer answer) mutable {
                // An absent or empty answer ends here without notice, so a caller must not wait
                // for the callback.
                if (!answer || answer->empty())
                    return;
                platform::dispatch::background(
                    [chosen = std::move(chosen), fsPaths = std::move(*answer)] {
                        std::vector<Path> paths;
                        paths.reserve(fsPaths.size());
                        for (const std::string &fsPath : fsPaths)
                            paths.push_back(makePath(fsPath));
                        chosen(std::move(paths));
                    });
            });
    };
    if (platform::dispatch::isMainThread())
        begin();
    else
        platform::dispatch::onMain(std::move(begin));
}

} // namespace

void Dialogs::chooseFiles(bool allowDirectories, bool allowFiles,
                          std::function<void(std::vector<Path>)> callback) {
    choose({.showsHiddenFiles = true,
            .allowsMultipleSelection = true,
            .canChooseDirectories = allowDirectories,
            .canChooseFiles = allowFiles},
           std::move(callback));
}

void Dialogs::chooseDirectory(std::function<void(Path)> callback) {
    choose({.showsHiddenFiles = true,
            .allowsMultipleSelection = false,
            .canChooseDirectories = true,
            .canChooseFiles = false},
           [callback = std::move(callback)](std::vector<Path> paths) {
               // front() is valid because choose never passes on an empty list.
               callback(std::move(paths.front()));
           });
}
