#include "info_window/controllers/size_and_timestamp_view_controller.h"

SizeAndTimestampViewController::SizeAndTimestampViewController(QWidget *parent)
    : MarluneViewController(parent) {}
