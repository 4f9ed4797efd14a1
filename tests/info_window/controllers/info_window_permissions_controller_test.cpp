/*
 * Checks how the permissions pane turns a file mode and its owner and group names into pop-ups,
 * and how a choice in a pop-up turns back into a message. Each test builds a state, renders it,
 * acts as the user and reads the record of sent messages. An access choice sends a complete new
 * mode, while an owner or group choice is answered with an error message and changes nothing. The
 * account names come from a fake directory that is handed to the pane during set-up, so the
 * expected lists do not depend on the machine.
 */
#include "info_window/controllers/info_window_permissions_controller.h"

#include "info_window/info_window_messages.h"
#include "platform/accounts/account_directory.h"
#include "platform/error.h"

#include "support/info_window_interface.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char *ownerRefusal =
    "Changing the owner requires Administrator mode, which is not currently implemented.";
constexpr const char *groupRefusal =
    "Changing the group requires Administrator mode, which is not currently implemented.";

// Answers with fixed names, or throws once unreadable is set. The flag is read on each call, so a
// test can set it after the fixture has already passed the directory to the pane.
class ChosenAccounts final : public platform::AccountDirectory {
public:
    // The order and the content matter: root comes first although the pop-up lists the file's own
    // name first, and "_www" is there to be left out of the pop-up.
    std::vector<std::string> users{"root", "alice", "_www", "bob"};
    std::vector<std::string> groups{"root", "staff", "wheel"};
    bool unreadable = false;

    std::vector<std::string> userNames() const override { return answer(users); }
    std::vector<std::string> groupNames() const override { return answer(groups); }

private:
    std::vector<std::string> answer(const std::vector<std::string> &names) const {
        if (unreadable)
            throw platform::Error::posix(EIO);
        return names;
    }
};

// Each tracker starts from the value given here. A test makes an edit by assigning to a tracker's
// value, which leaves the starting value to compare with.
struct FakePermissions final : PermissionsState {
    FakePermissions(std::string ownerName, std::string groupName, int64_t mode)
        : ownerTracker(std::move(ownerName)), groupTracker(std::move(groupName)),
          accessTracker(FilePermissions(mode)) {}

    // The accessors return references into this object, so it has to outlive whatever reads them.
    const ChangeTracker<std::string> &owner() const override { return ownerTracker; }
    const ChangeTracker<std::string> &group() const override { return groupTracker; }
    const ChangeTracker<FilePermissions> &access() const override { return accessTracker; }

    ChangeTracker<std::string> ownerTracker;
    ChangeTracker<std::string> groupTracker;
    ChangeTracker<FilePermissions> accessTracker;
};

class PermissionsPane : public PaneTest<InfoWindowPermissionsController> {
protected:
    PermissionsPane() : PaneTest("permissions") {}

    // The base set-up runs before the pane is used, and the directory is in place before a test's
    // first render, which is when the names are needed.
    void SetUp() override {
        PaneTest::SetUp();
        pane->setAccountDirectory(accounts);
    }

    QComboBox *popUp(const char *name) const { return control<QComboBox>(name); }
    bool markShown(const char *name) const { return !control<QLabel>(name)->isHidden(); }
    /// What a user's choice of item `index` does.
    void choose(const char *name, int index) const {
        // Setting the index from code does not emit activated, so the signal is emitted by hand.
        // The index goes first, so that a handler which looks at the pop-up finds the new item, as
        // it would after a real choice.
        QComboBox *box = popUp(name);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    /// The titles of a pop-up's items, separators as "-".
    std::vector<std::string> titles(const char *name) const {
        std::vector<std::string> result;
        QComboBox *box = popUp(name);
        for (int i = 0; i < box->count(); ++i) {
            // QComboBox marks the items it inserts as separators with this role, and that tells a
            // separator apart from an item whose title is empty.
            const bool separator = box->itemData(i, Qt::AccessibleDescriptionRole).toString() ==
                                   QLatin1String("separator");
            result.push_back(separator ? "-" : box->itemText(i).toStdString());
        }
        return result;
    }

    ChosenAccounts accounts;
};

TEST_F(PermissionsPane, RenderSelectsEachClassByItsBitsAndListsTheNamesOnce) {
    FakePermissions state("alice", "staff", 0644);
    pane->render(state);

    // The item index follows the class's octal digit: 0 is item 0, 4 (read) is item 1 and 6 (read
    // and write) is item 2. For 0644 that gives 2, 1, 1.
    EXPECT_EQ(popUp("ownerAccess")->currentIndex(), 2);
    EXPECT_EQ(popUp("groupAccess")->currentIndex(), 1);
    EXPECT_EQ(popUp("globalAccess")->currentIndex(), 1);
    // Three sections: the file's own name, then root, then the rest. Alice and root are not
    // repeated in the last section, and "_www" does not appear.
    EXPECT_EQ(titles("owner"), (std::vector<std::string>{"alice", "-", "root", "-", "bob"}));
    EXPECT_EQ(popUp("owner")->currentText(), "alice");
    EXPECT_EQ(titles("group"), (std::vector<std::string>{"staff", "-", "root", "-", "wheel"}));
    EXPECT_FALSE(markShown("ownerModified"));
    EXPECT_FALSE(markShown("groupModified"));
    EXPECT_FALSE(markShown("globalModified"));
    EXPECT_TRUE(sent.all().empty()) << "a render never sends";

    // When root is the file's own name it already heads the list, so the separate root section
    // drops out and only one separator is left.
    FakePermissions rootsFile("root", "root", 0600);
    pane->render(rootsFile);
    EXPECT_EQ(titles("owner"), (std::vector<std::string>{"root", "-", "alice", "bob"}));
    EXPECT_EQ(popUp("globalAccess")->currentIndex(), 0);
}

TEST_F(PermissionsPane, AnUnreadableDirectoryOffersTheFilesOwnNameAndRootOnly) {
    // The directory now throws for both lists. The render must survive that and still offer the
    // file's own name and root.
    accounts.unreadable = true;
    FakePermissions state("alice", "staff", 0644);
    pane->render(state);
    EXPECT_EQ(titles("owner"), (std::vector<std::string>{"alice", "-", "root"}));
    EXPECT_EQ(titles("group"), (std::vector<std::string>{"staff", "-", "root"}));
}

TEST_F(PermissionsPane, AnAccessChoiceChangesOnlyThatClassesBits) {
    // Holds the mode before, the pop-up and item chosen, and the whole mode expected in the
    // message. In 0644, item 0 for everyone else replaces the last digit and gives 0640. In 0222,
    // item 1 for the group turns only the middle 2 into 4 and gives 0242.
    struct Case {
        int64_t mode;
        const char *popUp;
        int item;
        int64_t sent;
    } cases[] = {
        {0644, "globalAccess", 0, 0640},
        {0644, "ownerAccess", 1, 0444},
        {0600, "groupAccess", 2, 0660},
        // Write-only classes elsewhere keep their write bit.
        {0222, "groupAccess", 1, 0242},
        {0202, "ownerAccess", 2, 0602},
        // The class chosen takes what its item says.
        {0200, "ownerAccess", 1, 0400},
    };
    for (const Case &c : cases) {
        FakePermissions state("alice", "staff", c.mode);
        pane->render(state);
        sent.clear();
        choose(c.popUp, c.item);
        const auto *msg = sent.only<PermissionsUpdatedMsg>();
        ASSERT_NE(msg, nullptr) << std::oct << c.mode << " " << c.popUp;
        // The complete mode is compared, so a changed bit in one of the other two classes fails as
        // well.
        EXPECT_EQ(msg->permissions.rawValue(), c.sent) << std::oct << c.mode << " " << c.popUp;
    }
}

TEST_F(PermissionsPane, AWriteOnlyClassShowsAsWriteOnlyNotAsReadOnly) {
    FakePermissions state("alice", "staff", 0240);
    pane->render(state);
    // The owner digit of 0240 is 2, write without read, and no item stands for that. Index -1
    // selects nothing, which lets the combo box show its placeholder text instead.
    EXPECT_EQ(popUp("ownerAccess")->currentIndex(), -1);
    EXPECT_EQ(popUp("ownerAccess")->placeholderText(), "Write only");
    EXPECT_EQ(popUp("groupAccess")->currentIndex(), 1);
}

TEST_F(PermissionsPane, EachMarkFollowsItsOwnClass) {
    FakePermissions state("alice", "staff", 0644);
    // Only the current value changes; the starting mode stays 0644. The owner digit goes from 6 to
    // 4 and the other two are equal, so one mark shows.
    state.accessTracker.value = FilePermissions(0444);
    pane->render(state);
    EXPECT_TRUE(markShown("ownerModified"));
    EXPECT_FALSE(markShown("groupModified"));
    EXPECT_FALSE(markShown("globalModified"));

    // Now the last digit differs (4 to 6) and the owner digit is back at 6, so the owner's mark
    // from the previous render has to disappear.
    state.accessTracker.value = FilePermissions(0646);
    pane->render(state);
    EXPECT_FALSE(markShown("ownerModified"));
    EXPECT_TRUE(markShown("globalModified"));
}

TEST_F(PermissionsPane, ANameChangeIsRefusedAndTheNextRenderShowsTheFilesNameAgain) {
    struct Case {
        const char *popUp;
        const char *refusal;
        const char *fileName;
    } cases[] = {{"owner", ownerRefusal, "alice"}, {"group", groupRefusal, "staff"}};
    for (const Case &c : cases) {
        FakePermissions state("alice", "staff", 0644);
        pane->render(state);
        sent.clear();
        // The last item is a name other than the file's: bob for the owner, wheel for the group.
        choose(c.popUp, popUp(c.popUp)->count() - 1);
        const auto *msg = sent.only<ErrorMsg>();
        ASSERT_NE(msg, nullptr) << c.popUp;
        EXPECT_EQ(msg->message, c.refusal);
        EXPECT_FALSE(msg->error.has_value());
        EXPECT_EQ(msg->cmd, nullptr);

        // The choice left the pop-up on the refused name. Rendering the unchanged state must move
        // it back to the file's own name.
        pane->render(state);
        EXPECT_EQ(popUp(c.popUp)->currentText(), c.fileName);
        sent.clear();
        choose(c.popUp, popUp(c.popUp)->currentIndex());
        ASSERT_NE(sent.only<ErrorMsg>(), nullptr) << "the name shown is refused too";
        EXPECT_EQ(sent.only<ErrorMsg>()->message, c.refusal);
    }
}

TEST_F(PermissionsPane, NothingIsSentBeforeTheWindowSetsTheRuntime) {
    // Two kinds of choice are made without a runtime: one that would send a new mode and one that
    // would send a refusal.
    pane->runtime = nullptr;
    FakePermissions state("alice", "staff", 0644);
    pane->render(state);
    choose("ownerAccess", 0);
    choose("owner", popUp("owner")->count() - 1);
    pane->runtime = sent.runtime();
    EXPECT_TRUE(sent.all().empty());
    // The refused choice left nothing behind: the next access choice starts from the state.
    pane->render(state);
    choose("globalAccess", 0);
    ASSERT_NE(sent.only<PermissionsUpdatedMsg>(), nullptr);
    // Had the earlier choice of item 0 for the owner been kept, the owner digit would be 0 and the
    // result 0040.
    EXPECT_EQ(sent.only<PermissionsUpdatedMsg>()->permissions.rawValue(), 0640);
}

} // namespace
