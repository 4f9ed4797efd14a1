#pragma once

// Finder label colours and the list of tags the Finder knows, read from its synced
// preferences with the workspace's default labels as the fallback.

#include "models/finder_tag.h"
#include "platform/ui/workspace_labels.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Label colour names indexed by Finder label number; "" for label 0.
inline constexpr std::array<std::string_view, 8> labelColorNames{
    "", "Gray", "Green", "Purple", "Blue", "Yellow", "Red", "Orange"};

/// "#RRGGBB" of the colour's components times 255, rounded half away from zero;
/// "#FFFFFF" for a colour without valid components (not a number).
std::string hexString(const platform::RgbColor &color);

/// The tags the Finder knows, in the Finder's order: every tag of the synced
/// preferences (<home>/Library/SyncedPreferences/com.apple.finder.plist), else the
/// eight default labels. With `customOnly`, tags named like a default label are
/// dropped and the fallback is empty. Reads the file anew on every call; never fails.
std::vector<FinderTag> finderLabels(bool customOnly);
/// As above with the preferences under `home` in place of the user's home folder.
std::vector<FinderTag> finderLabels(bool customOnly, const std::filesystem::path &home);

/// The tags listed by the synced-preferences property list `contents` (binary or XML),
/// entries without a string name skipped; nothing when `contents` holds no tag list.
std::optional<std::vector<FinderTag>> syncedPreferencesTags(std::string_view contents);
