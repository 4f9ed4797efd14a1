#include "info_window/controllers/info_window_permissions_controller.h"

InfoWindowPermissionsController::InfoWindowPermissionsController(QWidget *parent)
    : MarluneViewController(parent) {}
