/*
 * Compares platform::mimeTypesForFileName with Qt's QMimeDatabase over a large set of file names.
 * The names are derived from the glob patterns of the installed globs2 file and joined by a
 * handful of awkward ones; both sides are turned into string vectors and compared name by name.
 */
#include "platform/fs/mime_globs.h"

#include <QMimeDatabase>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// A name each pattern of the system's database matches: wildcards filled in, in the
// pattern's own case and in upper case.
std::set<std::string> namesFromThePatterns() {
    std::set<std::string> names;
    // With no globs2 file found, the stream does not open, the loop never runs and the set stays
    // empty, which the size check in the test reports.
    const QString globs =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime/globs2"));
    std::ifstream in(globs.toStdString());
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        // The pattern is the third field, after the weight and the type: "50:text/plain:*.txt"
        // leaves "*.txt", which becomes "some-name.txt". The next line cuts off any flags that
        // follow another colon.
        std::string pattern = line.substr(line.find(':', line.find(':') + 1) + 1);
        pattern = pattern.substr(0, pattern.find(':'));
        std::string name;
        for (size_t at = 0; at < pattern.size(); ++at) {
            if (pattern[at] == '*')
                name += "some-name";
            else if (pattern[at] == '?')
                name += 'q';
            else if (pattern[at] == '[') {
                // A bracket set is filled with its first member, so "[0-9]" gives '0'; a negated
                // set gives '_'. The index then moves to the closing bracket, and the loop steps
                // past it.
                name += pattern[at + 1] == '!' ? '_' : pattern[at + 1];
                at = pattern.find(']', at + 1);
            } else
                name += pattern[at];
        }
        names.insert(name);
        std::string upper = name;
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        names.insert(upper);
    }
    return names;
}

std::vector<std::string> qtTypes(const std::string &name) {
    std::vector<std::string> types;
    for (const QMimeType &type : QMimeDatabase().mimeTypesForFileName(QString::fromStdString(name)))
        types.push_back(type.name().toStdString());
    // Sorted so that Qt's own order does not count. ownTypes does not sort, so the comparison also
    // needs mimeTypesForFileName to return its types in name order.
    std::sort(types.begin(), types.end());
    return types;
}

std::vector<std::string> ownTypes(const std::string &name) {
    std::vector<std::string> types;
    for (const std::string_view type : platform::mimeTypesForFileName(name))
        types.emplace_back(type);
    return types;
}

// The matcher stands in for the database's own name matching, so the two must agree on
// every name, which compares the literal, suffix and glob rules, their weights and
// their case handling at once.
TEST(MimeGlobs, NamesGetTheTypesTheDatabaseGives) {
    std::set<std::string> names = namesFromThePatterns();
    // Without this floor, a missing or nearly empty database would let the comparison pass on very
    // few names.
    ASSERT_GT(names.size(), 500U) << "the system's mime database is missing";
    for (const char *name :
         {"Makefile",   "makefile",   "GNUmakefile",  "Makefile.am",    "README",  "README.md",
          "readme.txt", "x.tar.gz",   "X.TAR.GZ",     "x.gz",           "x.c",     "x.C",
          "x.cpp",      "x.h",        "libz.so.1",    "libz.so.1.2",    "core",    "CORE",
          "page.html",  "data.json",  "x.py",         "x.ts",           "000.vdr", "x.anim1",
          "x.1",        "x.10",       "no-extension", "ends-with-dot.", ".hidden", "..",
          "ÄRGER.TXT",  "résumé.pdf", "file.dat",     "x.txt~",         "x,v",     "x.JPG",
          "x.Jpg"})
        names.insert(name);
    for (const std::string &name : names)
        EXPECT_EQ(ownTypes(name), qtTypes(name)) << name;
}

} // namespace
