#include "info_window/controllers/info_window_basic_controller.h"

InfoWindowBasicController::InfoWindowBasicController(QWidget *parent)
    : MarluneViewController(parent) {}
