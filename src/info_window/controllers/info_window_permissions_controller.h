#pragma once

#include "utilities/marlune_view_controller.h"

class InfoWindowPermissionsController final : public MarluneViewController {
    Q_OBJECT

public:
    explicit InfoWindowPermissionsController(QWidget *parent = nullptr);
};
