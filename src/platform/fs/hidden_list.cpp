#include "platform/fs/hidden_list.h"

#include "platform/error.h"
#include "platform/fs/file_descriptor.h"
#include "platform/fs/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

namespace platform::hidden_list {

namespace {

constexpr const char *listName = ".hidden";

std::string listPath(const std::string &folder) {
    return folder + "/" + listName;
}

// Neither a link is followed nor a pipe in the list's place waited on.
SmallFileRead readListFile(const std::string &file) {
    return readSmallRegularFile(file, listSizeLimit, {.followLink = false});
}

struct Line {
    std::string_view text;
    bool endsWithLf;
};

// Takes the first line, with its LF when it has one, off `rest`, which is not empty.
Line takeLine(std::string_view &rest) {
    const size_t end = rest.find('\n');
    if (end == std::string_view::npos)
        return {std::exchange(rest, {}), false};
    const Line line{rest.substr(0, end), true};
    rest.remove_prefix(end + 1);
    return line;
}

bool lists(std::string_view contents, std::string_view name) {
    for (std::string_view rest = contents; !rest.empty();) {
        if (takeLine(rest).text == name)
            return true;
    }
    return false;
}

struct ExistingList {
    std::string contents;
    struct stat status;
};

// Absent when the folder has no list; any other failure throws, since writing a fresh
// list over one that could not be read would lose its names.
std::optional<ExistingList> readList(const std::string &file) {
    // A list that is a link or no regular file is not read as one (isListed skips it
    // too), so it is not replaced either.
    SmallFileRead read = readListFile(file);
    if (read.error == ENOENT)
        return std::nullopt;
    if (read.error != 0)
        throw Error::posix(read.error);
    return ExistingList{std::move(read.contents), read.status};
}

// The new contents, or nothing when the list already says what is asked.
std::optional<std::string> edited(const std::string &contents, const std::string &name,
                                  bool listed) {
    if (lists(contents, name) == listed)
        return std::nullopt;
    if (listed) {
        std::string result = contents;
        if (!result.empty() && result.back() != '\n')
            result += '\n';
        return result + name + '\n';
    }
    std::string result;
    result.reserve(contents.size());
    for (std::string_view rest = contents; !rest.empty();) {
        const Line line = takeLine(rest);
        if (line.text == name)
            continue;
        result += line.text;
        if (line.endsWithLf)
            result += '\n';
    }
    return result;
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw Error::posix(errno);
        }
        bytes.remove_prefix(static_cast<size_t>(count));
    }
}

// A new name beside the list, made with O_EXCL so no other file is ever truncated.
std::pair<std::string, FileDescriptor> createTemporary(const std::string &folder, mode_t mode) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = listPath(folder) + "." + std::to_string(random());
        FileDescriptor fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (fd.get() >= 0)
            return {name, std::move(fd)};
        if (errno != EEXIST)
            throw Error::posix(errno);
    }
    throw Error::posix(EEXIST);
}

void replaceList(const std::string &folder, const std::string &contents,
                 const std::optional<struct stat> &old) {
    // A new list gets 0666 less the umask, as any new file would.
    auto [temporary, fd] = createTemporary(folder, 0666);
    try {
        if (old) {
            // Best effort: only root can hand a file to another owner.
            (void)!::fchown(fd.get(), old->st_uid, old->st_gid);
            if (::fchmod(fd.get(), old->st_mode & 07777) < 0)
                throw Error::posix(errno);
        }
        writeAll(fd.get(), contents);
        if (::fsync(fd.get()) < 0 || fd.close() < 0)
            throw Error::posix(errno);
        if (::rename(temporary.c_str(), listPath(folder).c_str()) < 0)
            throw Error::posix(errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

} // namespace

bool isListed(const std::string &folder, std::string_view name) {
    // A list past the limit still lists the names in its first part, and a read that
    // fails part way the names before it.
    return lists(readListFile(listPath(folder)).contents, name);
}

void ListEdit::apply() const {
    if (m_contents)
        replaceList(m_folder, *m_contents, m_oldStatus);
}

ListEdit prepareListing(const std::string &folder, const std::string &name, bool listed) {
    ListEdit edit;
    edit.m_folder = folder;
    if (name.empty() || name.find_first_of("\n/") != std::string::npos) {
        // Such a name is on no line, so making it visible asks for nothing.
        if (!listed)
            return edit;
        throw Error::posix(EINVAL);
    }
    std::optional<ExistingList> old = readList(listPath(folder));
    edit.m_contents = edited(old ? old->contents : std::string(), name, listed);
    if (old)
        edit.m_oldStatus = old->status;
    return edit;
}

} // namespace platform::hidden_list
