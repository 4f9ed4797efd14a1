/*
 * Names the type of some data from its bytes, using the binary magic files of the mime folders.
 * The first query parses those files into one list of rules, sorts it by priority and keeps it for
 * the process. A rule is a tree of byte comparisons, and it applies when some path from a top
 * comparison down to a leaf matches throughout. Data that no rule matches is told apart as text or
 * binary by its control characters.
 */
#include "platform/fs/mime_magic.h"

#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

// One ">offset=value[&mask][~size][+range]" line: `value` (under `mask`) is found at
// one of `range` places from `offset`, and then one of the children must match too.
struct Matchlet {
    size_t offset = 0;
    size_t range = 1;
    std::string value;
    std::string mask;
    std::vector<Matchlet> children;
};

struct Rule {
    int priority = 0;
    std::string_view type;
    std::vector<Matchlet> matchlets;
};

struct Rules {
    // The rules hold views of these strings; a deque, unlike a vector, leaves its elements in
    // place as more are added.
    std::deque<std::string> types;
    std::vector<Rule> rules;
    // The furthest byte any matchlet compares, plus one.
    size_t extent = 0;
};

constexpr size_t textTestBytes = 128;
constexpr size_t databaseWindow = 16 * 1024;

// A two-byte value at offset 4 with range 3 is last tried at byte 6 and reads up to byte 7, so its
// extent is 4 + 3 - 1 + 2 = 8.
size_t extentOf(const std::vector<Matchlet> &matchlets) {
    size_t extent = 0;
    for (const Matchlet &matchlet : matchlets)
        extent = std::max({extent, matchlet.offset + matchlet.range - 1 + matchlet.value.size(),
                           extentOf(matchlet.children)});
    return extent;
}

size_t readNumber(const std::string &text, size_t &at) {
    size_t number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        number = number * 10 + static_cast<size_t>(text[at++] - '0');
    return number;
}

// The rules of one "magic" file in its order; a line it cannot read ends the section
// it is in, as the rest of the section cannot be placed.
void readMagicFile(const std::string &file, Rules &into) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The explicit length keeps the NUL in the view, which would otherwise end before it.
    constexpr std::string_view header("MIME-Magic\0\n", 12);
    if (!std::string_view(text).starts_with(header))
        return;
    size_t at = header.size();
    Rule *rule = nullptr;
    bool skipping = false;
    while (at < text.size()) {
        if (text[at] == '[') {
            const size_t colon = text.find(':', at);
            const size_t close = text.find("]\n", at);
            if (colon == std::string::npos || close == std::string::npos || colon > close)
                return;
            size_t digits = at + 1;
            Rule &made = into.rules.emplace_back();
            made.priority = static_cast<int>(readNumber(text, digits));
            made.type = into.types.emplace_back(text.substr(colon + 1, close - colon - 1));
            rule = &made;
            skipping = false;
            at = close + 2;
            continue;
        }
        const size_t lineEnd = at;
        size_t indent = readNumber(text, at);
        Matchlet matchlet;
        bool readable = rule && !skipping && at < text.size() && text[at] == '>';
        if (readable) {
            ++at;
            matchlet.offset = readNumber(text, at);
            readable = at + 3 <= text.size() && text[at] == '=';
        }
        if (readable) {
            // Two bytes, the high one first: 01 02 means 258. The casts keep bytes above 127 from
            // turning negative.
            const size_t length = static_cast<unsigned char>(text[at + 1]) * 256U +
                                  static_cast<unsigned char>(text[at + 2]);
            at += 3;
            readable = at + length <= text.size();
            if (readable) {
                // Taken by its length and not up to a line end, since a value may itself hold LF
                // or NUL bytes.
                matchlet.value = text.substr(at, length);
                at += length;
                // A mask is as long as the value. One cut short by the end of the file is left
                // unread, so the line then fails the LF test below.
                if (at < text.size() && text[at] == '&' && at + 1 + length <= text.size()) {
                    matchlet.mask = text.substr(at + 1, length);
                    at += 1 + length;
                }
                if (at < text.size() && text[at] == '~') {
                    ++at;
                    readNumber(text, at);
                }
                if (at < text.size() && text[at] == '+') {
                    ++at;
                    matchlet.range = readNumber(text, at);
                }
                readable = at < text.size() && text[at] == '\n';
            }
        }
        if (!readable) {
            // Past the unreadable line to the next section.
            skipping = true;
            const size_t next = text.find("\n[", lineEnd);
            if (next == std::string::npos)
                return;
            at = next + 1;
            continue;
        }
        ++at;
        std::vector<Matchlet> *level = &rule->matchlets;
        // Follows the last matchlet of each level: indent 0 adds a top matchlet, indent 1 a child
        // of the last top one. An indent deeper than the tree stops at the first empty level.
        for (; indent > 0 && !level->empty(); --indent)
            level = &level->back().children;
        level->push_back(std::move(matchlet));
    }
}

Rules makeRules() {
    Rules rules;
    // The user's folder first, which comes first among rules of one priority.
    for (const QString &folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                   QStandardPaths::LocateDirectory))
        readMagicFile((folder + QStringLiteral("/magic")).toStdString(), rules);
    std::stable_sort(rules.rules.begin(), rules.rules.end(),
                     [](const Rule &a, const Rule &b) { return a.priority > b.priority; });
    for (const Rule &rule : rules.rules)
        rules.extent = std::max(rules.extent, extentOf(rule.matchlets));
    return rules;
}

const Rules &rules() {
    static const Rules instance = makeRules();
    return instance;
}

bool matchesHere(const Matchlet &matchlet, std::string_view data) {
    const size_t length = matchlet.value.size();
    for (size_t place = matchlet.offset;
         place < matchlet.offset + matchlet.range && place + length <= data.size(); ++place) {
        if (matchlet.mask.empty()) {
            if (std::memcmp(data.data() + place, matchlet.value.data(), length) == 0)
                return true;
            continue;
        }
        bool equal = true;
        // The XOR leaves the differing bits and the mask picks those that count: 4A against 40
        // under F0 gives 0A & F0 = 0, a match.
        for (size_t at = 0; at < length && equal; ++at)
            equal = ((data[place + at] ^ matchlet.value[at]) & matchlet.mask[at]) == 0;
        if (equal)
            return true;
    }
    return false;
}

// Children are tried on the whole data, their offsets counted from its start and not from the
// parent's match. An empty list matches nothing, so a rule left without matchlets never gives its
// type.
bool anyMatches(const std::vector<Matchlet> &matchlets, std::string_view data) {
    return std::any_of(matchlets.begin(), matchlets.end(), [&](const Matchlet &matchlet) {
        return matchesHere(matchlet, data) &&
               (matchlet.children.empty() || anyMatches(matchlet.children, data));
    });
}

bool isText(std::string_view data) {
    // UTF-16 holds NUL bytes for plain letters, so its byte order mark must be accepted before the
    // control character test.
    if (data.starts_with("\xFE\xFF") || data.starts_with("\xFF\xFE"))
        return true;
    const std::string_view start = data.substr(0, textTestBytes);
    return std::none_of(start.begin(), start.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n' && c != '\r';
    });
}

} // namespace

size_t bytesTheRulesRead() {
    // An extent of 40 gives 128, enough for the text test; 300 stays 300; 70000 is cut to 16384.
    return std::clamp(rules().extent, textTestBytes, databaseWindow);
}

std::string_view mimeTypeForContents(std::string_view data) {
    if (data.empty())
        return "application/x-zerosize";
    // The rules are sorted by falling priority, so the first match decides.
    for (const Rule &rule : rules().rules)
        if (anyMatches(rule.matchlets, data))
            return rule.type;
    return isText(data) ? "text/plain" : "application/octet-stream";
}

} // namespace platform
