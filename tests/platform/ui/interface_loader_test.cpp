/*
 * Loads forms through platform::InterfaceLoader, from a .ui text held in memory and from named
 * interface files, and checks the widgets that come out. A class is registered on the type and not
 * on one loader, so a registration made in one test still holds for loaders made later. The loaded
 * root has no parent, so a unique_ptr owns it and its children go with it.
 */
#include "platform/ui/interface_loader.h"

#include "support/log_capture.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Has no Q_OBJECT macro, so qobject_cast could not tell it from a plain QLabel; the tests use
// dynamic_cast instead.
class ProgramOwnLabel : public QLabel {
public:
    using QLabel::QLabel;
};

// The registry outlives every test, so its factory counts in a static.
int g_ownLabelsMade = 0;

// A form using one registered class of ours, one class Qt knows, and a tagged action.
constexpr const char *kForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <widget class="ProgramOwnLabel" name="ownLabel"/>
  <widget class="QLabel" name="plainLabel"/>
  <action name="taggedAction">
   <property name="tag" stdset="0">
    <number>7</number>
   </property>
  </action>
 </widget>
 <customwidgets>
  <customwidget>
   <class>ProgramOwnLabel</class>
   <extends>QLabel</extends>
   <header>program_own_label.h</header>
  </customwidget>
 </customwidgets>
</ui>
)";

// The buffer reads from data without copying it, so both must live until load returns. The result
// is null when loading fails.
std::unique_ptr<QWidget> loadForm(platform::InterfaceLoader &loader) {
    QByteArray data(kForm);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return std::unique_ptr<QWidget>(loader.load(&buffer));
}

} // namespace

TEST(InterfaceLoader, MakesRegisteredClassesThroughTheirFactory) {
    platform::InterfaceLoader::registerClass("ProgramOwnLabel", [](QWidget *parent) {
        ++g_ownLabelsMade;
        return new ProgramOwnLabel(parent);
    });
    // Counting from here keeps the test valid when it is repeated in one process. A rise of
    // exactly one also shows that the plain QLabel did not go through the factory.
    const int madeBefore = g_ownLabelsMade;
    platform::InterfaceLoader loader;
    auto form = loadForm(loader);
    ASSERT_TRUE(form);
    EXPECT_EQ(g_ownLabelsMade, madeBefore + 1);

    auto *own = form->findChild<QWidget *>("ownLabel");
    ASSERT_TRUE(own);
    EXPECT_TRUE(dynamic_cast<ProgramOwnLabel *>(own));
    EXPECT_EQ(own->parentWidget(), form.get());

    auto *plain = form->findChild<QLabel *>("plainLabel");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(dynamic_cast<ProgramOwnLabel *>(plain));
}

TEST(InterfaceLoader, ActionTagIsAnIntegerProperty) {
    platform::InterfaceLoader loader;
    auto form = loadForm(loader);
    ASSERT_TRUE(form);
    auto *action = form->findChild<QAction *>("taggedAction");
    ASSERT_TRUE(action);
    // toInt gives 0 for a missing or unreadable value, so the flag is what tells a real number
    // from a failed conversion.
    bool isInteger = false;
    EXPECT_EQ(action->property("tag").toInt(&isInteger), 7);
    EXPECT_TRUE(isInteger);
}

TEST(InterfaceLoader, LoadsInterfaceFilesByNameFromTheResources) {
    platform::InterfaceLoader loader;
    std::unique_ptr<QWidget> menu(loader.loadInterface("MainMenu"));
    EXPECT_TRUE(qobject_cast<QMainWindow *>(menu.get()));

    LogCapture log;
    EXPECT_EQ(loader.loadInterface("NoSuchInterface"), nullptr);
    EXPECT_TRUE(log.contains("unable to open interface file. name=[NoSuchInterface]"));
}

TEST(InterfaceLoader, LoadsNoDesignerPluginsAndLeavesTheLibraryPathsAsTheyWere) {
    // Taken before the loader exists, since making one could change the paths. The check for
    // emptiness matters because two empty lists would compare equal and prove nothing.
    const QStringList before = QCoreApplication::libraryPaths();
    ASSERT_FALSE(before.isEmpty());
    platform::InterfaceLoader loader;
    EXPECT_TRUE(loader.pluginPaths().isEmpty());
    EXPECT_EQ(QCoreApplication::libraryPaths(), before);
}
