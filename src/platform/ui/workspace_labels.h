#pragma once

// The workspace's Finder labels. Linux has no such lists, so the eight classic labels
// are built in, indexed by label number 0 to 7.

#include <string>
#include <vector>

namespace platform {

/// A platform colour in the calibrated RGB space; each component 0 to 1.
struct RgbColor {
    double red = 0;
    double green = 0;
    double blue = 0;
};

/// The label names in label-number order: None, Gray, Green, Purple, Blue, Yellow,
/// Red, Orange.
const std::vector<std::string> &fileLabels();
/// The label colours, in the same order as `fileLabels()`.
const std::vector<RgbColor> &fileLabelColors();

} // namespace platform
