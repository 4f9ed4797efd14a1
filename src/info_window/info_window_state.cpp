/*
 * Formats a state for the log: its files, index and two marks, without the PathState contents.
 */
#include "info_window/info_window_state.h"

#include <fmt/format.h>

std::string description(const InfoWindowState &state) {
    return fmt::format("files={} current-index={} dirty={} show-custom-comment={}",
                       description(state.files), state.currentIndex, state.dirty,
                       state.showCustomComment);
}
