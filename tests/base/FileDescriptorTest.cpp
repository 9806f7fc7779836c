#include "base/FileDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// Whether the process still has the descriptor open.
bool isOpenInProcess(int fd) {
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

int openNull() {
    int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
}

} // namespace

TEST(FileDescriptorTest, ClosesWhatItHoldsOnEveryWayOut) {
    int fd = openNull();
    {
        FileDescriptor held(fd);
        EXPECT_TRUE(held.isOpen());
        EXPECT_EQ(held.get(), fd);
    }
    EXPECT_FALSE(isOpenInProcess(fd));

    fd = openNull();
    try {
        FileDescriptor held(fd);
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(isOpenInProcess(fd));
}

// A failed open (-1) holds nothing and closes nothing, whatever negative number it was.
TEST(FileDescriptorTest, AFailedOpenHoldsNothing) {
    for (int failed : {-1, -2}) {
        FileDescriptor held(failed);
        EXPECT_FALSE(held.isOpen());
        EXPECT_EQ(held.get(), -1);
        EXPECT_EQ(held.close(), 0);
    }
    EXPECT_FALSE(FileDescriptor().isOpen());
}

// Moving hands the one descriptor on: it is closed once, by its last owner, and never twice.
TEST(FileDescriptorTest, AMoveHandsTheDescriptorOn) {
    int first = openNull();
    FileDescriptor owner(first);
    {
        FileDescriptor taken(std::move(owner));
        EXPECT_FALSE(owner.isOpen());
        EXPECT_EQ(taken.get(), first);
    }
    EXPECT_FALSE(isOpenInProcess(first));

    first = openNull();
    int second = openNull();
    FileDescriptor a(first);
    FileDescriptor b(second);
    a = std::move(b); // a's own descriptor is closed, b's now belongs to a
    EXPECT_FALSE(isOpenInProcess(first));
    EXPECT_TRUE(isOpenInProcess(second));
    EXPECT_EQ(a.get(), second);
    EXPECT_FALSE(b.isOpen());
    auto& self = a;
    a = std::move(self);
    EXPECT_TRUE(isOpenInProcess(second));
    a.reset();
    EXPECT_FALSE(isOpenInProcess(second));
}

TEST(FileDescriptorTest, CloseResetAndRelease) {
    int fd = openNull();
    FileDescriptor held(fd);
    EXPECT_EQ(held.close(), 0);
    EXPECT_FALSE(held.isOpen());
    EXPECT_FALSE(isOpenInProcess(fd));
    EXPECT_EQ(held.close(), 0); // nothing left to close

    int first = openNull();
    int second = openNull();
    held.reset(first);
    held.reset(first); // the same descriptor again is kept, not closed under its owner
    EXPECT_TRUE(isOpenInProcess(first));
    held.reset(second);
    EXPECT_FALSE(isOpenInProcess(first));
    EXPECT_EQ(held.get(), second);

    EXPECT_EQ(held.release(), second);
    EXPECT_FALSE(held.isOpen());
    EXPECT_TRUE(isOpenInProcess(second)); // given up, not closed
    close(second);
}
