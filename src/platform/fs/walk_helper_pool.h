#pragma once

// The threads that help tree walks, kept between walks: waking one that waits costs a
// fraction of starting a thread, which a walk of a few thousand entries would feel.

#include <functional>

namespace platform::walk_helpers {

/// At most this many helper threads are ever started.
inline constexpr unsigned mostThreads = 15;

/// Runs `job` on a helper thread that waits for work, else on a new one while fewer than
/// mostThreads run, else once one comes free; false, dropping `job`, when no thread runs
/// and none can be started. `job` may thus run late: it holds what it needs and copes
/// with finding nothing left to do. A child made by fork starts with no helper threads.
bool run(std::function<void()> job);

} // namespace platform::walk_helpers
