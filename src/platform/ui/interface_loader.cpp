/*
 * Builds widgets from interface files in the resources; while Qt's loader reads a file it calls
 * createWidget, which consults a registry shared by all loaders before falling back to Qt's own
 * classes.
 */
#include "platform/ui/interface_loader.h"

#include "platform/diagnostics/log.h"

#include <QFile>
#include <QHash>
#include <QWidget>

namespace platform {
namespace {

// Widgets live on the main thread only, so the registry needs no lock.
QHash<QString, InterfaceLoader::Factory> &registry() {
    // Created on first use, so a registration made during static initialisation finds it ready.
    static QHash<QString, InterfaceLoader::Factory> factories;
    return factories;
}

} // namespace

InterfaceLoader::InterfaceLoader(QObject *parent) : QUiLoader(parent) {}

void InterfaceLoader::registerClass(const QString &className, Factory factory) {
    registry().insert(className, std::move(factory));
}

QWidget *InterfaceLoader::loadInterface(const QString &name, QWidget *parent) {
    QFile file(QStringLiteral(":/ui/%1.ui").arg(name));
    if (!file.open(QIODevice::ReadOnly)) {
        QLOG_ERROR("unable to open interface file. name=[{}]", name.toStdString());
        return nullptr;
    }
    // Calls back into createWidget for the widgets in the file, so their factories must be
    // registered by now.
    QWidget *widget = load(&file, parent);
    if (!widget)
        QLOG_ERROR("unable to load interface file. name=[{}] error=[{}]", name.toStdString(),
                   errorString().toStdString());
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
