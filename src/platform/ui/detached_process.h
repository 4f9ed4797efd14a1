#pragma once

// Starting another program on its own, with its arguments handed over byte for byte and
// no shell in between.

#include <optional>
#include <string>
#include <vector>

namespace platform {

/// The program file `name` stands for: `name` itself when it holds a slash, else the first
/// executable regular file of that name in PATH's folders. Nothing when there is none.
std::optional<std::string> findProgram(const std::string &name);

/// Starts `program` (a path) with `arguments`, each one argument exactly as given, in a
/// session of its own that outlives this process and is never waited for. True once the
/// program runs; false, logged, when it could not be started.
bool startDetached(const std::string &program, const std::vector<std::string> &arguments);

} // namespace platform
