#pragma once

#include "app/app_delegate.h"
#include "app/elm_architecture_runtime.h"
#include "app/global_commands.h"
#include "info_window/info_window_state.h"

#include <utility>

/// How global commands leave an info window: the window passes
/// `firingOn(AppDelegate::shared->reactor)`.
using InfoWindowFire = GlobalCommandFire<AppDelegate::GlobalState>;

/// The info window's update: the next state and exactly one command (None for nothing)
/// for one message. Edits land in the trackers of the current file's PathState, which
/// the new state shares with `state`; requests that leave the window go to `fire`.
/// Main thread, one message at a time.
std::pair<InfoWindowState, CmdPtr> updateInfoWindow(const MsgPtr &msg, const InfoWindowState &state,
                                                    const InfoWindowFire &fire);
