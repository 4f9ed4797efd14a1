#include "platform/fs/mounted_volumes.h"

#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::Image;
using platform::MountedVolume;
using testing::ElementsAre;

namespace {

// A fixture folder standing for "/" where the places are, a mount table of lines made
// by line(), and the volumes read from it with no labels known.
class MountTableFixture {
public:
    MountTableFixture() {
        // Readable by the stranger an unprivileged run becomes under root.
        fs::permissions(m_dir.path(), fs::perms(0755));
        m_labels = m_dir.folder("labels");
    }

    const TempDir &dir() const { return m_dir; }

    std::string at(const std::string &place) const {
        return place.starts_with('/') ? place : (m_dir / place).string();
    }

    void writeTable(const std::vector<std::string> &lines) const {
        std::ofstream table(m_dir / "mountinfo");
        int id = 20;
        for (const std::string &line : lines)
            table << id++ << " 1 " << line << "\n";
    }

    void writeFileSystemsTable(const std::vector<std::string> &lines) const {
        std::ofstream table(m_dir / "fstab");
        for (const std::string &line : lines)
            table << line << "\n";
    }

    // The home folder is "home/user" under the fixture.
    std::vector<MountedVolume> volumes() const {
        return platform::mountedVolumes({(m_dir / "mountinfo").string(), (m_dir / "fstab").string(),
                                         m_labels.string(), m_dir.path().string(),
                                         at("home/user")});
    }

    // The mount point under the fixture unless absolute, escaped as the tables write it.
    std::string escaped(const std::string &mountPoint) const {
        std::string text;
        for (char c : at(mountPoint))
            text += c == ' ' ? std::string("\\040") : std::string(1, c);
        return text;
    }

    // A table line with the mount's own options.
    std::string line(const std::string &device, const std::string &type,
                     const std::string &mountPoint, const std::string &root = "/",
                     const std::string &options = "rw,relatime") const {
        return device + " " + root + " " + escaped(mountPoint) + " " + options + " shared:1 - " +
               type + " /dev/source rw";
    }

private:
    TempDir m_dir;
    fs::path m_labels;
};

std::vector<std::string> namesOf(const std::vector<MountedVolume> &volumes) {
    std::vector<std::string> names;
    for (const auto &volume : volumes)
        names.push_back(volume.name);
    return names;
}

const Image removable("drive-removable-media", "drive-harddisk", Image::Fallback::Folder);
const Image harddisk("drive-harddisk", "folder", Image::Fallback::Folder);
const Image remote("folder-remote", "network-workgroup", Image::Fallback::Folder);

} // namespace

TEST(MountedVolumes, OnlyTheVolumesAUserWouldLookFor) {
    MountTableFixture mounts;
    for (const char *folder :
         {"media/user/USB Stick", "run/media/user/Camera", "mnt/backup", "mnt/share", "mnt/bound",
          "media/ram", "media/iso", "opt/data", "media/user/Second view"})
        mounts.dir().folder(folder);

    mounts.writeTable({
        mounts.line("8:1", "ext4", "/"),
        mounts.line("0:22", "proc", "/proc"),
        mounts.line("0:23", "sysfs", "/sys"),
        mounts.line("0:24", "cgroup2", "/sys/fs/cgroup"),
        mounts.line("8:2", "ext4", "/home"),
        mounts.line("8:17", "vfat", "media/user/USB Stick"),
        mounts.line("8:33", "exfat", "run/media/user/Camera"),
        mounts.line("8:49", "ext4", "mnt/backup"),
        mounts.line("0:50", "nfs4", "mnt/share"),
        // A system folder bound into a place, and a second view of the stick.
        mounts.line("8:1", "ext4", "mnt/bound", "/usr/share"),
        mounts.line("8:17", "vfat", "media/user/Second view"),
        mounts.line("0:51", "tmpfs", "media/ram"),
        mounts.line("7:3", "squashfs", "media/iso"),
        mounts.line("8:65", "ext4", "opt/data"),
        // Cut short before the file-system type: no mount.
        "8:99 / " + mounts.at("mnt/backup") + " rw,relatime",
    });
    const auto volumes = mounts.volumes();

    EXPECT_THAT(namesOf(volumes), ElementsAre("/", "USB Stick", "Camera", "backup", "share"));
    ASSERT_EQ(volumes.size(), 5u);
    EXPECT_EQ(volumes[0].path, "/");
    EXPECT_EQ(volumes[1].path, mounts.at("media/user/USB Stick"));
    const Image icons[] = {harddisk, removable, removable, harddisk, remote};
    for (size_t i = 0; i < volumes.size(); ++i)
        EXPECT_EQ(volumes[i].icon, icons[i]) << volumes[i].name;
}

TEST(MountedVolumes, AMountTheUserCannotEnterIsLeftOutAndTheRestListed) {
    MountTableFixture mounts;
    for (const char *folder : {"media/Locked", "media/Private/Disk", "media/After"})
        mounts.dir().folder(folder);
    fs::permissions(mounts.dir().file("media/Plain file"), fs::perms(0755));
    fs::permissions(mounts.dir() / "media/Locked", fs::perms::none);
    fs::permissions(mounts.dir() / "media/Private", fs::perms::none);
    mounts.writeTable({
        mounts.line("8:17", "ext4", "media/Gone"),           // ENOENT, as a stale share gives EIO
        mounts.line("8:18", "ext4", "media/Plain file"),     // a file, though one that may be run
        mounts.line("8:19", "ext4", "media/Locked"),         // cannot be listed
        mounts.line("8:20", "fuse.x", "media/Private/Disk"), // another user's: EACCES
        mounts.line("8:21", "ext4", "media/After"),
    });
    // Under root the check runs as a stranger, whom the permissions shut out as well.
    const int outcome = runUnprivileged([&] {
        const auto names = namesOf(mounts.volumes());
        return names == std::vector<std::string>{"After"} ? 0 : 1 + static_cast<int>(names.size());
    });
    EXPECT_EQ(outcome, 0) << "1 + the number of volumes listed, or -1 when the run failed";
}

// What the desktop's file manager shows besides the usual places: mounts in the home
// folder and those marked to be shown, less those marked hidden.
TEST(MountedVolumes, MountsInTheHomeFolderAndThoseMarkedShownAreListedUnlessMarkedHidden) {
    MountTableFixture mounts;
    for (const char *folder :
         {"home/user/server", "home/user/.cache/doc", "home/user/work/phone", "srv/data",
          "srv/scratch", "media/hidden", "opt/fstab-shown", "home/other/share"})
        mounts.dir().folder(folder);
    mounts.writeFileSystemsTable({
        "# comments and blank lines are no entries",
        "",
        "LABEL=data " + mounts.escaped("opt/fstab-shown") + " ext4 defaults,x-gvfs-show 0 2",
        "UUID=1 " + mounts.escaped("media/hidden") + " ext4 defaults,x-gvfs-hide 0 2",
    });
    mounts.writeTable({
        mounts.line("8:1", "ext4", "/"),
        mounts.line("0:60", "fuse.sshfs", "home/user/server"),
        mounts.line("0:61", "fuse.portal", "home/user/.cache/doc"),
        mounts.line("0:62", "fuse.jmtpfs", "home/user/work/phone"),
        mounts.line("8:81", "ext4", "srv/data", "/", "rw,x-gvfs-show"),
        mounts.line("8:82", "ext4", "srv/scratch"),
        mounts.line("8:83", "ext4", "media/hidden"),
        mounts.line("8:84", "ext4", "opt/fstab-shown"),
        mounts.line("8:85", "ext4", "home/other/share"),
        mounts.line("0:63", "tmpfs", "home/user/work", "/", "rw,x-gvfs-show"),
    });
    const auto volumes = mounts.volumes();
    EXPECT_THAT(namesOf(volumes), ElementsAre("/", "server", "phone", "data", "fstab-shown"));
    ASSERT_EQ(volumes.size(), 5u);
    EXPECT_EQ(volumes[1].icon, remote);
    EXPECT_EQ(volumes[1].path, mounts.at("home/user/server"));
}

TEST(MountedVolumes, AnUnreadableTableListsNothing) {
    EXPECT_TRUE(platform::mountedVolumes(
                    {"/nonexistent/mountinfo", "/nonexistent/fstab", "/nonexistent", "/", "/root"})
                    .empty());
}
