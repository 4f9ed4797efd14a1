#pragma once

// Reaching the objects of a loaded interface file. An object the code relies on and the
// file lacks is a fault of the file, found the first time the file loads; the program
// stops there with a message naming the file and the object, not later on a null.

#include <QObject>
#include <QString>

#include <optional>

namespace platform {

/// The name of the interface file that made `object` or its nearest ancestor;
/// "an interface file" when none of them came from one.
QString interfaceFileOf(const QObject &object);

/// Stops the program: the interface file of `root` lacks the `className` called `name`.
[[noreturn]] void missingInterfaceObject(const QObject &root, const char *name,
                                         const char *className);

/// The child of `root` called `name`, of class T; never null.
template <class T> T *requiredChild(const QObject &root, const char *name) {
    if (T *found = root.findChild<T *>(QString::fromLatin1(name)))
        return found;
    missingInterfaceObject(root, name, T::staticMetaObject.className());
}

/// The "tag" an interface file gives `object`; none when it gives none or a non-number.
std::optional<int> tagOf(const QObject &object);

} // namespace platform
