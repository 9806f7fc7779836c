/*
 * Tests the SHA-256 helpers and the journal built on them. JournalFile appends one JSON line per
 * event, and every line after the first has a "prev" field holding the SHA-256 hex of the line
 * before it. parseJournal and readJournal turn the file back into lines, and verifyJournalChain
 * reports each place where the chain does not hold. The tests follow the chain across separate
 * JournalFile objects, a line cut off mid-write, and entries held back by recordLater. Write
 * failures go through a replaceable write function and a reporter, where they are counted and
 * logged once, never thrown. Clock, TZ, umask and permissions are set per test to fix times and
 * file modes.
 */
#include "journal/JournalFile.h"
#include "base/Error.h"
#include "base/FileIo.h"
#include "journal/JournalReader.h"
#include "journal/Sha256.h"
#include "support/OperatorRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

JournalEvent event(const std::string& name) {
    // Every event here is UserAdded by "admin", so the name alone tells the lines apart.
    return userEvent(JournalKind::UserAdded, "admin", name);
}

TEST(Sha256, KnownDigests) {
    // The FIPS 180-4 examples, and lengths around the block's end, where the padding takes one block or two.
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqr"
         "stu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
        {std::string(128, 'a'), "6836cf13bac400e9105071cd6af47084dfacad4e5e302c94bfed24e013afb73e"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
    }
    TempDir dir;
    // sha256OfFile gives the same digest as hashing the bytes directly, and a false result for a
    // missing path or for a folder.
    EXPECT_EQ(sha256OfFile(dir.write("f", "abc")), sha256Hex("abc"));
    EXPECT_FALSE(sha256OfFile(dir.file("missing")));
    EXPECT_FALSE(sha256OfFile(dir.dir()));
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    // Every byte value, three times over: fed in pieces of each size from 1 to 130 bytes.
    std::string bytes;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b) {
            bytes += static_cast<char>(b);
        }
    }
    const std::string whole = "f3a25aa93aa2fbba28d79260535bbd6a5eb0fc1c24a8b0f04e12b484c1dfe363";
    EXPECT_EQ(sha256Hex(bytes), whole);
    // 768 bytes fed in every piece size from 1 to 130 cross the 64-byte block boundary at every
    // offset.
    for (size_t piece = 1; piece <= 130; ++piece) {
        Sha256 digest;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            // substr clips the last piece at the end of the string. With pieces of 130, that is
            // five full pieces and one of 118.
            digest.update(std::string_view(bytes).substr(at, piece));
        }
        EXPECT_EQ(digest.finishHex(), whole) << "pieces of " << piece;
    }
}

TEST(JournalFile, ChainsEachLineToTheOneBefore) {
    TempDir dir;
    JournalFile journal(dir.file(JournalFileBaseName));
    journal.record(event("bob"));
    journal.record(startEvent("/lab/r.txt", "123456"));
    journal.record(event("eve"));
    EXPECT_FALSE(journal.failing());
    EXPECT_EQ(journal.writtenCount(), 3u);

    const std::string bytes = dir.read(JournalFileBaseName);
    ASSERT_EQ(bytes.back(), '\n');
    const auto lines = parseJournal(bytes);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
        ASSERT_TRUE(line.entry) << line.problem;
        const auto& members = line.entry->members();
        // The first five members come in this fixed order on every line, whatever the event kind.
        ASSERT_GE(members.size(), 5u);
        EXPECT_EQ(members[0].first, "time");
        EXPECT_EQ(members[1].first, "kind");
        EXPECT_EQ(members[2].first, "host");
        EXPECT_EQ(members[3].first, "osUser");
        EXPECT_EQ(members[4].first, "user");
        EXPECT_FALSE(line.field("osUser").empty());
    }
    // The first line has no prev member at all, not an empty one.
    EXPECT_EQ(lines[0].entry->find("prev"), nullptr);
    EXPECT_EQ(lines[1].field("prev"), sha256Hex(lines[0].text));
    EXPECT_EQ(lines[2].field("prev"), sha256Hex(lines[1].text));
    EXPECT_EQ(lines[1].kind(), "start");
    // startEvent writes user as JSON null rather than leaving the member out.
    EXPECT_TRUE(lines[1].entry->find("user")->isNull());
    EXPECT_EQ(lines[2].field("user"), "admin");
    EXPECT_EQ(lines[2].field("name"), "eve");
    EXPECT_TRUE(verifyJournalChain(lines).empty());
}

// An entry kept for later goes in before the next one, with the time it was kept; one still kept when the journal
// closes goes in then. So start-up's entry can wait for the window and the chain stays in the order things happened.
TEST(JournalFile, AKeptEntryComesFirstWithItsOwnTime) {
    TempDir dir;
    const std::string path = dir.file(JournalFileBaseName);
    auto now = std::chrono::system_clock::from_time_t(1700000000);
    // kept holds the clock value at the time of the first recordLater. now then moves on 5 seconds
    // before record is called.
    const auto kept = now;
    {
        JournalFile journal(path);
        journal.setClock([&] { return now; });
        journal.recordLater(startEvent("/lab/r.txt", "123456"));
        // recordLater writes nothing, so the file does not exist yet.
        EXPECT_FALSE(std::filesystem::exists(path));
        now += std::chrono::seconds(5);
        journal.record(event("bob"));
        journal.recordLater(startEvent("/lab/s.txt", "654321"));
        // The count is the held start entry plus bob. The second held entry is written only when
        // the journal is destroyed at the closing brace.
        EXPECT_EQ(journal.writtenCount(), 2u);
    }
    const auto lines = parseJournal(dir.read(JournalFileBaseName));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].kind(), "start");
    EXPECT_EQ(lines[0].field("time"), JournalFile::timestamp(kept));
    EXPECT_EQ(lines[1].field("name"), "bob");
    // bob carries the later time, while the held entry keeps the time it was held at.
    EXPECT_EQ(lines[1].field("time"), JournalFile::timestamp(now));
    EXPECT_EQ(lines[2].kind(), "start");
    EXPECT_TRUE(verifyJournalChain(lines).empty());
}

TEST(JournalFile, ContinuesTheChainOfAJournalItDidNotWrite) {
    TempDir dir;
    const std::string path = dir.file(JournalFileBaseName);
    // A last line longer than the pieces the end is read in.
    JournalFile first(path);
    first.record(event("a"));
    first.record(event(std::string(200000, 'x')));
    // second shares no state with first, so its prev can only come from the last line already in
    // the file.
    JournalFile second(path);
    second.record(event("b"));

    const auto lines = readJournal(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].field("prev"), sha256Hex(lines[1].text));
    EXPECT_TRUE(verifyJournalChain(lines).empty());
}

TEST(JournalFile, ALineBrokenOffIsEndedAndShowsInTheCheck) {
    TempDir dir;
    const std::string path = dir.file(JournalFileBaseName);
    JournalFile journal(path);
    journal.record(event("a"));
    // A crash in the middle of a line, as a disk that took only part of it leaves it.
    const std::string whole = dir.read(JournalFileBaseName);
    // The file is replaced by the complete line followed by an unterminated fragment.
    dir.write(JournalFileBaseName, whole + "{\"time\":\"2026-");
    // record must first end the fragment with a newline, so the fragment becomes a line of its own
    // and b's prev hashes its text.
    journal.record(event("b"));

    const std::string bytes = dir.read(JournalFileBaseName);
    EXPECT_EQ(bytes.substr(0, whole.size()), whole) << "nothing written before is changed";
    const auto lines = parseJournal(bytes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "{\"time\":\"2026-");
    EXPECT_EQ(lines[2].field("prev"), sha256Hex(lines[1].text));
    const auto breaks = verifyJournalChain(lines);
    // The fragment does not parse and b still chains to it, and exactly one break is reported.
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].line, 2u);
}

TEST(JournalFile, TimestampHasTheLocalOffset) {
    const char* oldTz = std::getenv("TZ");
    const std::string saved = oldTz ? oldTz : "";
    struct Case {
        const char* tz;
        const char* expected;
    };
    // 2026-03-01T12:00:00.250Z
    const auto when = std::chrono::system_clock::from_time_t(1772366400) + std::chrono::milliseconds(250);
    for (const Case& c :
         {Case{"UTC0", "2026-03-01T12:00:00.250+00:00"}, Case{"XST-05:30", "2026-03-01T17:30:00.250+05:30"},
          Case{"YST3", "2026-03-01T09:00:00.250-03:00"}}) {
        // POSIX TZ strings give the offset west of UTC, so "XST-05:30" is 5:30 east (+05:30) and
        // "YST3" is 3 hours west (-03:00). tzset makes the new zone take effect.
        setenv("TZ", c.tz, 1);
        tzset();
        EXPECT_EQ(JournalFile::timestamp(when), c.expected) << c.tz;
    }
    // Restoring TZ, or unsetting it when it was absent, keeps later tests in the original zone.
    if (oldTz) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// A journal that cannot be written: the event is not kept, nothing throws, one log line for the whole run.
TEST(JournalFile, AFailingDiskIsReportedOnceAndNothingElseHappens) {
    struct Case {
        const char* what;
        std::function<void(TempDir&)> prepare;
        JournalFile::WriteFunction write;
        const char* reason;
    };
    const Case cases[] = {
        {"journal is a folder", [](TempDir& d) { std::filesystem::create_directory(d.file(JournalFileBaseName)); },
         nullptr, "Is a directory"},
        {"read-only journal",
         [](TempDir& d) {
             d.write(JournalFileBaseName, "");
             chmod(d.file(JournalFileBaseName).c_str(), 0444);
         },
         nullptr, "Permission denied"},
        {"read-only folder", [](TempDir& d) { chmod(d.dir().c_str(), 0555); }, nullptr, "Permission denied"},
        {"write fails", nullptr,
         [](int, const void*, size_t) -> ssize_t {
             errno = EIO;
             return -1;
         },
         "Input/output error"},
        {"disk full", nullptr,
         [](int, const void*, size_t) -> ssize_t {
             errno = ENOSPC;
             return -1;
         },
         "No space left on device"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.prepare) {
            c.prepare(dir);
        }
        OperatorRecorder log;
        JournalFile journal(dir.file(JournalFileBaseName));
        journal.setReporter(&log);
        if (c.write) {
            journal.setWriteFunction(c.write);
        }
        // Both records are attempted. unwrittenCount counts both, but only one log line appears,
        // so the second failure is not reported again.
        EXPECT_NO_THROW(journal.record(event("a"))) << c.what;
        EXPECT_NO_THROW(journal.record(event("b"))) << c.what;
        EXPECT_TRUE(journal.failing()) << c.what;
        EXPECT_EQ(journal.unwrittenCount(), 2u) << c.what;
        EXPECT_EQ(journal.lastError(), c.reason) << c.what;
        EXPECT_EQ(log.log, std::vector<std::string>{"Could not write to the journal " + dir.file(JournalFileBaseName) +
                                                    ": " + c.reason})
            << c.what;
        EXPECT_TRUE(log.notices.empty()) << c.what;
        // In the read-only journal case a regular file exists, and it must stay empty.
        if (std::filesystem::is_regular_file(dir.file(JournalFileBaseName))) {
            EXPECT_EQ(dir.read(JournalFileBaseName), "") << c.what;
        }
    }
}

TEST(JournalFile, AfterAPartialWriteTheNextLineStartsFreshAndTheStatusRecovers) {
    TempDir dir;
    OperatorRecorder log;
    JournalFile journal(dir.file(JournalFileBaseName));
    journal.setReporter(&log);
    journal.record(event("a"));
    journal.setWriteFunction([](int fd, const void* data, size_t size) -> ssize_t {
        // The static flag lives for the rest of the program. The first call writes half of b and
        // returns that count, and every later call fails with ENOSPC.
        static bool tookPart = false;
        if (!tookPart) {
            tookPart = true;
            return ::write(fd, data, size / 2);
        }
        errno = ENOSPC;
        return -1;
    });
    journal.record(event("b"));
    EXPECT_TRUE(journal.failing());
    // With the plain write back, c is written, failing clears, and unwrittenCount still counts
    // only b.
    journal.setWriteFunction([](int fd, const void* data, size_t size) { return ::write(fd, data, size); });
    journal.record(event("c"));
    EXPECT_FALSE(journal.failing());
    EXPECT_EQ(journal.unwrittenCount(), 1u);
    EXPECT_EQ(log.log.size(), 1u);

    const auto lines = readJournal(dir.file(JournalFileBaseName));
    ASSERT_EQ(lines.size(), 3u);
    // Half of b is left as a line that does not parse, and c starts on a fresh line after it.
    EXPECT_FALSE(lines[1].entry);
    EXPECT_EQ(lines[2].field("name"), "c");
    const auto breaks = verifyJournalChain(lines);
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].line, 2u);
}

} // namespace

namespace {

TEST(JournalFile, ANewJournalInAGroupFolderIsGroupWritable) {
    TempDir dir;
    // 02775 sets setgid and group write on the folder. umask 022 would strip group write, yet the
    // new file is expected to be 0664.
    chmod(dir.dir().c_str(), 02775);
    const mode_t oldMask = umask(022);
    JournalFile journal(dir.file(JournalFileBaseName));
    journal.record(event("a"));
    umask(oldMask);
    struct stat st {};
    ASSERT_EQ(stat(dir.file(JournalFileBaseName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
}

} // namespace

namespace {

// The journal grows for years: it is read whatever its size, unlike the program's input files.
TEST(JournalReader, AJournalLargerThanAnInputFileIsReadWhole) {
    TempDir dir;
    const std::string path = dir.file(JournalFileBaseName);
    // One byte more than the program's input-file limit, so readJournal must not apply that limit.
    const std::string huge(MaxInputFileSize + 1, 'x');
    dir.write(JournalFileBaseName, huge + "\n");
    JournalFile journal(path);
    journal.record(event("after"));
    const auto lines = readJournal(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text.size(), huge.size());
    // The new line's prev hashes the whole oversized line, so the last line is read in full
    // however long it is.
    EXPECT_EQ(lines[1].field("prev"), sha256Hex(huge));
    EXPECT_EQ(lines[1].field("name"), "after");
    // Reading a folder as a journal throws Error.
    EXPECT_THROW(readJournal(dir.dir()), Error);
}

} // namespace
