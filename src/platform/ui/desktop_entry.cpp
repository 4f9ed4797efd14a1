#include "platform/ui/desktop_entry.h"

#include "platform/ui/file_url.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdlib>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// Entries are a few kilobytes; a bound keeps a stray huge file from being read whole.
constexpr qint64 maximumEntrySize = 1 << 20;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> applicationFolders() {
    std::vector<std::string> folders;
    const auto addIfAbsolute = [&folders](std::string_view folder) {
        if (folder.starts_with('/'))
            folders.push_back(std::string(folder) + "/applications/");
    };
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    const char *home = std::getenv("HOME");
    if (dataHome && *dataHome == '/')
        addIfAbsolute(dataHome);
    else if (home)
        addIfAbsolute(std::string(home) + "/.local/share");
    const char *dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string_view dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    while (!dirs.empty()) {
        const auto colon = dirs.find(':');
        addIfAbsolute(dirs.substr(0, colon));
        dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    }
    return folders;
}

// The escapes every string value of an entry may hold.
std::string unescapedValue(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        default: text += '\\', text += value[i];
        }
    }
    return text;
}

// The Exec line's words: blanks separate them; inside double quotes a backslash escapes
// '"', '`', '$' and itself. Nothing when a quote is left open.
std::optional<std::vector<std::string>> execWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < line.size() &&
                     std::string_view("\"`$\\").find(line[i + 1]) != std::string_view::npos)
                word += line[++i];
            else
                word += c;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(std::exchange(word, {}));
            inWord = false;
        } else {
            inWord = true;
            if (c == '"')
                quoted = true;
            else
                word += c;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::find(const std::string &id) {
    if (id.empty() || id.find('/') != std::string::npos)
        return std::nullopt;
    const std::string name = id.ends_with(".desktop") ? id : id + ".desktop";
    for (const std::string &folder : applicationFolders()) {
        const std::string file = folder + name;
        // The first entry of an id hides those after it, even when it is unusable.
        if (QFileInfo(QFile::decodeName(QByteArray::fromStdString(file))).isFile())
            return read(file);
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntry::read(const std::string &file) {
    QFile input(QFile::decodeName(QByteArray::fromStdString(file)));
    if (!input.open(QIODevice::ReadOnly) || input.size() > maximumEntrySize)
        return std::nullopt;
    const QByteArray contents = input.read(maximumEntrySize);

    DesktopEntry entry;
    entry.m_file = file;
    std::string type;
    std::string hidden;
    bool inMainGroup = false;
    for (const QByteArray &rawLine : contents.split('\n')) {
        const std::string_view line = trimmed(std::string_view(rawLine.data(), rawLine.size()));
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || line.starts_with('#') || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string value = unescapedValue(trimmed(line.substr(equals + 1)));
        if (key == "Type")
            type = value;
        else if (key == "Exec")
            entry.m_exec = value;
        else if (key == "Name")
            entry.m_name = value;
        else if (key == "Icon")
            entry.m_icon = value;
        else if (key == "Hidden")
            hidden = value;
    }
    if (type != "Application" || hidden == "true" || entry.m_exec.empty())
        return std::nullopt;
    return entry;
}

std::optional<std::vector<std::string>>
DesktopEntry::commandForOpening(const std::string &path) const {
    const auto words = execWords(m_exec);
    if (!words || words->empty())
        return std::nullopt;
    const std::string uri = fileUrl(path).toString(QUrl::FullyEncoded).toStdString();
    std::vector<std::string> command;
    bool fileGiven = false;
    for (const std::string &word : *words) {
        if (word == "%i") {
            if (!m_icon.empty())
                command.insert(command.end(), {"--icon", m_icon});
            continue;
        }
        std::string expanded;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (word[i] != '%') {
                expanded += word[i];
                continue;
            }
            if (++i == word.size())
                return std::nullopt;
            switch (word[i]) {
            case 'f':
            case 'F': expanded += path, fileGiven = true; break;
            case 'u':
            case 'U': expanded += uri, fileGiven = true; break;
            case 'c': expanded += m_name; break;
            case 'k': expanded += m_file; break;
            case '%': expanded += '%'; break;
            // Deprecated codes, and an icon code inside a word, stand for nothing.
            case 'd':
            case 'D':
            case 'n':
            case 'N':
            case 'v':
            case 'm':
            case 'i': break;
            default: return std::nullopt;
            }
        }
        // A word of codes that stand for nothing is no word at all.
        if (expanded.empty() && !word.empty())
            continue;
        command.push_back(std::move(expanded));
    }
    if (command.empty())
        return std::nullopt;
    if (!fileGiven)
        command.push_back(path);
    return command;
}

} // namespace platform
