/*
 * Registers a factory under each control's class name; a factory builds a new widget with the
 * parent it is given, so Qt's parent-child ownership applies.
 */
#include "controls/register_controls.h"

#include "controls/immutable_button.h"
#include "controls/localized_text_field.h"
#include "platform/ui/interface_loader.h"

void registerControls() {
    platform::InterfaceLoader::registerClass(
        QStringLiteral("ImmutableButton"),
        [](QWidget *parent) { return new ImmutableButton(parent); });
    platform::InterfaceLoader::registerClass(
        QStringLiteral("LocalizedTextField"),
        [](QWidget *parent) { return new LocalizedTextField(parent); });
}
