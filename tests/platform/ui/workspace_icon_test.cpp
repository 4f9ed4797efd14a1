/*
 * Checks the two steps from a path to an icon. iconForFile may run on any thread and gives an
 * Image that can be compared, while icon() gives a usable QIcon only on the main thread. Files of
 * one kind give equal Images that share one QIcon. The fixture's TempDir supplies real files and
 * folders for each test.
 */
#include "platform/ui/workspace_icon.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

namespace {

using platform::iconForFile;
using platform::Image;

class WorkspaceIcon : public testing::Test {
protected:
    TempDir dir;
};

} // namespace

TEST_F(WorkspaceIcon, EveryItemGetsAnIconOnTheMainThread) {
    const struct {
        const char *label;
        // A std::string rather than a C pointer, so that a path can hold a NUL: the explicit
        // length 6 keeps all of `/tmp`, the NUL and the x, where a C string would end after 4
        // characters.
        std::string path;
    } cases[] = {
        {"text file", dir.file("notes.txt", "some words").string()},
        {"folder", dir.folder("folder").string()},
        {"missing item", (dir / "missing").string()},
        {"path holding a NUL", std::string("/tmp\0x", 6)},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.label);
        const Image image = iconForFile(entry.path);
        EXPECT_FALSE(image.isNull());
        EXPECT_FALSE(image.icon().isNull());
    }
}

TEST_F(WorkspaceIcon, FilesOfOneKindShareOneMadeIcon) {
    const Image first = iconForFile(dir.file("a.txt", "a").string());
    const Image second = iconForFile(dir.file("b.txt", "b").string());
    const Image folder = iconForFile(dir.folder("folder").string());

    EXPECT_EQ(first, second);
    // Copies of one QIcon have the same cache key, so this shows a shared icon, not two that look
    // alike.
    EXPECT_EQ(first.icon().cacheKey(), second.icon().cacheKey());
    EXPECT_NE(first, folder);
    EXPECT_NE(first.icon().cacheKey(), folder.icon().cacheKey());
}

TEST_F(WorkspaceIcon, ResolvedOffTheMainThreadMadeOnlyOnIt) {
    const std::string file = dir.file("c.txt", "c").string();
    struct OffThread {
        Image image;
        bool iconWasNull;
    };
    const OffThread resolved = std::async(std::launch::async, [&file] {
                                   Image image = iconForFile(file);
                                   // Asked for inside the task on purpose: the null answer given
                                   // here must not stick, as the same Image has to give an icon on
                                   // the main thread below.
                                   const bool iconWasNull = image.icon().isNull();
                                   return OffThread{std::move(image), iconWasNull};
                               }).get();

    EXPECT_TRUE(resolved.iconWasNull);
    EXPECT_EQ(resolved.image, iconForFile(file));
    EXPECT_FALSE(resolved.image.icon().isNull());
}

TEST(Image, NoImageIsOnlyEqualToNoImage) {
    const Image none;
    EXPECT_TRUE(none.isNull());
    EXPECT_TRUE(none.icon().isNull());
    EXPECT_EQ(none, Image());
    // A fallback alone, with the other arguments empty, already makes it different from no image.
    EXPECT_NE(none, Image({}, {}, Image::Fallback::File));
}

TEST_F(WorkspaceIcon, WithoutADesktopThemeTheFreedesktopIconsAreFound) {
    if (!std::filesystem::exists("/usr/share/icons/Adwaita/index.theme"))
        GTEST_SKIP() << "no Adwaita icon theme installed";
    const QIcon folder = iconForFile(dir.folder("themed").string()).icon();
    EXPECT_FALSE(QIcon::themeName().isEmpty());
    EXPECT_TRUE(QIcon::hasThemeIcon(QStringLiteral("folder")));
    // A themed icon has a name; the style's stand-in has none.
    EXPECT_FALSE(folder.name().isEmpty());
}
