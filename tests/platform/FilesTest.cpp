/*
 * Runs writeFileAtomically, createFileAtomically and renameWithoutReplacing on real files in a
 * temporary folder, then checks the content and counts the folder's entries to see that nothing
 * extra is left. The program defines its own fsync, which notes each flush of a folder together
 * with what a watched file held at that moment, and which can be told to fail. Tests steer it
 * through globals guarded by syncMutex: they set the watched path or the error before the write
 * and look at the outcome afterwards. The mutex must not be held during the write itself, because
 * fsync takes it too and would deadlock.
 */
#include "platform/Files.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What each fsync of a folder found in the watched file at that moment.
struct FolderSync {
    // The path as /proc reports it, with links resolved, so compare it with a canonical path only.
    std::string folder;
    // Empty also when the watched file could not be opened.
    std::string watchedContent;
};
std::mutex syncMutex;
// Keeps its value after the test that set it, so a test that reads folderSyncs sets this and
// clears the list first.
std::string watchedFile;
std::vector<FolderSync> folderSyncs;
// When not 0, every fsync of a folder fails with this error.
int folderSyncError = 0;

} // namespace

// Every fsync of this test program passes through here on its way to the kernel, so that a test sees which
// folders were flushed and when.
extern "C" int fsync(int fd) {
    // With an error code these calls report a failure instead of throwing into a C caller; a
    // descriptor that cannot be resolved goes on to the kernel.
    std::error_code error;
    const fs::path target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    if (!error && fs::is_directory(target, error)) {
        std::lock_guard lock(syncMutex);
        std::ifstream watched(watchedFile);
        // The file is opened afresh by its path, so a flush before the rename records the old
        // content and one after it the new.
        folderSyncs.push_back({target.string(), std::string(std::istreambuf_iterator<char>(watched), {})});
        if (folderSyncError != 0) {
            errno = folderSyncError;
            return -1;
        }
    }
    // The raw system call is needed, since calling fsync by name would end up in this function
    // again.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

// Counts direct entries only, hidden ones included, so a forgotten temporary file shows up as one
// too many.
int entriesIn(const std::string& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

TEST(AtomicWrite, ReplacesWholeFileAndKeepsPermissions) {
    TempFolder folder;
    // Longer than the new content, so that overwriting in place without truncating would leave a
    // visible tail.
    folder.write("a.txt", "old content that is longer");
    // Mode 0640, which a newly created file would not get under the usual umask of 022; it has to
    // be carried over from the old file.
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

TEST(AtomicWrite, FlushesTheFolderAfterTheRename) {
    TempFolder folder;
    folder.write("conf/KIVO64.xml", "old");
    {
        std::lock_guard lock(syncMutex);
        watchedFile = folder.file("conf/KIVO64.xml");
        // Cleared after the old file was set up, so that only flushes made by the write under test
        // are counted.
        folderSyncs.clear();
    }
    ASSERT_TRUE(platform::writeFileAtomically(folder.file("conf/KIVO64.xml"), "new"));
    std::lock_guard lock(syncMutex);
    const std::string conf = fs::canonical(folder.file("conf")).string();
    // Further flushes that saw "old" are allowed; one flush of this very folder that saw "new" is
    // enough.
    const bool afterRename = std::any_of(folderSyncs.begin(), folderSyncs.end(), [&](const FolderSync& sync) {
        return sync.folder == conf && sync.watchedContent == "new";
    });
    EXPECT_TRUE(afterRename);
}

// The new file is in place either way; only a flush that did not reach the disk makes it a failure.
TEST(AtomicWrite, OnlyAFailedWriteBackOfTheFolderIsAFailure) {
    TempFolder folder;
    const struct {
        int error;
        bool expected;
    } cases[] = {{EIO, false}, {ENOSPC, false}, {EINVAL, true}, {EROFS, true}};
    for (const auto& c : cases) {
        // Differs in each round, so that the read below cannot be satisfied by what the previous
        // round left.
        const std::string content = "content " + std::to_string(c.error);
        {
            std::lock_guard lock(syncMutex);
            folderSyncError = c.error;
        }
        const bool written = platform::writeFileAtomically(folder.file("a.txt"), content);
        {
            std::lock_guard lock(syncMutex);
            folderSyncError = 0;
        }
        EXPECT_EQ(written, c.expected) << c.error;
        EXPECT_EQ(folder.read("a.txt"), content) << c.error;
        EXPECT_EQ(entriesIn(folder.path()), 1) << c.error;
    }
}

// A folder we may write in but not read cannot be opened to flush it. The write runs on a thread without
// the capability to ignore file permissions, which a test run as root has.
TEST(AtomicWrite, AFolderThatCannotBeReadCountsAsFlushed) {
    TempFolder folder;
    folder.write("locked/a.txt", "old");
    fs::permissions(folder.file("locked"), fs::perms::owner_write | fs::perms::owner_exec);
    bool written = false;
    // Starts as true so that an early return from the thread, when the capabilities cannot be
    // changed, fails the test instead of passing it unproven.
    bool couldOpen = true;
    std::thread writer([&] {
        // Process id 0 means the calling thread. Linux keeps capabilities per thread, so the rest
        // of the test program keeps its own.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (::syscall(SYS_capget, &header, data) != 0) {
            return;
        }
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
            // Version 3 spreads the capabilities over two 32-bit words: CAP_DAC_READ_SEARCH is 2,
            // so this clears bit 2 of word 0.
            data[cap / 32].effective &= ~(1u << (cap % 32));
        }
        if (::syscall(SYS_capset, &header, data) != 0) {
            return;
        }
        const int fd = ::open(folder.file("locked").c_str(), O_RDONLY | O_DIRECTORY);
        couldOpen = fd >= 0;
        if (fd >= 0) {
            ::close(fd);
        }
        written = platform::writeFileAtomically(folder.file("locked/a.txt"), "new");
    });
    writer.join();
    // Must come before the checks, which read and list the folder, and before an ASSERT that could
    // leave the test early.
    fs::permissions(folder.file("locked"), fs::perms::owner_all);
    ASSERT_FALSE(couldOpen);
    EXPECT_TRUE(written);
    EXPECT_EQ(folder.read("locked/a.txt"), "new");
    EXPECT_EQ(entriesIn(folder.file("locked")), 1);
}

TEST(AtomicWrite, FailureLeavesNothingBehind) {
    TempFolder folder;
    EXPECT_FALSE(platform::writeFileAtomically(folder.file("missing/a.txt"), "x"));
    folder.write("dir/inside", "keep");
    // The target is a folder with something in it, which a rename of a file cannot replace.
    EXPECT_FALSE(platform::writeFileAtomically(folder.file("dir"), "x"));
    EXPECT_EQ(folder.read("dir/inside"), "keep");
    EXPECT_EQ(entriesIn(folder.path()), 1);
}

TEST(AtomicCreate, WritesOnlyWhereNothingStands) {
    TempFolder folder;
    folder.write("file", "keep");
    // A dangling link: a check that follows links would find nothing here, yet the name is taken.
    fs::create_symlink("nowhere", folder.file("link"));
    EXPECT_FALSE(platform::createFileAtomically(folder.file("file"), "x"));
    EXPECT_FALSE(platform::createFileAtomically(folder.file("link"), "x"));
    EXPECT_EQ(folder.read("file"), "keep");
    EXPECT_EQ(fs::read_symlink(folder.file("link")), "nowhere");
    EXPECT_FALSE(fs::exists(folder.file("nowhere")));
    EXPECT_EQ(entriesIn(folder.path()), 2) << "no temporary file is left";

    EXPECT_TRUE(platform::createFileAtomically(folder.file("new"), "content"));
    EXPECT_EQ(folder.read("new"), "content");
    EXPECT_EQ(entriesIn(folder.path()), 3);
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
