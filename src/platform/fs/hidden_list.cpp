#include "platform/fs/hidden_list.h"

#include "platform/error.h"
#include "platform/fs/file_descriptor.h"
#include "platform/fs/small_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

namespace platform::hidden_list {

namespace {

constexpr const char *listName = ".hidden";
/// How often an edit is made anew on a list that other writers keep changing.
constexpr int editAttempts = 20;

std::string listPath(const std::string &folder) {
    return folder + "/" + listName;
}

Error errorWithText(int errorNumber, std::string text) {
    return Error(NSPOSIXErrorDomain, errorNumber, {{NSLocalizedDescriptionKey, std::move(text)}});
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

// Matches lines against one name as the bytes arrive, keeping no more of a line than
// the name's length, so a list of any size is read in constant memory.
class LineMatcher {
public:
    explicit LineMatcher(std::string_view name) : m_name(name) {}

    /// Whether a line ended in `bytes` is the name.
    bool feed(std::string_view bytes) {
        for (std::string_view rest = bytes; !rest.empty();) {
            const Line line = takeLine(rest);
            append(line.text);
            if (!line.endsWithLf)
                break;
            if (lineIsName())
                return true;
            m_line.clear();
            m_tooLong = false;
        }
        return false;
    }

    /// Whether the last line, which has no LF, is the name.
    bool finish() const { return !m_line.empty() && lineIsName(); }

private:
    void append(std::string_view part) {
        if (m_tooLong || m_line.size() + part.size() > m_name.size())
            m_tooLong = true;
        else
            m_line += part;
    }
    bool lineIsName() const { return !m_tooLong && m_line == m_name; }

    std::string_view m_name;
    std::string m_line;
    bool m_tooLong = false;
};

bool lists(std::string_view contents, std::string_view name) {
    LineMatcher matcher(name);
    return matcher.feed(contents) || matcher.finish();
}

struct ExistingList {
    std::string contents;
    struct stat status;
};

// Absent when the folder has no list; any other failure throws, since writing a fresh
// list over one that could not be read would lose its names.
std::optional<ExistingList> readList(const std::string &file) {
    // A list that is a link or no regular file is not read as one (isListed skips it
    // too), so it is not replaced either. Neither a link is followed nor a pipe in the
    // list's place waited on.
    SmallFileRead read = readSmallRegularFile(file, listSizeLimit, {.followLink = false});
    if (read.error == ENOENT)
        return std::nullopt;
    if (read.error == EFBIG)
        throw errorWithText(EFBIG, "The folder's .hidden list is longer than 1 MiB, too long "
                                   "to be rewritten safely");
    if (read.error != 0)
        throw Error::posix(read.error);
    return ExistingList{std::move(read.contents), read.status};
}

bool sameList(const std::optional<ExistingList> &a, const std::optional<ExistingList> &b) {
    if (!a || !b)
        return !a && !b;
    return a->status.st_dev == b->status.st_dev && a->status.st_ino == b->status.st_ino &&
           a->contents == b->contents;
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

// The temporary file holding `contents`, with the old list's owner and mode.
std::string writeTemporary(const std::string &folder, const std::string &contents,
                           const std::optional<ExistingList> &old) {
    // A new list gets 0666 less the umask, as any new file would.
    auto [temporary, fd] = createTemporary(folder, 0666);
    try {
        if (old) {
            // Best effort: only root can hand a file to another owner.
            (void)!::fchown(fd.get(), old->status.st_uid, old->status.st_gid);
            if (::fchmod(fd.get(), old->status.st_mode & 07777) < 0)
                throw Error::posix(errno);
        }
        writeAll(fd.get(), contents);
        if (::fsync(fd.get()) < 0 || fd.close() < 0)
            throw Error::posix(errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    return temporary;
}

// One edit of a folder's list at a time: the mutex among this process's threads, an
// advisory lock on the folder among this program's processes. A folder that cannot be
// opened for the lock (no read right) is edited under the mutex alone.
class FolderEditLock {
public:
    explicit FolderEditLock(const std::string &folder)
        : m_guard(mutex()), m_folder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_folder.get() >= 0)
            while (::flock(m_folder.get(), LOCK_EX) < 0 && errno == EINTR) {
            }
    }

private:
    static std::mutex &mutex() {
        static std::mutex editing;
        return editing;
    }

    std::lock_guard<std::mutex> m_guard;
    // Closing it releases the lock.
    FileDescriptor m_folder;
};

} // namespace

bool isListed(const std::string &folder, std::string_view name) {
    FileDescriptor fd(::open(listPath(folder).c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (fd.get() < 0 || regularFileStatus(fd.get(), status) != 0)
        return false;
    LineMatcher matcher(name);
    char buffer[1 << 14];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return matcher.finish();
        if (matcher.feed(std::string_view(buffer, static_cast<size_t>(count))))
            return true;
    }
}

void ListEdit::apply() const {
    if (m_name.empty())
        return;
    const std::string list = listPath(m_folder);
    const FolderEditLock lock(m_folder);
    for (int attempt = 0; attempt < editAttempts; ++attempt) {
        const std::optional<ExistingList> old = readList(list);
        const std::optional<std::string> contents =
            edited(old ? old->contents : std::string(), m_name, m_listed);
        if (!contents)
            return;
        const std::string temporary = writeTemporary(m_folder, *contents, old);
        // Another writer may have changed the list since it was read: its edit would be
        // lost under this one, so the edit is made again on what it wrote.
        bool unchanged = false;
        try {
            unchanged = sameList(readList(list), old);
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
        if (!unchanged) {
            ::unlink(temporary.c_str());
            continue;
        }
        if (::rename(temporary.c_str(), list.c_str()) < 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            throw Error::posix(error);
        }
        // A writer that renamed its own list in between replaced this one; the next
        // round finds out and edits that list.
        const std::optional<ExistingList> written = readList(list);
        if (lists(written ? written->contents : std::string(), m_name) == m_listed)
            return;
    }
    throw errorWithText(EAGAIN, "The folder's .hidden list kept changing while it was edited");
}

ListEdit prepareListing(const std::string &folder, const std::string &name, bool listed) {
    ListEdit edit;
    if (name.empty() || name.find_first_of("\n/") != std::string::npos) {
        // Such a name is on no line, so making it visible asks for nothing.
        if (!listed)
            return edit;
        throw Error::posix(EINVAL);
    }
    // The list names items of the folder; a vanished one is not added to it.
    struct stat item {};
    if (listed && ::lstat((folder + "/" + name).c_str(), &item) < 0)
        throw Error::posix(errno);
    readList(listPath(folder));
    edit.m_folder = folder;
    edit.m_name = name;
    edit.m_listed = listed;
    return edit;
}

} // namespace platform::hidden_list
