#pragma once

#include "platform/ui/open_panel.h"

#include <vector>

/// Answers every open panel with `answer`, keeping the options each was asked with. Both
/// happen on the main thread.
class PanelAnswerer {
public:
    explicit PanelAnswerer(platform::OpenPanelAnswer answer)
        : m_seam([this, answer](const platform::OpenPanelOptions &options) {
              asked.push_back(options);
              return answer;
          }) {}

    std::vector<platform::OpenPanelOptions> asked;

private:
    platform::ScopedOpenPanelAnswerer m_seam;
};
