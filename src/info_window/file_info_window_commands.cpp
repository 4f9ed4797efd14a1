#include "info_window/file_info_window_controller.h"

#include "app/app_delegate.h"
#include "app/global_commands.h"
#include "app/window_registry.h"
#include "info_window/date_adjuster_sheet.h"
#include "info_window/date_picker_sheet.h"
#include "info_window/info_window_commands.h"
#include "info_window/info_window_messages.h"
#include "list_window/list_window.h"
#include "platform/diagnostics/log.h"
#include "platform/diagnostics/type_name.h"
#include "platform/fs/recycler.h"
#include "platform/runtime/dispatch.h"
#include "platform/ui/alert.h"
#include "platform/ui/save_panel.h"
#include "utilities/file_system.h"
#include "utilities/visible_text.h"

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using Result = platform::reactive::Single<MsgPtr>;
using Global = GlobalCommands<AppDelegate::GlobalState>;
using Runtime = ElmArchitectureRuntime<InfoWindowState>;

Result idle() {
    return Result::just(std::make_shared<const Idle>());
}

// The controller held weakly by work that ends later (a panel, a sheet, a recycle, an
// apply): that work runs on the main thread, and for a controller that went meanwhile
// it does nothing.
class WeakController {
public:
    explicit WeakController(FileInfoWindowController &controller)
        : m_controller(controller.weak_from_this()) {}

    void onMain(std::function<void(FileInfoWindowController &)> work) const {
        platform::dispatch::onMain(m_controller, [work = std::move(work)](Runtime &controller) {
            work(static_cast<FileInfoWindowController &>(controller));
        });
    }

    /// Hands `messages` to the window's loop in order, from the main thread.
    void acceptOnMain(std::vector<MsgPtr> messages) const {
        onMain([messages = std::move(messages)](FileInfoWindowController &controller) {
            for (const MsgPtr &msg : messages)
                controller.acceptAfterPendingEdits(msg);
        });
    }

    /// What a sheet sends through; sheets send on the main thread.
    std::function<void(MsgPtr)> runtime() const {
        return [controller = m_controller](MsgPtr msg) {
            if (const auto self = controller.lock())
                self->accept(std::move(msg));
        };
    }

private:
    std::weak_ptr<Runtime> m_controller;
};

// A failed copy or move says what failed and, below, why.
platform::AlertContent alertContent(const ErrorMessage &message) {
    if (const auto *custom = std::get_if<ErrorMessage::CustomMessage>(&message.value))
        return {.messageText = {}, .informativeText = custom->text};
    if (const auto *copy = std::get_if<ErrorMessage::CopyFailed>(&message.value))
        return {"Quorvel was unable to copy the file.", copy->reason};
    return {"Quorvel was unable to move the file.",
            std::get<ErrorMessage::MoveFailed>(message.value).reason};
}

// Asks where `file` should go; a chosen location becomes the message `answer` makes.
// Any other end of the panel, the window's closing included, sends nothing.
void beginSavePanel(FileInfoWindowController &controller, const Path &file,
                    std::function<MsgPtr(Path destination)> answer) {
    const WeakController weak(controller);
    platform::beginSavePanelSheet(
        controller.window(), file.name(),
        [weak, answer = std::move(answer)](platform::SavePanelAnswer chosen) {
            if (chosen)
                weak.acceptOnMain({answer(makePath(*chosen))});
        });
}

struct Applied {
    Path item;
    ChangeSetResult result;
};

Applied apply(const Path &item, const ApplyChanges::ChangeSet &changeset) {
    QLOG_VERBOSE("applying changes to item. item={}", item);
    return {item, changeset(item)};
}

// The refresh of a written file: its new path after a rename, else its state read again.
MsgPtr refreshOf(const Applied &applied) {
    if (applied.result.newPath)
        return std::make_shared<const ReplaceItemMsg>(applied.item, *applied.result.newPath);
    return std::make_shared<const FileUpdatedMsg>(applied.item);
}

// The refresh shows what the disk holds, so an edit that did not reach it would vanish
// from the window without a word: one alert names every such edit, a paragraph per file.
std::optional<std::string> unsavedEditsText(const std::vector<Applied> &applied) {
    std::vector<std::string> paragraphs;
    for (const Applied &file : applied) {
        const ChangeSetResult &result = file.result;
        if (result.failures.empty() && result.unwritten.empty())
            continue;
        std::vector<std::string> lines{
            fmt::format("Some changes to \"{}\" were not saved.", visibleText(file.item.name()))};
        lines.insert(lines.end(), result.failures.begin(), result.failures.end());
        if (!result.unwritten.empty())
            lines.push_back(fmt::format("Quorvel does not write these edits: {}.",
                                        fmt::join(result.unwritten, ", ")));
        paragraphs.push_back(fmt::format("{}", fmt::join(lines, "\n")));
    }
    if (paragraphs.empty())
        return std::nullopt;
    return fmt::format("{}", fmt::join(paragraphs, "\n\n"));
}

// Refreshes every written file, then reports what was not saved through the loop's own
// error path, which shows it as one alert on the window.
void answerApply(const WeakController &weak, const std::vector<Applied> &applied) {
    std::vector<MsgPtr> messages;
    for (const Applied &file : applied)
        messages.push_back(refreshOf(file));
    if (auto text = unsavedEditsText(applied))
        messages.push_back(
            std::make_shared<const ErrorMsg>(std::nullopt, nullptr, std::move(text)));
    weak.acceptOnMain(std::move(messages));
}

} // namespace

void FileInfoWindowController::replaceActiveSheet(std::unique_ptr<QObject> sheet) {
    m_activeSheet = std::move(sheet);
}

Result FileInfoWindowController::call(const CmdPtr &cmd) {
    const WeakController weak(*this);
    if (const auto *finder = as<ShowFinderInfo>(cmd)) {
        QLOG_DEBUG("showing finder info. file=[{}]", finder->file);
        return finderInfo(finder->file, firingOn(AppDelegate::shared->reactor));
    }
    if (const auto *open = as<OpenFile>(cmd)) {
        QLOG_DEBUG("opening file. file=[{}] alternate-app=[{}]", open->file,
                   open->alternateApplication.value_or("none"));
        AppDelegate::shared->reactor->fire(
            Global::open(std::vector<Path>{open->file}, open->alternateApplication));
        return idle();
    }
    if (const auto *reveal = as<RevealInFinder>(cmd)) {
        QLOG_DEBUG("revealing file in finder. file=[{}]", reveal->file);
        AppDelegate::shared->reactor->fire(Global::reveal(std::vector<Path>{reveal->file}));
        return idle();
    }
    if (const auto *close = as<CloseWindow>(cmd)) {
        weak.onMain([farewell = close->farewell](FileInfoWindowController &controller) {
            QLOG_DEBUG("closing info window on main thread");
            if (QWidget *shown = controller.window())
                shown->close();
            if (farewell)
                platform::showAlert(nullptr, {.messageText = {}, .informativeText = *farewell});
        });
        return idle();
    }
    if (as<PickLocationForCopy>(cmd)) {
        weak.onMain([](FileInfoWindowController &controller) {
            if (!controller.state)
                return;
            beginSavePanel(controller, controller.state->currentFile(), [](Path destination) {
                return std::make_shared<const CopyFileRequestMsg>(std::move(destination));
            });
        });
        return idle();
    }
    if (const auto *pick = as<PickLocationForMove>(cmd)) {
        weak.onMain([source = pick->source](FileInfoWindowController &controller) {
            beginSavePanel(controller, source, [source](Path destination) {
                return std::make_shared<const MoveFileRequestMsg>(std::move(destination), source);
            });
        });
        return idle();
    }
    if (const auto *copy = as<CopyFile>(cmd)) {
        QLOG_INFO("copying file. source={} destination={}", copy->source, copy->destination);
        if (auto error = copy->source.fileSystem->copy(copy->source, copy->destination))
            return Result::error(std::move(*error));
        return idle();
    }
    if (const auto *move = as<MoveFile>(cmd)) {
        if (auto error = move->source.fileSystem->move(move->source, move->destination))
            return Result::error(std::move(*error));
        return Result::just(
            std::make_shared<const ReplaceItemMsg>(move->source, move->destination));
    }
    if (const auto *recycle = as<RecycleItem>(cmd)) {
        QLOG_INFO("recycling item. item={}", recycle->item);
        platform::workspaceRecycler().recycle(
            {recycle->item.fsPath()},
            [weak, cmd, item = recycle->item](platform::RecycledItems,
                                              std::optional<platform::Error> error) {
                if (error) {
                    QLOG_ERROR("failed to recycle item. item={} error={}", item,
                               error->printedForm());
                    weak.acceptOnMain({std::make_shared<const ErrorMsg>(
                        std::move(error), cmd,
                        fmt::format("Unable to recycle \"{}\"", visibleText(item.description())))});
                    return;
                }
                QLOG_DEBUG("recycled item successfully. item={}", item);
                weak.acceptOnMain({std::make_shared<const RemoveItemMsg>(item)});
            });
        return idle();
    }
    if (const auto *display = as<DisplayError>(cmd)) {
        weak.onMain(
            [content = alertContent(display->message)](FileInfoWindowController &controller) {
                platform::showAlert(controller.window(), content);
            });
        return idle();
    }
    if (const auto *applyChanges = as<ApplyChanges>(cmd)) {
        answerApply(weak, {apply(applyChanges->item, applyChanges->changeset)});
        return idle();
    }
    if (const auto *applyAll = as<ApplyAllChanges>(cmd)) {
        std::vector<Applied> applied;
        for (const ApplyAllChanges::Change &change : applyAll->changes)
            applied.push_back(apply(change.item, change.changeset));
        answerApply(weak, applied);
        return idle();
    }
    // The sheets are made, kept and shown on the main thread, where their windows live.
    if (const auto *picker = as<ShowDatePickerSheet>(cmd)) {
        weak.onMain([weak, type = picker->timestampType,
                     initial = picker->initialValue](FileInfoWindowController &controller) {
            auto sheet = std::make_unique<DatePickerSheetController>();
            sheet->runtime = weak.runtime();
            sheet->type = type;
            sheet->originalValue = initial;
            DatePickerSheetController &shown = *sheet;
            controller.replaceActiveSheet(std::move(sheet));
            shown.beginSheet(controller.window());
        });
        return idle();
    }
    if (const auto *adjuster = as<ShowDateAdjusterSheet>(cmd)) {
        weak.onMain([weak, type = adjuster->timestampType,
                     initial = adjuster->initialValue](FileInfoWindowController &controller) {
            auto sheet = std::make_unique<DateAdjusterSheet>();
            sheet->bootstrap(weak.runtime(), type, initial);
            DateAdjusterSheet &shown = *sheet;
            controller.replaceActiveSheet(std::move(sheet));
            shown.beginSheet(controller.window());
        });
        return idle();
    }
    if (const auto *list = as<ShowListWindow>(cmd)) {
        QLOG_DEBUG("creating list window...");
        auto listWindow = std::make_shared<ListWindow>();
        if (!list->topLevelPaths.empty())
            listWindow->core->fire(ItemsAddedEvent(list->topLevelPaths));
        // The one hold goes along, so the window is let go of on the main thread.
        platform::dispatch::onMain([listWindow = std::move(listWindow)] {
            keepUntilClosed(listWindow);
            QLOG_DEBUG("showing list window...");
            listWindow->showListWindow();
        });
        return idle();
    }
    QLOG_INFO("skipping unsupported command. command=[{}]", platform::unqualifiedTypeName(*cmd));
    return idle();
}
