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

struct ExecWord {
    std::string text;
    /// Whether any of it was written in double quotes: then it may well be a shell
    /// command line (sh -c "..."), in which a file name must be quoted.
    bool quoted = false;
};

// The Exec line's words: blanks separate them; inside double quotes a backslash escapes
// '"', '`', '$' and itself. Nothing when a quote is left open.
std::optional<std::vector<ExecWord>> execWords(std::string_view line) {
    std::vector<ExecWord> words;
    ExecWord word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < line.size() &&
                     std::string_view("\"`$\\").find(line[i + 1]) != std::string_view::npos)
                word.text += line[++i];
            else
                word.text += c;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(std::exchange(word, {}));
            inWord = false;
        } else {
            inWord = true;
            if (c == '"')
                quoted = word.quoted = true;
            else
                word.text += c;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

// Whether a POSIX shell reading `text` would be outside any quote, escape, comment or
// "$" at its end, where a single-quoted string is read as the plain text it holds.
bool endsWhereAShellWordMayStart(std::string_view text) {
    enum class State {
        Plain,
        Escaped,
        Single,
        Double,
        DoubleEscaped,
        Comment
    } state = State::Plain;
    char previous = ' ';
    for (const char c : text) {
        switch (state) {
        case State::Plain:
            if (c == '\\')
                state = State::Escaped;
            else if (c == '\'')
                state = State::Single;
            else if (c == '"')
                state = State::Double;
            else if (c == '#' &&
                     std::string_view(" \t\n;&|()<>").find(previous) != std::string_view::npos)
                state = State::Comment;
            break;
        case State::Escaped: state = State::Plain; break;
        case State::Single:
            if (c == '\'')
                state = State::Plain;
            break;
        case State::Double:
            if (c == '\\')
                state = State::DoubleEscaped;
            else if (c == '"')
                state = State::Plain;
            break;
        case State::DoubleEscaped: state = State::Double; break;
        case State::Comment:
            if (c == '\n')
                state = State::Plain;
            break;
        }
        previous = c;
    }
    return state == State::Plain && previous != '$';
}

// `text` as one single-quoted shell word: every byte stands for itself.
std::string shellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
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
    for (const ExecWord &word : *words) {
        if (word.text == "%i") {
            if (!m_icon.empty())
                command.insert(command.end(), {"--icon", m_icon});
            continue;
        }
        // A quoted word that is one code and nothing more is that one argument.
        const bool loneCode = word.text.size() == 2 && word.text[0] == '%';
        const bool insideText = word.quoted && !loneCode;
        std::string expanded;
        // Inside a quoted word a value goes in quoted for the shell, and only where a
        // shell would read the quoted value as one plain word; anywhere else the entry
        // is refused rather than let a file name become part of a command.
        const auto insert = [&](std::string_view value) {
            if (!insideText) {
                expanded += value;
                return true;
            }
            if (!endsWhereAShellWordMayStart(expanded))
                return false;
            expanded += shellQuoted(value);
            return true;
        };
        for (std::size_t i = 0; i < word.text.size(); ++i) {
            if (word.text[i] != '%') {
                expanded += word.text[i];
                continue;
            }
            if (++i == word.text.size())
                return std::nullopt;
            bool inserted = true;
            switch (word.text[i]) {
            case 'f':
            case 'F': inserted = insert(path), fileGiven = true; break;
            case 'u':
            case 'U': inserted = insert(uri), fileGiven = true; break;
            case 'c': inserted = insert(m_name); break;
            case 'k': inserted = insert(m_file); break;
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
            if (!inserted)
                return std::nullopt;
        }
        // A word of codes that stand for nothing is no word at all.
        if (expanded.empty() && !word.text.empty())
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
