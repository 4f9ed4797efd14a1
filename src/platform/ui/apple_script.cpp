#include "platform/ui/apple_script.h"

#include "platform/ui/file_manager_service.h"
#include "platform/ui/file_url.h"

#include <string_view>

namespace platform {

namespace {

constexpr std::string_view statementStart =
    "tell application \"Finder\" to open information window of ";
constexpr std::string_view itemStart = " (POSIX file \"";
constexpr std::string_view statementEnd = ")";

bool consume(std::string_view &text, std::string_view expected) {
    if (!text.starts_with(expected))
        return false;
    text.remove_prefix(expected.size());
    return true;
}

// Reads a string literal's body up to its closing quote, which it consumes: a backslash
// escapes only a backslash or a quote. A NUL would cut the path short in the file system,
// naming another item, so it does not compile either.
std::optional<std::string> readLiteral(std::string_view &text) {
    std::string value;
    while (!text.empty()) {
        const char c = text.front();
        text.remove_prefix(1);
        if (c == '"')
            return value;
        if (c == '\0')
            return std::nullopt;
        if (c == '\\') {
            if (text.empty() || (text.front() != '\\' && text.front() != '"'))
                return std::nullopt;
            value += text.front();
            text.remove_prefix(1);
            continue;
        }
        value += c;
    }
    return std::nullopt;
}

} // namespace

std::optional<AppleScript> AppleScript::compile(const std::string &source) {
    std::string_view text = source;
    if (!consume(text, statementStart))
        return std::nullopt;
    if (!consume(text, "folder") && !consume(text, "file"))
        return std::nullopt;
    if (!consume(text, itemStart))
        return std::nullopt;
    std::optional<std::string> path = readLiteral(text);
    if (!path || text != statementEnd)
        return std::nullopt;
    return AppleScript(std::move(*path));
}

std::optional<std::string> AppleScript::executeAndReturnError() const {
    const QString uri = fileUrl(m_path).toString(QUrl::FullyEncoded);
    const auto error =
        file_manager_service::call(QStringLiteral("ShowItemProperties"), QStringList{uri});
    if (!error)
        return std::nullopt;
    return error->description();
}

} // namespace platform
