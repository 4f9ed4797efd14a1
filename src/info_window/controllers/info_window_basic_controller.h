#pragma once

#include "utilities/marlune_view_controller.h"

class InfoWindowBasicController final : public MarluneViewController {
    Q_OBJECT

public:
    explicit InfoWindowBasicController(QWidget *parent = nullptr);
};
