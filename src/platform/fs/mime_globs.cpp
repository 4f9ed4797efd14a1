#include "platform/fs/mime_globs.h"

#include <QStandardPaths>
#include <QString>

#include <fnmatch.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <set>
#include <string>
#include <unordered_map>

namespace platform {
namespace {

struct Glob {
    std::string_view type;
    int weight = 50;
    // Counted as the pattern's own length, as ties between patterns are broken.
    size_t length = 0;
};

// Patterns made of a star and literal text, keyed by that text.
using SuffixIndex = std::unordered_map<std::string_view, std::vector<Glob>>;

struct Globs {
    // Owns the type names and pattern texts the indexes view.
    std::deque<std::string> texts;
    std::unordered_map<std::string_view, std::vector<Glob>> literals;
    std::unordered_map<std::string_view, std::vector<Glob>> caseInsensitiveLiterals;
    SuffixIndex suffixes;
    SuffixIndex caseInsensitiveSuffixes;
    // The suffix lengths the indexes hold, longest first.
    std::vector<size_t> suffixLengths;
    struct Other {
        std::string pattern;
        bool caseSensitive = false;
        Glob glob;
    };
    std::vector<Other> others;
};

struct Line {
    int weight;
    std::string type;
    std::string pattern;
    bool caseSensitive;
};

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The name as case-insensitive patterns compare it; other than ASCII through Unicode's
// lower case.
std::string lowerCased(std::string_view name) {
    if (std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; }))
        return asciiLower(name);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
        .toLower()
        .toUtf8()
        .toStdString();
}

// "weight:type:pattern[:flags]" lines of one globs2 file; "#" starts a comment.
std::vector<Line> readGlobsFile(const std::string &file) {
    std::vector<Line> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        if (text.empty() || text.front() == '#')
            continue;
        const size_t typeStart = text.find(':');
        const size_t patternStart =
            typeStart == std::string::npos ? typeStart : text.find(':', typeStart + 1);
        if (patternStart == std::string::npos)
            continue;
        const size_t flagsStart = text.find(':', patternStart + 1);
        Line line;
        line.weight = std::atoi(text.substr(0, typeStart).c_str());
        line.type = text.substr(typeStart + 1, patternStart - typeStart - 1);
        line.pattern = text.substr(patternStart + 1, flagsStart == std::string::npos
                                                         ? std::string::npos
                                                         : flagsStart - patternStart - 1);
        const std::string flags =
            flagsStart == std::string::npos ? std::string() : text.substr(flagsStart + 1);
        line.caseSensitive =
            flags == "cs" || flags.starts_with("cs,") || flags.find(",cs") != std::string::npos;
        if (!line.type.empty() && !line.pattern.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

// Every mime folder's lines, the least important folder first; a type a folder lists
// with "__NOGLOBS__" loses the patterns the folders before it gave.
std::vector<Line> allLines() {
    QStringList folders =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                  QStandardPaths::LocateDirectory);
    std::reverse(folders.begin(), folders.end());
    std::vector<Line> lines;
    for (const QString &folder : folders) {
        std::vector<Line> own = readGlobsFile((folder + QStringLiteral("/globs2")).toStdString());
        std::set<std::string> cleared;
        for (const Line &line : own)
            if (line.pattern == "__NOGLOBS__")
                cleared.insert(line.type);
        std::erase_if(lines, [&](const Line &line) { return cleared.count(line.type) != 0; });
        // Beside each case-sensitive pattern the file repeats it without the flag for
        // readers that know no flags; the database itself has only the first.
        std::set<std::pair<std::string, std::string>> caseSensitive;
        for (const Line &line : own)
            if (line.caseSensitive)
                caseSensitive.emplace(line.type, line.pattern);
        std::erase_if(own, [&](const Line &line) {
            return line.pattern == "__NOGLOBS__" ||
                   (!line.caseSensitive && caseSensitive.count({line.type, line.pattern}));
        });
        lines.insert(lines.end(), own.begin(), own.end());
    }
    return lines;
}

bool hasWildcard(std::string_view text) {
    return text.find_first_of("*?[") != std::string_view::npos;
}

Globs makeGlobs() {
    Globs globs;
    std::set<size_t> lengths;
    for (Line &line : allLines()) {
        const std::string &type = globs.texts.emplace_back(std::move(line.type));
        std::string pattern = line.caseSensitive ? line.pattern : lowerCased(line.pattern);
        const Glob glob{type, line.weight, pattern.size()};
        if (!hasWildcard(pattern)) {
            const std::string &text = globs.texts.emplace_back(std::move(pattern));
            (line.caseSensitive ? globs.literals : globs.caseInsensitiveLiterals)[text].push_back(
                glob);
        } else if (pattern.front() == '*' && !hasWildcard(std::string_view(pattern).substr(1))) {
            const std::string &text = globs.texts.emplace_back(pattern.substr(1));
            globs.suffixes[text].push_back(glob);
            if (!line.caseSensitive)
                globs.caseInsensitiveSuffixes[text].push_back(glob);
            lengths.insert(text.size());
        } else {
            globs.others.push_back({std::move(pattern), line.caseSensitive, glob});
        }
    }
    globs.suffixLengths.assign(lengths.rbegin(), lengths.rend());
    return globs;
}

const Globs &globs() {
    static const Globs instance = makeGlobs();
    return instance;
}

// Keeps the best of the globs offered: the highest weight, then the longest pattern.
class BestMatches {
public:
    void offer(const Glob &glob) {
        if (!m_types.empty() &&
            (glob.weight < m_weight || (glob.weight == m_weight && glob.length < m_length)))
            return;
        if (m_types.empty() || glob.weight > m_weight || glob.length > m_length) {
            m_types.clear();
            m_weight = glob.weight;
            m_length = glob.length;
        }
        if (std::find(m_types.begin(), m_types.end(), glob.type) == m_types.end())
            m_types.push_back(glob.type);
    }
    void offer(const std::vector<Glob> *found) {
        if (found)
            for (const Glob &glob : *found)
                offer(glob);
    }
    bool empty() const { return m_types.empty(); }
    std::vector<std::string_view> sorted() && {
        std::sort(m_types.begin(), m_types.end());
        return std::move(m_types);
    }

private:
    std::vector<std::string_view> m_types;
    int m_weight = 0;
    size_t m_length = 0;
};

template <typename Index> const std::vector<Glob> *find(const Index &index, std::string_view key) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : &found->second;
}

// The globs of the longest suffix of `name` that the index holds.
const std::vector<Glob> *longestSuffix(const Globs &globs, const SuffixIndex &index,
                                       std::string_view name) {
    for (const size_t length : globs.suffixLengths)
        if (length <= name.size())
            if (const auto *found = find(index, name.substr(name.size() - length)))
                return found;
    return nullptr;
}

} // namespace

std::vector<std::string_view> mimeTypesForFileName(std::string_view name) {
    const Globs &all = globs();
    const std::string lower = lowerCased(name);
    BestMatches best;
    best.offer(find(all.literals, name));
    best.offer(find(all.caseInsensitiveLiterals, std::string_view(lower)));
    if (!best.empty())
        return std::move(best).sorted();
    // The lower-cased name against the case-insensitive suffixes first; only when none
    // matches, the name as it is against all of them.
    best.offer(longestSuffix(all, all.caseInsensitiveSuffixes, lower));
    if (best.empty())
        best.offer(longestSuffix(all, all.suffixes, name));
    if (!best.empty())
        return std::move(best).sorted();
    const std::string exact(name);
    for (const Globs::Other &other : all.others)
        if (::fnmatch(other.pattern.c_str(), (other.caseSensitive ? exact : lower).c_str(), 0) == 0)
            best.offer(other.glob);
    return std::move(best).sorted();
}

} // namespace platform
