/*
 * Holds the label names and colours as two parallel lists, each built on first use; a position
 * means the same label in both, so they must be changed together.
 */
#include "platform/ui/workspace_labels.h"

namespace platform {
namespace {

constexpr RgbColor rgb(int red, int green, int blue) {
    // The floating-point divisor keeps the fraction: 142 becomes about 0.557, where integer
    // division would give 0.
    return {red / 255.0, green / 255.0, blue / 255.0};
}

} // namespace

const std::vector<std::string> &fileLabels() {
    static const std::vector<std::string> labels{"None", "Gray",   "Green", "Purple",
                                                 "Blue", "Yellow", "Red",   "Orange"};
    return labels;
}

const std::vector<RgbColor> &fileLabelColors() {
    static const std::vector<RgbColor> colors{
        rgb(255, 255, 255), rgb(142, 142, 147), rgb(52, 199, 89), rgb(175, 82, 222),
        rgb(0, 122, 255),   rgb(255, 204, 0),   rgb(255, 59, 48), rgb(255, 149, 0)};
    return colors;
}

} // namespace platform
