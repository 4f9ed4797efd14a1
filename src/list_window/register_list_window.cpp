/*
 * Registers, under the class names an interface file uses, factories that create the outline and
 * the drop destination with the given widget as parent.
 */
#include "list_window/register_list_window.h"

#include "list_window/file_drop_destination.h"
#include "platform/ui/interface_loader.h"
#include "platform/ui/outline_view.h"

void registerListWindowViews() {
    platform::InterfaceLoader::registerClass(QStringLiteral("OutlineView"), [](QWidget *parent) {
        return new platform::OutlineView(parent);
    });
    platform::InterfaceLoader::registerClass(
        QStringLiteral("FileDropDestination"),
        [](QWidget *parent) { return new FileDropDestination(parent); });
}
