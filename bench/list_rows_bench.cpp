// Rows of a list window for every entry of a folder, as whole processes beside `gio list`
// asked for the same columns (content type, icon, date, size): one folder of 10,000
// files whose names give their kinds and one of 5,000 `.dat` files whose kinds must be
// sniffed. Prints, per folder, the median of the paired wall-time ratios (below 1:
// Quorvel is faster).
// Usage: list_rows_bench [--pairs=N]           makes both folders and compares
//        list_rows_bench --rows-of=FOLDER      builds the rows of FOLDER's entries and
//                                              prints their count (the measured process)

#include "list_window/path_list_item.h"
#include "utilities/file_system.h"

#include "walk_bench_support.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace walk_bench;

constexpr int namedFileCount = 10'000;
constexpr int sniffedFileCount = 5'000;

int printRowCount(const std::string &folder) {
    const auto paths = makePath(folder).fileSystem->contentsOf(makePath(folder));
    if (!paths) {
        std::fprintf(stderr, "list_rows_bench: cannot list %s\n", folder.c_str());
        return 1;
    }
    const auto rows = buildPathListItems(*paths);
    std::printf("%zu rows\n", rows.size());
    return 0;
}

void writeFile(const fs::path &file, std::string_view contents) {
    const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || ::write(out, contents.data(), contents.size()) < 0)
        throw std::runtime_error("cannot write " + file.string());
    ::close(out);
}

// Files whose extensions name one kind each, with a little text.
void makeNamedFiles(const fs::path &folder) {
    fs::create_directories(folder);
    constexpr std::array<const char *, 16> extensions{
        ".txt", ".pdf", ".png", ".cpp", ".html", ".jpg", ".mp3", ".zip",
        ".c",   ".h",   ".py",  ".md",  ".svg",  ".gif", ".css", ".odt"};
    for (int i = 0; i < namedFileCount; ++i)
        writeFile(folder / fmt::format("file-{}{}", i, extensions[i % extensions.size()]),
                  fmt::format("contents {}\n", i));
}

// Files without a known extension: text, a few common magic numbers, binary and empty.
void makeSniffedFiles(const fs::path &folder) {
    fs::create_directories(folder);
    const std::array<std::string, 6> contents{std::string("plain words of text\n"),
                                              std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
                                              std::string("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"),
                                              std::string("\x7f"
                                                          "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                                          16),
                                              std::string(600, '\0'),
                                              std::string()};
    for (int i = 0; i < sniffedFileCount; ++i)
        writeFile(folder / fmt::format("file-{}.dat", i), contents[i % contents.size()]);
}

} // namespace

int main(int argc, char **argv) {
    int pairs = 15;
    for (int at = 1; at < argc; ++at) {
        const std::string_view argument = argv[at];
        if (argument.starts_with("--rows-of="))
            return printRowCount(std::string(argument.substr(10)));
        if (argument.starts_with("--pairs="))
            pairs = std::stoi(std::string(argument.substr(8)));
    }

    const fs::path root = fs::temp_directory_path() / fmt::format("list-rows-bench-{}", ::getpid());
    const std::string self = fs::canonical("/proc/self/exe").string();
    struct Folder {
        const char *figure;
        fs::path path;
        void (*make)(const fs::path &);
    };
    const std::array<Folder, 2> folders{
        Folder{"rows-named/gio", root / "named", makeNamedFiles},
        Folder{"rows-sniffed/gio", root / "sniffed", makeSniffedFiles}};
    for (const Folder &folder : folders) {
        folder.make(folder.path);
        const std::string path = folder.path.string();
        auto ours = [&] { output({self, "--rows-of=" + path}); };
        auto gio = [&] {
            output({"gio", "list", "-a",
                    "standard::content-type,standard::icon,time::modified,standard::size", path});
        };
        ours();
        gio();
        comparePaired(folder.figure, false, pairs, ours, gio);
    }
    fs::remove_all(root);
}
