#pragma once

// Loads the program's interface files (Qt Designer ".ui", compiled into the resources
// under ":/ui/") by name at run time. Widgets of the program's own classes are made by
// the factories registered for their class names; every other class by Qt's loader.

#include <QString>
#include <QUiLoader>

#include <functional>

class QWidget;

namespace platform {

class InterfaceLoader : public QUiLoader {
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

    /// The property of a loaded top-level widget that holds its interface file's name.
    static constexpr const char *fileProperty = "interfaceFile";

    explicit InterfaceLoader(QObject *parent = nullptr);

    /// Makes `className` creatable from interface files; a later registration of the
    /// same name replaces the earlier one. Main thread only, before loading.
    static void registerClass(const QString &className, Factory factory);

    /// The top-level widget of the interface file `name` (":/ui/<name>.ui"), owned by
    /// `parent` when given, else by the caller; nullptr (logged) when it cannot be loaded.
    /// The widget holds `name` in `fileProperty`.
    QWidget *loadInterface(const QString &name, QWidget *parent = nullptr);

    QWidget *createWidget(const QString &className, QWidget *parent = nullptr,
                          const QString &name = QString()) override;
};

} // namespace platform
