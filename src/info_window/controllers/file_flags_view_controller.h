#pragma once

#include "utilities/marlune_view_controller.h"

class FileFlagsViewController final : public MarluneViewController {
    Q_OBJECT

public:
    explicit FileFlagsViewController(QWidget *parent = nullptr);
};
