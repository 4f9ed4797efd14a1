/*
 * Checks the helpers that read an object's tag, find a named child and tell which interface file a
 * widget came from. The lookups run on a form loaded by InterfaceLoader, whose widgets can be
 * traced to their file, and a failed lookup is to end the process with a message naming the file,
 * the class and the object.
 */
#include "platform/ui/interface_objects.h"

#include "platform/ui/interface_loader.h"

#include <QAction>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

TEST(InterfaceObjects, TagOfReadsOnlyANumberTag) {
    struct Case {
        const char *label;
        QVariant tag;
        std::optional<int> expected;
    } cases[] = {
        {"a number", QVariant(7), 7},
        {"zero", QVariant(0), 0},
        {"a negative number", QVariant(-1), -1},
        {"no tag", QVariant(), std::nullopt},
        {"a word", QVariant(QStringLiteral("seven")), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QAction action;
        // The invalid QVariant means that the property is never set, so this case tests an action
        // without a tag. Zero is a tag like any other and must not be mistaken for none.
        if (c.tag.isValid())
            action.setProperty("tag", c.tag);
        EXPECT_EQ(platform::tagOf(action), c.expected);
    }
}

TEST(InterfaceObjects, ARequiredChildIsFoundBelowTheRoot) {
    platform::InterfaceLoader loader;
    std::unique_ptr<QWidget> window(loader.loadInterface(QStringLiteral("DatePickerSheet")));
    ASSERT_TRUE(window);
    EXPECT_EQ(platform::interfaceFileOf(*window), "DatePickerSheet.ui");
    QLabel *title = platform::requiredChild<QLabel>(*window, "sheetTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(platform::interfaceFileOf(*title), "DatePickerSheet.ui") << "a child names its file";
    // A widget that no loader made has no file to name, so a general phrase takes its place.
    EXPECT_EQ(platform::interfaceFileOf(QWidget()), "an interface file");
}

TEST(InterfaceObjectsDeathTest, AMissingChildStopsNamingTheFileAndTheObject) {
    // EXPECT_DEATH runs this in a child process, so the loader and window are made there and the
    // test program survives. The expected text is a pattern matched against what the child writes
    // to stderr.
    const auto lookUp = [](const char *name) {
        platform::InterfaceLoader loader;
        std::unique_ptr<QWidget> window(loader.loadInterface(QStringLiteral("DatePickerSheet")));
        platform::requiredChild<QLabel>(*window, name);
    };
    EXPECT_DEATH(lookUp("noSuchLabel"), "DatePickerSheet.ui lacks the QLabel \"noSuchLabel\"");
    EXPECT_DEATH(lookUp("datePicker"), "DatePickerSheet.ui lacks the QLabel \"datePicker\"")
        << "an object of another class is not the one required";
}

} // namespace
