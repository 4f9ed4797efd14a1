#pragma once

// What a global command does when its container runs it.

#include "app/global_commands.h"
#include "platform/diagnostics/log.h"

template <class S>
void GlobalCommands<S>::run(const S &, const std::shared_ptr<platform::Store<S>> &) const {
    QLOG_WARNING("global command cannot run yet. command={}", global_command::caseName(m_case));
}
