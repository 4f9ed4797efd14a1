/*
 * Turns the data kept on a menu action back into paths: the QVariant's type is checked first, then
 * the variant's case decides how the paths are obtained.
 */
#include "main_menu/folder_shortcut_target.h"

#include "utilities/files.h"

#include <QAction>
#include <QVariant>

#include <type_traits>

std::vector<Path> pathsWhenChosen(const FolderShortcutTarget &target) {
    return std::visit(
        [](const auto &value) -> std::vector<Path> {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, Path>)
                return Files::contentsOf(value).value_or(std::vector<Path>{});
            else if constexpr (std::is_same_v<Value, std::vector<Path>>)
                return value;
            else
                return value ? value() : std::vector<Path>{};
        },
        target.value);
}

std::optional<std::vector<Path>> pathsOfChosenItem(const QAction &item) {
    const QVariant data = item.data();
    // value() on another type would give a default-constructed target, whose empty list looks like
    // a real target without paths.
    if (data.metaType() != QMetaType::fromType<FolderShortcutTarget>())
        return std::nullopt;
    return pathsWhenChosen(data.value<FolderShortcutTarget>());
}
