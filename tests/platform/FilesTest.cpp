#include "platform/Files.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

int entriesIn(const std::string& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

TEST(AtomicWrite, ReplacesWholeFileAndKeepsPermissions) {
    TempFolder folder;
    folder.write("a.txt", "old content that is longer");
    fs::permissions(folder.file("a.txt"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(platform::writeFileAtomically(folder.file("a.txt"), "new"));
    EXPECT_EQ(folder.read("a.txt"), "new");
    EXPECT_EQ(fs::status(folder.file("a.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(platform::writeFileAtomically(folder.file("b.txt"), std::string(1 << 20, 'z')));
    EXPECT_EQ(fs::file_size(folder.file("b.txt")), 1u << 20);
    EXPECT_EQ(entriesIn(folder.path()), 2);
}

TEST(AtomicWrite, FailureLeavesNothingBehind) {
    TempFolder folder;
    EXPECT_FALSE(platform::writeFileAtomically(folder.file("missing/a.txt"), "x"));
    folder.write("dir/inside", "keep");
    EXPECT_FALSE(platform::writeFileAtomically(folder.file("dir"), "x"));
    EXPECT_EQ(folder.read("dir/inside"), "keep");
    EXPECT_EQ(entriesIn(folder.path()), 1);
}

TEST(RenameWithoutReplacing, NeverOverwrites) {
    TempFolder folder;
    folder.write("a", "A");
    folder.write("b", "B");
    EXPECT_FALSE(platform::renameWithoutReplacing(folder.file("a"), folder.file("b")));
    EXPECT_EQ(folder.read("a"), "A");
    EXPECT_EQ(folder.read("b"), "B");
    EXPECT_TRUE(platform::renameWithoutReplacing(folder.file("a"), folder.file("c")));
    EXPECT_EQ(folder.read("c"), "A");
    EXPECT_FALSE(fs::exists(folder.file("a")));
}

} // namespace
