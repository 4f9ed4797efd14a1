#pragma once

// The panel that asks where an item should go: Qt's own file dialog in save mode, as a
// sheet on a window, so that only that window waits for the answer.

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace platform {

/// The chosen location as an absolute local file-system path (bytes); nullopt when the
/// panel was cancelled or its window went first.
using SavePanelAnswer = std::optional<std::string>;

/// Makes a save panel with `name` in its name field, shows it window-modal on `window`
/// and returns at once, never running a nested event loop. Hidden files are shown,
/// folders can be made, and choosing an existing item asks nothing: whatever follows
/// refuses to replace it. `completion` runs once, on the main thread. Main thread only.
void beginSavePanelSheet(QWidget *window, const std::string &name,
                         std::function<void(SavePanelAnswer chosenPath)> completion);

/// Test seam: while one lives, no panel is shown; each beginSavePanelSheet is answered by
/// `answer`, given the name the panel would show, from a call posted to the main thread
/// (never inline), as a real panel would be. Made and destroyed on the main thread; the
/// latest one made answers.
class ScopedSavePanelAnswerer {
public:
    using Answer = std::function<SavePanelAnswer(const std::string &name)>;

    explicit ScopedSavePanelAnswerer(Answer answer);
    ~ScopedSavePanelAnswerer();
    ScopedSavePanelAnswerer(const ScopedSavePanelAnswerer &) = delete;
    ScopedSavePanelAnswerer &operator=(const ScopedSavePanelAnswerer &) = delete;

private:
    Answer m_answer;
    const Answer *m_previous;
};

} // namespace platform
