/*
 * Checks SharedMemory with an owner and a reader in one process, which meet only through the name
 * of the area. The owner creates and writes, the reader maps read-only and must notice when the
 * area is replaced, resized or removed. To cut an area behind the backs of both, tests open it by
 * name with shm_open and shrink it with ftruncate. Each test uses a name of its own, so nothing
 * carries over from one to the next.
 */
#include "platform/SharedMemory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

using platform::SharedMemory;

// A name of this test process's own, so that parallel test runs never meet.
std::string areaName(const char* purpose) {
    return "KivoTest-" + std::to_string(::getpid()) + "-" + purpose;
}

TEST(SharedMemory, MissingOrShortAreaIsNotOpen) {
    const std::string name = areaName("short");
    SharedMemory reader;
    EXPECT_FALSE(reader.openReadOnly(name, 16));
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.data(), nullptr);

    SharedMemory owner;
    ASSERT_TRUE(owner.create(name, 1000));
    // One byte more than the area has is refused, and the same reader object can be used again
    // after the failure.
    EXPECT_FALSE(reader.openReadOnly(name, 1001)) << "reading past the end would fault";
    ASSERT_TRUE(reader.openReadOnly(name, 1000));
    EXPECT_EQ(reader.size(), 1000u);
    ASSERT_TRUE(reader.openReadOnly(name));
    EXPECT_EQ(reader.size(), 1000u) << "size 0 maps the whole area";
    EXPECT_EQ(reader.writableData(), nullptr);
}

TEST(SharedMemory, ReaderSeesWhatTheOwnerWrites) {
    const std::string name = areaName("write");
    SharedMemory owner;
    ASSERT_TRUE(owner.create(name, 64));
    SharedMemory reader;
    ASSERT_TRUE(reader.openReadOnly(name, 64));
    // A new area reads as zeros before the owner has written anything.
    EXPECT_EQ(reader.data()[10], 0);
    std::memcpy(owner.writableData(), "flight", 6);
    EXPECT_EQ(std::memcmp(reader.data(), "flight", 6), 0);
}

TEST(SharedMemory, ClosingTheOwnerRemovesOnlyItsOwnArea) {
    const std::string name = areaName("owner");
    SharedMemory reader;
    {
        SharedMemory owner;
        ASSERT_TRUE(owner.create(name, 64));
    }
    // The owner went out of scope above, and its destructor took the name away.
    EXPECT_FALSE(reader.openReadOnly(name));

    SharedMemory first;
    ASSERT_TRUE(first.create(name, 64));
    SharedMemory second;
    // Takes over the name while first still holds the earlier area. The sizes 64 and 128 tell
    // afterwards which of the two the name leads to.
    ASSERT_TRUE(second.create(name, 128));
    first.close();
    ASSERT_TRUE(reader.openReadOnly(name)) << "the replacing owner's area stays";
    EXPECT_EQ(reader.size(), 128u);
    second.close();
    EXPECT_FALSE(reader.openReadOnly(name));
}

TEST(SharedMemory, ReplacedOrResizedAreaIsNoLongerCurrent) {
    const std::string name = areaName("current");
    SharedMemory owner;
    ASSERT_TRUE(owner.create(name, 8192));
    SharedMemory reader;
    ASSERT_TRUE(reader.openReadOnly(name, 4096));
    EXPECT_TRUE(reader.isCurrent());

    ASSERT_TRUE(owner.create(name, 8192));
    EXPECT_FALSE(reader.isCurrent()) << "the name now belongs to another area";
    // Opening again moves the reader from the old area to the one that now has the name.
    ASSERT_TRUE(reader.openReadOnly(name, 4096));
    EXPECT_TRUE(reader.isCurrent());

    const int fd = shm_open(("/" + name).c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    // 1000 bytes are fewer than the 4096 the reader has mapped.
    ASSERT_EQ(::ftruncate(fd, 1000), 0);
    ::close(fd);
    EXPECT_FALSE(reader.isCurrent()) << "a shrunk area would fault past its new end";

    owner.close();
    EXPECT_FALSE(reader.isCurrent());
}

TEST(SharedMemory, AShrunkAreaIsNoLongerIntactAndReadsComeShort) {
    const std::string name = areaName("shrink");
    SharedMemory owner;
    ASSERT_TRUE(owner.create(name, 64));
    std::memset(owner.writableData(), 7, 64);
    SharedMemory reader;
    ASSERT_TRUE(reader.openReadOnly(name));
    EXPECT_TRUE(reader.isIntact());
    unsigned char bytes[64] = {};
    ASSERT_TRUE(SharedMemory::readOwn(name, bytes, sizeof(bytes)));
    EXPECT_EQ(bytes[63], 7);

    const int fd = ::shm_open(("/" + name).c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 10), 0);
    ::close(fd);
    EXPECT_FALSE(reader.isIntact());
    EXPECT_FALSE(SharedMemory::readOwn(name, bytes, sizeof(bytes)));
    // Exactly the 10 bytes that are left can still be read; asking for 64 fails rather than giving
    // a part.
    EXPECT_TRUE(SharedMemory::readOwn(name, bytes, 10));

    // A link under the name is not followed.
    const std::string link = areaName("link");
    // Linux keeps these areas as files in /dev/shm, so a link can be placed there under an area's
    // name.
    ASSERT_EQ(::symlink(("/dev/shm/" + name).c_str(), ("/dev/shm/" + link).c_str()), 0);
    EXPECT_FALSE(SharedMemory::readOwn(link, bytes, 10));
    ::unlink(("/dev/shm/" + link).c_str());
}

// A check of the size before a read still races with a cut between the check and the read; the pages lost
// under a mapping read as zeros instead of ending the process, and the area is no longer intact after.
TEST(SharedMemory, ReadingPagesCutFromUnderTheMappingDoesNotFault) {
    const std::string name = areaName("cut");
    // Three pages of 4096 bytes: after the cut to 4096 the first remains, and offsets 8192 and
    // 12287 both lie in the lost third page.
    constexpr std::size_t bytes = 3 * 4096;
    SharedMemory owner;
    ASSERT_TRUE(owner.create(name, bytes));
    std::memset(owner.writableData(), 7, bytes);
    SharedMemory reader;
    ASSERT_TRUE(reader.openReadOnly(name));
    const int fd = ::shm_open(("/" + name).c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 4096), 0);

    // Volatile makes the compiler carry out each read, as the reads themselves are what is tested.
    const volatile unsigned char* bytesRead = reader.data();
    EXPECT_EQ(bytesRead[10], 7) << "the page still in the area";
    EXPECT_EQ(bytesRead[bytes - 1], 0) << "the cut page";
    // The owner's mapping lost the page as well: this write must not end the process, and the
    // reader does not see it.
    owner.writableData()[2 * 4096] = 9;
    EXPECT_EQ(bytesRead[2 * 4096], 0);

    // Grown back, the area is whole again, but the mapping shows zeros where pages were cut.
    ASSERT_EQ(::ftruncate(fd, bytes), 0);
    ::close(fd);
    // Only a new mapping reaches the area's pages again, so the reader has to open it once more.
    EXPECT_FALSE(reader.isIntact());
    ASSERT_TRUE(reader.openReadOnly(name));
    EXPECT_TRUE(reader.isIntact());
    EXPECT_EQ(reader.data()[10], 7);
}

TEST(SharedMemory, NamesStayOneComponent) {
    SharedMemory area;
    EXPECT_FALSE(area.create("", 16));
    EXPECT_FALSE(area.create("a/b", 16));
    // The name is a valid one here, so it is the size of 0 that is refused.
    EXPECT_FALSE(area.create(areaName("empty"), 0));
    EXPECT_FALSE(area.openReadOnly("../etc"));
}

} // namespace
