/*
 * Checks the save panel that is attached as a sheet to a window: its setup, the path it answers,
 * and what happens when it is cancelled or its window goes away. The fixture owns the window and a
 * Completion, begin() opens the panel and routes its callback there, and panel() finds the dialog
 * as a child of the window. Answers arrive through the event loop, so tests wait with answered()
 * before they read the result.
 */
#include "platform/ui/save_panel.h"

#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::SavePanelAnswer;

struct Completion {
    int calls = 0;
    SavePanelAnswer answer;
};

// A shown window to put the panel on, as the info window would be.
class SavePanel : public testing::Test {
protected:
    SavePanel() : window(std::make_unique<QWidget>()) { window->show(); }

    void begin(const std::string &name) {
        // The callback writes into the fixture, so a test has to see its answer before it ends and
        // the fixture is destroyed.
        platform::beginSavePanelSheet(window.get(), name, [this](SavePanelAnswer chosen) {
            ++completion.calls;
            completion.answer = std::move(chosen);
        });
    }

    // The search goes through the window's children, so it also finds a panel whose window was
    // never shown.
    QFileDialog *panel() const { return window ? window->findChild<QFileDialog *>() : nullptr; }

    [[nodiscard]] bool answered() const {
        return QTest::qWaitFor([&] { return completion.calls > 0; }, 5000);
    }

    TempDir dir;
    std::unique_ptr<QWidget> window;
    Completion completion;
};

} // namespace

TEST_F(SavePanel, SeamAnswersFromAPostedCallWithTheNameThePanelWouldShow) {
    std::vector<std::string> asked;
    platform::ScopedSavePanelAnswerer answerer([&](const std::string &name) {
        asked.push_back(name);
        return SavePanelAnswer("/chosen/place");
    });
    begin("file.txt");
    EXPECT_EQ(completion.calls, 0) << "answered inline";
    EXPECT_EQ(panel(), nullptr);

    ASSERT_TRUE(answered());
    EXPECT_EQ(completion.calls, 1);
    EXPECT_EQ(asked, std::vector<std::string>{"file.txt"});
    EXPECT_EQ(completion.answer, SavePanelAnswer("/chosen/place"));
}

TEST_F(SavePanel, IsASheetOfQtsOwnDialogWithTheNameFilledIn) {
    // The accented name checks that the text survives the conversion from std::string to the
    // dialog's field.
    begin("résumé.txt");
    QFileDialog *shown = panel();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(completion.calls, 0) << "the panel must not block its caller";
    EXPECT_EQ(shown->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(shown->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(shown->filter().testFlag(QDir::Hidden));
    EXPECT_FALSE(shown->testOption(QFileDialog::ReadOnly)) << "folders can be made";
    EXPECT_TRUE(shown->testOption(QFileDialog::DontConfirmOverwrite));
    const auto *nameField = shown->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameField, nullptr);
    EXPECT_EQ(nameField->text(), QStringLiteral("résumé.txt"));

    // Ends the panel while the fixture can still receive the answer.
    shown->reject();
    ASSERT_TRUE(answered());
}

// Choosing an existing item asks nothing: what follows refuses to replace it.
TEST_F(SavePanel, SaveAnswersTheChosenPathAndCancelAnswersNothing) {
    const std::string existing = dir.file("existing.txt", "kept").string();
    const std::string fresh = (dir / "fresh.txt").string();
    const struct {
        const char *label;
        std::function<void(QFileDialog &)> finish;
        SavePanelAnswer expected;
    } cases[] = {
        {"a new name", [&](QFileDialog &shown) { shown.selectFile(QString::fromStdString(fresh)); },
         fresh},
        {"an existing item",
         [&](QFileDialog &shown) { shown.selectFile(QString::fromStdString(existing)); }, existing},
        {"cancelled", [](QFileDialog &shown) { shown.reject(); }, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // answered() only looks for a count above zero, so a count left from the previous case
        // would make it return at once.
        completion = {};
        begin("file.txt");
        QPointer<QFileDialog> shown = panel();
        ASSERT_NE(shown, nullptr);
        c.finish(*shown);
        // The cancelled case has already closed the panel, so Save is pressed only where `finish`
        // just picked a name.
        if (shown && shown->isVisible())
            shown->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();

        ASSERT_TRUE(answered());
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 5000)) << "panel kept";
        EXPECT_EQ(completion.calls, 1);
        EXPECT_EQ(completion.answer, c.expected);
    }
    // Choosing the existing file must only report its path; the panel itself writes nothing.
    EXPECT_EQ(contentsOfFile(existing), "kept");
}

// A closed window's controller cancels its panels (see WindowController's tests).
TEST_F(SavePanel, WindowDeletedFirstAnswersNothingOnce) {
    const struct {
        const char *label;
        bool windowShown;
        std::function<void(std::unique_ptr<QWidget> &)> end;
    } cases[] = {
        {"deleted", true, [](std::unique_ptr<QWidget> &shown) { shown.reset(); }},
        {"deleted while never shown", false,
         [](std::unique_ptr<QWidget> &hidden) { hidden.reset(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The callback reports to the fixture and not to the window, so it can still be received
        // after the window has been deleted.
        window = std::make_unique<QWidget>();
        if (c.windowShown)
            window->show();
        completion = {};
        begin("file.txt");
        QPointer<QFileDialog> shown = panel();
        ASSERT_NE(shown, nullptr);
        c.end(window);

        ASSERT_TRUE(answered());
        EXPECT_EQ(completion.answer, std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 5000)) << "panel kept";
        // Gives a second, late callback the chance to run before the count is checked; without
        // this an extra answer could go unnoticed.
        QCoreApplication::processEvents();
        EXPECT_EQ(completion.calls, 1);
    }
}
