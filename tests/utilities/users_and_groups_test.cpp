/*
 * Checks allUsers and allGroups with one set of tests, run once for each of the two functions. A
 * fixed directory supplies chosen names or fails with an errno value, while a log capture collects
 * what the reader writes. The tests compare the returned names with the logged lines, and the last
 * one reads the system's own directory instead.
 */
#include "utilities/users_and_groups.h"

#include "platform/error.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>

using platform::log::Severity;
using Names = std::vector<std::string>;

namespace {

// Answers the same chosen names for users and groups, or fails with `failure`.
class FixedDirectory final : public platform::AccountDirectory {
public:
    explicit FixedDirectory(Names names) : m_names(std::move(names)) {}
    explicit FixedDirectory(int failure) : m_failure(failure) {}

    Names userNames() const override { return answer(); }
    Names groupNames() const override { return answer(); }

private:
    Names answer() const {
        // Tests whether an error number was given at all, not whether it is nonzero.
        if (m_failure)
            throw platform::Error::posix(*m_failure);
        return m_names;
    }

    Names m_names;
    std::optional<int> m_failure;
};

struct Reader {
    const char *kind;
    // nullopt means the directory could not be read; an empty list means it was read and held no
    // names.
    std::optional<Names> (*read)(const platform::AccountDirectory &);
    // The log line up to the name; the tests append the name and the closing bracket.
    const char *verboseText;
    const char *errorText;
};

class UsersAndGroups : public testing::TestWithParam<Reader> {};

} // namespace

TEST_P(UsersAndGroups, DropsNamesBeginningWithUnderscoreAfterLoggingEveryName) {
    const Reader &reader = GetParam();
    LogCapture log;
    // Only a leading underscore drops a name, so "_www" goes and "wheel_ops" stays.
    const auto names = reader.read(FixedDirectory({"root", "_www", "guest", "wheel_ops"}));
    EXPECT_EQ(names, (Names{"root", "guest", "wheel_ops"}));
    const std::string prefix = reader.verboseText;
    // The dropped "_www" is logged too, and the lines follow the directory's order.
    EXPECT_EQ(log.texts(Severity::Verbose), (Names{prefix + "root]", prefix + "_www]",
                                                   prefix + "guest]", prefix + "wheel_ops]"}));
    EXPECT_TRUE(log.texts(Severity::Error).empty());
}

TEST_P(UsersAndGroups, EmptyDirectoryGivesAnEmptyListAndLogsNothing) {
    LogCapture log;
    EXPECT_EQ(GetParam().read(FixedDirectory(Names{})), Names{});
    EXPECT_TRUE(log.entries().empty());
}

TEST_P(UsersAndGroups, UnreadableDirectoryGivesNoListAndLogsTheErrorOnce) {
    const Reader &reader = GetParam();
    LogCapture log;
    EXPECT_EQ(reader.read(FixedDirectory(EIO)), std::nullopt);
    // EIO is error number 5, which is where Code=5 comes from.
    EXPECT_EQ(log.texts(Severity::Error),
              Names{std::string(reader.errorText) +
                    "Error Domain=NSPOSIXErrorDomain Code=5 \"Input/output error\" "
                    "UserInfo={NSLocalizedDescription=Input/output error}]"});
    EXPECT_TRUE(log.texts(Severity::Verbose).empty());
}

// Runs against the host's accounts, so it needs both a user and a group named root.
TEST_P(UsersAndGroups, SystemDirectoryListsRoot) {
    const auto names = GetParam().read(platform::systemAccountDirectory());
    // Must stop the test here, because the next line dereferences the optional.
    ASSERT_TRUE(names);
    EXPECT_NE(std::find(names->begin(), names->end(), "root"), names->end());
}

// The kind becomes the suffix of each test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    , UsersAndGroups,
    testing::Values(Reader{"Users", allUsers, "filtering username. name=[",
                           "failed to read OpenDirectory for users. error=["},
                    Reader{"Groups", allGroups, "filtering group name. name=[",
                           "failed to read OpenDirectory for groups. error=["}),
    [](const testing::TestParamInfo<Reader> &testCase) { return testCase.param.kind; });
