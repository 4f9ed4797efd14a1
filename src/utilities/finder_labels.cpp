/*
 * Builds a list of named, coloured tags from the preferences file under a home folder, or from the
 * workspace's label names and colours when that file yields no list. The file is read whole, its
 * bytes are parsed into tags, and each stored label number is looked up in the colour tables. An
 * absent result from reading or parsing leads to the fallback, while a list that parses but is
 * empty is kept as the answer. Nothing is held between calls.
 */
#include "utilities/finder_labels.h"

#include "platform/accounts/user_folders.h"
#include "platform/diagnostics/log.h"
#include "platform/fs/small_file.h"
#include "platform/plist/property_list.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char *syncedPreferencesPath = "Library/SyncedPreferences/com.apple.finder.plist";
constexpr const char *tagsKeyPath = "values.FinderTagDict.value.FinderTags";

/// The whole regular file at `path`; nothing when it is missing, unreadable, not a
/// regular file (a pipe would block), larger than a property list may be or not read to
/// its end.
std::optional<std::string> readSmallFile(const std::filesystem::path &path) {
    platform::SmallFileRead read =
        platform::readSmallRegularFile(path, platform::PropertyList::maximumSize, {});
    if (read.error != 0)
        return std::nullopt;
    return std::move(read.contents);
}

// The number indexes two tables, so it must fit both. Label 8 is refused even if the platform has
// more colours, because labelColorNames ends at index 7.
std::optional<Color> labelColor(std::optional<int64_t> label) {
    const auto &colors = platform::fileLabelColors();
    if (!label || *label < 0 || static_cast<uint64_t>(*label) >= colors.size() ||
        static_cast<uint64_t>(*label) >= labelColorNames.size())
        return std::nullopt;
    return Color{hexString(colors[*label]), std::string(labelColorNames[*label])};
}

// Text for the debug log only. An entry with the name Work and label 6 prints as {n: "Work", l:
// 6}; a missing field prints none, and a value that is neither string nor integer prints a
// question mark.
std::string describeEntry(const platform::PropertyListValue &entry) {
    auto field = [&](std::string_view key) -> std::string {
        std::optional<platform::PropertyListValue> value = entry.value(key);
        if (!value)
            return "none";
        if (std::optional<std::string> text = value->string())
            return fmt::format("\"{}\"", *text);
        if (std::optional<int64_t> number = value->integer())
            return std::to_string(*number);
        return "?";
    };
    return fmt::format("{{n: {}, l: {}}}", field("n"), field("l"));
}

// Pairs names and colours by index and stops at the shortest of the three tables, so no lookup
// runs past an end.
std::vector<FinderTag> defaultLabels() {
    const auto &names = platform::fileLabels();
    const auto &colors = platform::fileLabelColors();
    std::vector<FinderTag> tags;
    for (size_t i = 0; i < names.size() && i < colors.size() && i < labelColorNames.size(); ++i)
        tags.push_back({names[i], Color{hexString(colors[i]), std::string(labelColorNames[i])}});
    return tags;
}

} // namespace

std::string hexString(const platform::RgbColor &color) {
    // This test must come before the conversion: clamp passes NaN through, and lround has no
    // defined result for it.
    if (std::isnan(color.red) || std::isnan(color.green) || std::isnan(color.blue))
        return "#FFFFFF";
    // Clamping keeps each component within two hex digits: 1.2 becomes 255 and prints as FF, while
    // 0.5 gives 127.5, rounds to 128 and prints as 80.
    auto byte = [](double component) { return std::lround(std::clamp(component, 0.0, 1.0) * 255); };
    return fmt::format("#{:02X}{:02X}{:02X}", byte(color.red), byte(color.green), byte(color.blue));
}

std::optional<std::vector<FinderTag>> syncedPreferencesTags(std::string_view contents) {
    const std::optional<platform::PropertyList> list = platform::PropertyList::parse(contents);
    if (!list || !list->root().isDictionary())
        return std::nullopt;
    const std::optional<platform::PropertyListValue> value =
        list->root().valueAtKeyPath(tagsKeyPath);
    if (!value)
        return std::nullopt;
    const std::optional<std::vector<platform::PropertyListValue>> entries = value->array();
    // One entry that is not a dictionary rejects the whole list, whereas a dictionary without a
    // string name is only skipped below. An empty array passes and gives an empty list.
    if (!entries || !std::all_of(entries->begin(), entries->end(),
                                 [](const auto &entry) { return entry.isDictionary(); }))
        return std::nullopt;

    std::vector<std::string> printed;
    for (const auto &entry : *entries)
        printed.push_back(describeEntry(entry));
    QLOG_DEBUG("extracted data from plist. labels=[{}]", fmt::join(printed, ", "));

    std::vector<FinderTag> tags;
    for (const auto &entry : *entries) {
        std::optional<platform::PropertyListValue> name = entry.value("n");
        std::optional<std::string> text = name ? name->string() : std::nullopt;
        if (!text)
            continue;
        std::optional<platform::PropertyListValue> label = entry.value("l");
        // A tag whose label is missing or out of range stays in the list, just without a colour.
        tags.push_back({std::move(*text), labelColor(label ? label->integer() : std::nullopt)});
    }
    return tags;
}

std::vector<FinderTag> finderLabels(bool customOnly) {
    return finderLabels(customOnly, platform::user_folders::homeDirectory().value_or(""));
}

std::vector<FinderTag> finderLabels(bool customOnly, const std::filesystem::path &home) {
    QLOG_DEBUG("trying to get labels. custom-only=[{}]", customOnly);
    const auto &defaultNames = platform::fileLabels();

    std::optional<std::vector<FinderTag>> tags;
    // Joined to an empty home, the relative preferences path would be looked up from the working
    // directory.
    if (!home.empty()) {
        if (std::optional<std::string> contents = readSmallFile(home / syncedPreferencesPath))
            tags = syncedPreferencesTags(*contents);
    }
    if (!tags) {
        QLOG_INFO("failed to read finder's plist for custom labels. looks like we are stuck "
                  "with defaults. defaults=[{}]",
                  fmt::join(defaultNames, ", "));
        // Every default would be dropped under customOnly, so the empty list is returned directly.
        return customOnly ? std::vector<FinderTag>{} : defaultLabels();
    }
    if (customOnly) {
        QLOG_DEBUG("removing default labels from results. default-labels=[{}]",
                   fmt::join(defaultNames, ", "));
        // Names are compared exactly, so a tag that differs from a default label only in case is
        // kept.
        std::erase_if(*tags, [&](const FinderTag &tag) {
            return std::find(defaultNames.begin(), defaultNames.end(), tag.name) !=
                   defaultNames.end();
        });
    }
    return *tags;
}
