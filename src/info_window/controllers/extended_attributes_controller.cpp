#include "info_window/controllers/extended_attributes_controller.h"

ExtendedAttributesController::ExtendedAttributesController(QWidget *parent)
    : MarluneViewController(parent) {}
