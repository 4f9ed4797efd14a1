#include "platform/ui/interface_loader.h"

#include "platform/diagnostics/log.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QWidget>

#include <utility>

namespace platform {
namespace {

// Widgets live on the main thread only, so the registry needs no lock.
QHash<QString, InterfaceLoader::Factory> &registry() {
    // Created on first use, so a registration made during static initialisation finds it ready.
    static QHash<QString, InterfaceLoader::Factory> factories;
    return factories;
}

// Qt's loader loads every designer plugin in the library paths as it is made, Qt Quick
// and its network stack among them: some ten milliseconds of the start, for classes no
// interface file names. The program's own classes come from the registry, Qt's from the
// loader itself, so the paths are hidden while it is made. Main thread only, as the
// loader is.
QStringList &hiddenLibraryPaths() {
    static QStringList paths;
    return paths;
}

QObject *hidingLibraryPaths(QObject *parent) {
    hiddenLibraryPaths() = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    return parent;
}

} // namespace

InterfaceLoader::InterfaceLoader(QObject *parent) : QUiLoader(hidingLibraryPaths(parent)) {
    QCoreApplication::setLibraryPaths(std::exchange(hiddenLibraryPaths(), {}));
}

void InterfaceLoader::registerClass(const QString &className, Factory factory) {
    registry().insert(className, std::move(factory));
}

QWidget *InterfaceLoader::loadInterface(const QString &name, QWidget *parent) {
    QFile file(QStringLiteral(":/ui/%1.ui").arg(name));
    if (!file.open(QIODevice::ReadOnly)) {
        QLOG_ERROR("unable to open interface file. name=[{}]", name.toStdString());
        return nullptr;
    }
    QWidget *widget = load(&file, parent);
    if (!widget) {
        QLOG_ERROR("unable to load interface file. name=[{}] error=[{}]", name.toStdString(),
                   errorString().toStdString());
        return nullptr;
    }
    widget->setProperty(fileProperty, name);
    return widget;
}

QWidget *InterfaceLoader::createWidget(const QString &className, QWidget *parent,
                                       const QString &name) {
    auto found = registry().constFind(className);
    if (found == registry().constEnd())
        return QUiLoader::createWidget(className, parent, name);
    QWidget *widget = (*found)(parent);
    // The factory receives only the parent; the name is set here so that lookups by object name
    // find the widget.
    if (widget)
        widget->setObjectName(name);
    return widget;
}

} // namespace platform
