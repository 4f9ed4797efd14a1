#pragma once

// The panel that asks the user for existing files or folders: Qt's own file dialog,
// shown without blocking, so the rest of the program goes on while it is open.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct OpenPanelOptions {
    bool showsHiddenFiles = false;
    bool allowsMultipleSelection = false;
    bool canChooseDirectories = false;
    bool canChooseFiles = true;

    friend bool operator==(const OpenPanelOptions &, const OpenPanelOptions &) = default;
};

/// The chosen entries as absolute local file-system paths (bytes, as the file system
/// names them), in the panel's order; nullopt when the panel was cancelled.
using OpenPanelAnswer = std::optional<std::vector<std::string>>;

/// Makes and shows a modeless open panel and returns at once. Main thread only. `completion`
/// runs once, on the main thread, after the panel closed.
void beginOpenPanel(const OpenPanelOptions &options,
                    std::function<void(OpenPanelAnswer)> completion);

/// Test seam: while one lives, no panel is shown; each beginOpenPanel is answered by
/// `answer` from a call posted to the main thread (never inline), as a real panel would be.
/// Made and destroyed on the main thread; the latest one made answers.
class ScopedOpenPanelAnswerer {
public:
    using Answer = std::function<OpenPanelAnswer(const OpenPanelOptions &)>;

    explicit ScopedOpenPanelAnswerer(Answer answer);
    ~ScopedOpenPanelAnswerer();
    ScopedOpenPanelAnswerer(const ScopedOpenPanelAnswerer &) = delete;
    ScopedOpenPanelAnswerer &operator=(const ScopedOpenPanelAnswerer &) = delete;

private:
    Answer m_answer;
    const Answer *m_previous;
};

} // namespace platform
