/*
 * Links loaded objects back to their interface file and reads the tags set there; a missing object
 * ends the program with a message built from the file's name.
 */
#include "platform/ui/interface_objects.h"

#include "platform/diagnostics/log.h"
#include "platform/ui/interface_loader.h"

#include <QVariant>

namespace platform {

QString interfaceFileOf(const QObject &object) {
    // loadInterface() marks the top-level widget, so a nested object climbs its parents: a mark of
    // "MainMenu" gives "MainMenu.ui".
    for (const QObject *at = &object; at; at = at->parent()) {
        const QVariant file = at->property(InterfaceLoader::fileProperty);
        if (file.isValid())
            return file.toString() + QStringLiteral(".ui");
    }
    return QStringLiteral("an interface file");
}

void missingInterfaceObject(const QObject &root, const char *name, const char *className) {
    const QString file = interfaceFileOf(root);
    QLOG_ERROR("interface file lacks an object. file=[{}] object=[{}] class=[{}]",
               file.toStdString(), name, className);
    qFatal("%s lacks the %s \"%s\"", qPrintable(file), className, name);
}

std::optional<int> tagOf(const QObject &object) {
    bool isNumber = false;
    // An unset property also leaves isNumber false, so a tag of 0 stays distinct from none.
    const int tag = object.property("tag").toInt(&isNumber);
    return isNumber ? std::optional<int>(tag) : std::nullopt;
}

} // namespace platform
