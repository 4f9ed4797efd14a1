#pragma once

#include <functional>

/// Runs `body` in a forked child and answers its result (0 to 127). Under root the
/// child first drops to the unprivileged user and group 65534, so permission checks
/// apply to it as to a stranger; otherwise it keeps the caller's rights and so still
/// owns what the caller made. A test that needs a stranger's refusals either takes
/// every right away, which shuts out the owner too, or skips without root.
/// Answers -1 when the child could not be made, could not drop its rights, threw, or
/// died by a signal. `body` must report through its result: the child's test
/// assertions do not reach the parent.
int runUnprivileged(const std::function<int()> &body);
