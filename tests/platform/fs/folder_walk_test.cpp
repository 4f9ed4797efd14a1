#include "platform/fs/folder_walk.h"

#include "platform/fs/folder_count.h"
#include "platform/fs/folder_names.h"
#include "platform/fs/tree_size.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::FolderWalk;

namespace {

constexpr int outerFolders = 40;
constexpr int innerFolders = 40;
constexpr int allFolders = 1 + outerFolders + outerFolders * innerFolders;

// Forty folders of forty folders, each of these with a file: wide enough that the walk
// takes helpers, large enough that one stopped early plainly left most of it.
fs::path makeLargeTree(const TempDir &dir) {
    const fs::path top = dir.folder("top");
    for (int outer = 0; outer < outerFolders; ++outer)
        for (int inner = 0; inner < innerFolders; ++inner)
            dir.file("top/o" + std::to_string(outer) + "/i" + std::to_string(inner) + "/file", "x");
    return top;
}

// Enters every folder, counts the batches it is handed, and asks for a stop once it has
// seen `stopAfter` of them.
class StoppingVisitor : public FolderWalk::Visitor {
public:
    StoppingVisitor(std::stop_source &stop, int stopAfter) : m_stop(stop), m_stopAfter(stopAfter) {}

    void visit(const platform::FolderDescriptors::Open &, const std::vector<char> &records,
               unsigned, std::vector<std::string> &subfolders) override {
        platform::forEachRecord(records, [&](const struct dirent64 &record) {
            if (record.d_type == DT_DIR)
                subfolders.emplace_back(record.d_name);
        });
        if (++visits >= m_stopAfter)
            m_stop.request_stop();
    }
    bool visitPartOfListing(int) override { return true; }
    void subfolderFailed(int) override {}

    std::atomic<int> visits = 0;

private:
    std::stop_source &m_stop;
    const int m_stopAfter;
};

class FolderWalkStop : public ::testing::Test {
protected:
    // The tree is made once for the suite.
    static void SetUpTestSuite() {
        dir = new TempDir;
        top = new fs::path(makeLargeTree(*dir));
    }
    static void TearDownTestSuite() {
        delete top;
        delete dir;
    }

    static TempDir *dir;
    static fs::path *top;
};

TempDir *FolderWalkStop::dir = nullptr;
fs::path *FolderWalkStop::top = nullptr;

TEST_F(FolderWalkStop, AWalkNeverStoppedVisitsEveryFolder) {
    std::stop_source stop;
    StoppingVisitor visitor(stop, allFolders + 1);
    EXPECT_EQ(FolderWalk::run(top->string(), {0, false, stop.get_token()}, visitor), 0);
    EXPECT_EQ(visitor.visits, allFolders);
}

TEST_F(FolderWalkStop, AStopEndsTheWalkBeforeTheNextFolders) {
    // Asked for at the first folder, before any helper joined; then part way, with
    // helpers at work, each of which ends the folder in its hands.
    for (const int stopAfter : {1, 200}) {
        std::stop_source stop;
        StoppingVisitor visitor(stop, stopAfter);
        EXPECT_EQ(FolderWalk::run(top->string(), {0, false, stop.get_token()}, visitor), ECANCELED)
            << stopAfter;
        EXPECT_GE(visitor.visits, stopAfter);
        EXPECT_LE(visitor.visits, stopAfter + static_cast<int>(FolderWalk::mostWorkers))
            << stopAfter;
    }
}

TEST_F(FolderWalkStop, AStopAskedForBeforeTheWalkVisitsNothing) {
    std::stop_source stop;
    stop.request_stop();
    StoppingVisitor visitor(stop, 1);
    EXPECT_EQ(FolderWalk::run(top->string(), {0, false, stop.get_token()}, visitor), ECANCELED);
    EXPECT_EQ(visitor.visits, 0);
    EXPECT_EQ(platform::totalFileSizeBelow(top->string(), stop.get_token()), std::nullopt);
    const platform::FolderCount count =
        platform::countFolderContents(top->string(), true, stop.get_token());
    EXPECT_EQ(count.files + count.folders, 0);
}

TEST_F(FolderWalkStop, TheSameWalkUnstoppedSumsTheWholeTree) {
    std::stop_source stop;
    EXPECT_EQ(platform::totalFileSizeBelow(top->string(), stop.get_token()),
              outerFolders * innerFolders);
}

} // namespace
