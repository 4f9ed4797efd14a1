/*
 * Reads user or group names from an account directory, logs them and drops those with a leading
 * underscore. Both functions share one filter and differ only in the query and the log texts. A
 * platform::Error is logged and becomes an absent result, so a failed read stays distinct from an
 * empty list; other exceptions pass through to the caller.
 */
#include "utilities/users_and_groups.h"

#include "platform/diagnostics/log.h"
#include "platform/error.h"

namespace {

// Names beginning with "_" are system accounts that the pop-ups do not offer. Every
// name is logged before it is filtered.
std::vector<std::string> withoutSystemNames(std::vector<std::string> names, const char *logText) {
    // The log text ends in an open bracket that the format's last "]" closes, giving
    // "name=[root]".
    for (const std::string &name : names)
        QLOG_VERBOSE("{}{}]", logText, name);
    std::erase_if(names, [](const std::string &name) { return name.starts_with('_'); });
    return names;
}

} // namespace

std::optional<std::vector<std::string>> allUsers(const platform::AccountDirectory &directory) {
    try {
        return withoutSystemNames(directory.userNames(), "filtering username. name=[");
    } catch (const platform::Error &error) {
        QLOG_ERROR("failed to read OpenDirectory for users. error=[{}]", error.printedForm());
        return std::nullopt;
    }
}

std::optional<std::vector<std::string>> allGroups(const platform::AccountDirectory &directory) {
    try {
        return withoutSystemNames(directory.groupNames(), "filtering group name. name=[");
    } catch (const platform::Error &error) {
        QLOG_ERROR("failed to read OpenDirectory for groups. error=[{}]", error.printedForm());
        return std::nullopt;
    }
}
