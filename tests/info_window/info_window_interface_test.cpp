/*
 * Checks that the info window loads and that each of its six panes can be found under its name as
 * the expected controller type.
 */
#include "info_window/controllers/extended_attributes_controller.h"
#include "info_window/controllers/file_flags_view_controller.h"
#include "info_window/controllers/info_window_basic_controller.h"
#include "info_window/controllers/info_window_button_controller.h"
#include "info_window/controllers/info_window_permissions_controller.h"
#include "info_window/controllers/size_and_timestamp_view_controller.h"

#include "support/info_window_interface.h"

#include <gtest/gtest.h>

TEST(InfoWindowInterface, LoadsWithItsSixPanes) {
    LoadedInfoWindow loaded;
    ASSERT_NE(loaded.window(), nullptr);
    // These expectations do not stop the test, so one run names all panes that are missing.
    EXPECT_NE(loaded.pane<InfoWindowBasicController>("basicInfo"), nullptr);
    EXPECT_NE(loaded.pane<FileFlagsViewController>("flags"), nullptr);
    EXPECT_NE(loaded.pane<SizeAndTimestampViewController>("sizeAndTimestamps"), nullptr);
    EXPECT_NE(loaded.pane<InfoWindowButtonController>("buttons"), nullptr);
    EXPECT_NE(loaded.pane<InfoWindowPermissionsController>("permissions"), nullptr);
    EXPECT_NE(loaded.pane<ExtendedAttributesController>("extendedAttributes"), nullptr);
}
