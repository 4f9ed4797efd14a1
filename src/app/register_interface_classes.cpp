/*
 * Fills the interface loader's table of class names with factories, so that widgets named in
 * interface files can be built as the program's own types. Each entry pairs a text name with a
 * function that creates the widget under the parent it is given.
 */
#include "app/register_interface_classes.h"

#include "controls/immutable_button.h"
#include "controls/localized_text_field.h"
#include "info_window/controllers/extended_attributes_controller.h"
#include "info_window/controllers/file_flags_view_controller.h"
#include "info_window/controllers/info_window_basic_controller.h"
#include "info_window/controllers/info_window_button_controller.h"
#include "info_window/controllers/info_window_permissions_controller.h"
#include "info_window/controllers/size_and_timestamp_view_controller.h"
#include "list_window/file_drop_destination.h"
#include "platform/ui/interface_loader.h"
#include "platform/ui/outline_view.h"

namespace {

// Widget needs a constructor taking a QWidget parent. The new object is returned as a raw pointer,
// and a non-null parent deletes it along with its other children, as is usual in Qt.
template <class Widget> void registerClass(const char *className) {
    platform::InterfaceLoader::registerClass(QString::fromLatin1(className),
                                             [](QWidget *parent) { return new Widget(parent); });
}

} // namespace

void registerInterfaceClasses() {
    registerClass<ImmutableButton>("ImmutableButton");
    registerClass<LocalizedTextField>("LocalizedTextField");
    registerClass<InfoWindowBasicController>("InfoWindowBasicController");
    registerClass<FileFlagsViewController>("FileFlagsViewController");
    registerClass<SizeAndTimestampViewController>("SizeAndTimestampViewController");
    registerClass<InfoWindowButtonController>("InfoWindowButtonController");
    registerClass<InfoWindowPermissionsController>("InfoWindowPermissionsController");
    registerClass<ExtendedAttributesController>("ExtendedAttributesController");
    // Registered without its namespace: the text is the lookup key.
    registerClass<platform::OutlineView>("OutlineView");
    registerClass<FileDropDestination>("FileDropDestination");
}
