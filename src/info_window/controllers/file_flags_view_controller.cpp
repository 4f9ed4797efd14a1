#include "info_window/controllers/file_flags_view_controller.h"

FileFlagsViewController::FileFlagsViewController(QWidget *parent) : MarluneViewController(parent) {}
