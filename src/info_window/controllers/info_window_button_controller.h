#pragma once

#include "utilities/marlune_view_controller.h"

class InfoWindowButtonController final : public MarluneViewController {
    Q_OBJECT

public:
    explicit InfoWindowButtonController(QWidget *parent = nullptr);
};
