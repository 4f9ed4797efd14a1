#pragma once

#include "platform/ui/window_controller.h"

#include <memory>

/// Keeps `controller` alive until its window has closed: the application-level loop,
/// the one owner of shown windows, holds it and lets it go on WindowDidCloseMsg. Main
/// thread.
void keepUntilClosed(std::shared_ptr<platform::WindowController> controller);
