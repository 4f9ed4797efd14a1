#include "info_window/controllers/info_window_button_controller.h"

InfoWindowButtonController::InfoWindowButtonController(QWidget *parent)
    : MarluneViewController(parent) {}
