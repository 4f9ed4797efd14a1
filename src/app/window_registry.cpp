/*
 * Hands controllers to the application's loop; without a shared AppDelegate nothing is kept.
 */
#include "app/window_registry.h"

#include "app/app_delegate.h"

void keepUntilClosed(std::shared_ptr<platform::WindowController> controller) {
    if (AppDelegate::shared)
        AppDelegate::shared->eventLoop->keepUntilClosed(std::move(controller));
}
