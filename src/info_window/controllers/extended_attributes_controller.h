#pragma once

#include "utilities/marlune_view_controller.h"

class ExtendedAttributesController final : public MarluneViewController {
    Q_OBJECT

public:
    explicit ExtendedAttributesController(QWidget *parent = nullptr);
};
