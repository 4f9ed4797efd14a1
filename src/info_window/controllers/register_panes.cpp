/*
 * Tells the interface loader how to build each pane of the info window from its class name. Each
 * registration pairs a name with a function that creates the matching controller.
 */
#include "info_window/controllers/register_panes.h"

#include "info_window/controllers/extended_attributes_controller.h"
#include "info_window/controllers/file_flags_view_controller.h"
#include "info_window/controllers/info_window_basic_controller.h"
#include "info_window/controllers/info_window_button_controller.h"
#include "info_window/controllers/info_window_permissions_controller.h"
#include "info_window/controllers/size_and_timestamp_view_controller.h"
#include "platform/ui/interface_loader.h"

namespace {

// The parent passed to the constructor owns the new pane, as usual for Qt widgets, so nothing here
// deletes it.
template <class Pane> void registerPane(const char *className) {
    platform::InterfaceLoader::registerClass(QString::fromLatin1(className),
                                             [](QWidget *parent) { return new Pane(parent); });
}

} // namespace

// The strings are lookup keys: renaming a class here means changing the name the interface file
// uses as well.
void registerInfoWindowPanes() {
    registerPane<InfoWindowBasicController>("InfoWindowBasicController");
    registerPane<FileFlagsViewController>("FileFlagsViewController");
    registerPane<SizeAndTimestampViewController>("SizeAndTimestampViewController");
    registerPane<InfoWindowButtonController>("InfoWindowButtonController");
    registerPane<InfoWindowPermissionsController>("InfoWindowPermissionsController");
    registerPane<ExtendedAttributesController>("ExtendedAttributesController");
}
