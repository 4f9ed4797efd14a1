#include "platform/ui/alert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QMessageBox *shownAlert() {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

TEST(Alert, IsASheetOnItsWindowOrBlocksTheApplicationWithoutOne) {
    QWidget window;
    window.show();
    struct Case {
        QWidget *window;
        Qt::WindowModality modality;
    };
    for (const Case &c : {Case{&window, Qt::WindowModal}, Case{nullptr, Qt::ApplicationModal}}) {
        int closed = 0;
        platform::showAlert(c.window, {"Title", "What went wrong"}, [&] { ++closed; });
        QMessageBox *box = shownAlert();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), c.modality);
        EXPECT_EQ(box->informativeText(), "What went wrong");
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons().front()->text(), "Close");
        box->buttons().front()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed == 1; }));
    }
}

} // namespace
