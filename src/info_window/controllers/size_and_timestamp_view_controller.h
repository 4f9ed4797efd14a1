#pragma once

#include "utilities/marlune_view_controller.h"

class SizeAndTimestampViewController final : public MarluneViewController {
    Q_OBJECT

public:
    explicit SizeAndTimestampViewController(QWidget *parent = nullptr);
};
