// Safe file operations: rewriting beside and renaming over, failures part-way, the
// read-only mark, renames that never replace, the trash, free space.
#include "platform/files/FreeSpace.h"
#include "platform/files/SafeFiles.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::FileResult;
using testsupport::TempDir;

namespace {

using testsupport::ReadText;
using testsupport::WriteText;

size_t EntriesIn(const std::filesystem::path& dir)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

struct FaultGuard {
    ~FaultGuard() { platform::SimulateWriteFault(std::nullopt); }
};

} // namespace

TEST(SafeFiles, ReplacingKeepsModeAndShortensTheFile)
{
    TempDir dir;
    std::string path = dir.file("notes.bkm");
    WriteText(path, "a much longer old content");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(platform::WriteFileReplacing(path, "new").ok());
    EXPECT_EQ(ReadText(path), "new");
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntriesIn(dir.path()), 1u); // nothing left beside it

    // A new file gets the mode a plain create would give it.
    mode_t old = ::umask(027);
    FileResult created = platform::WriteFileReplacing(dir.file("new.bkm"), "n");
    ::umask(old);
    ASSERT_TRUE(created.ok());
    ASSERT_EQ(::stat(dir.file("new.bkm").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A file with the read-only mark is refused as an open for writing would be, and a
    // group-only write bit is no such mark.
    ASSERT_TRUE(platform::SetReadOnlyMark(path, true));
    FileResult refused = platform::WriteFileReplacing(path, "again");
    EXPECT_EQ(refused.stage, FileResult::Create);
    EXPECT_EQ(refused.error, EACCES);
    EXPECT_EQ(ReadText(path), "new");
    EXPECT_TRUE(platform::IsReadOnly(path));
    EXPECT_EQ(platform::CopyFileReplacing(dir.file("new.bkm"), path).stage, FileResult::Create);
    EXPECT_EQ(ReadText(path), "new");
    ASSERT_EQ(::chmod(path.c_str(), 0464), 0);
    ASSERT_TRUE(platform::WriteFileReplacing(path, "again").ok());
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0464u);

    // A name as long as a folder allows is rewritten like any other.
    std::string longName = dir.file(std::string(251, 'n') + ".bkm");
    WriteText(longName, "old");
    ASSERT_TRUE(platform::WriteFileReplacing(longName, "new").ok());
    EXPECT_EQ(ReadText(longName), "new");
    EXPECT_EQ(EntriesIn(dir.path()), 3u);
}

TEST(SafeFiles, RewritingTheEndOfAFile)
{
    TempDir dir;
    FaultGuard guard;
    std::string path = dir.file("meeting.cf3");
    WriteText(path, "audio|old end");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(platform::RewriteFileEnd(path, 6, "a longer new end").ok());
    EXPECT_EQ(ReadText(path), "audio|a longer new end");
    ASSERT_TRUE(platform::RewriteFileEnd(path, 6, "short").ok());
    EXPECT_EQ(ReadText(path), "audio|short");
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Cut short while copying what stays, or while writing the end: the file is as it was.
    for (int64_t after : { 2, 8 }) {
        platform::SimulateWriteFault(platform::WriteFault { after, ENOSPC });
        EXPECT_EQ(platform::RewriteFileEnd(path, 6, "replacement").stage, FileResult::Write);
        EXPECT_EQ(ReadText(path), "audio|short");
    }
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
    EXPECT_EQ(platform::RewriteFileEnd(path, 100, "x").stage, FileResult::Open);
    EXPECT_EQ(platform::RewriteFileEnd(dir.file("missing"), 0, "x").error, ENOENT);
    ASSERT_TRUE(platform::SetReadOnlyMark(path, true));
    EXPECT_EQ(platform::RewriteFileEnd(path, 6, "x").error, EACCES);
    EXPECT_EQ(ReadText(path), "audio|short");
}

TEST(SafeFiles, FailureMidWriteLeavesTheOldFile)
{
    TempDir dir;
    FaultGuard guard;
    std::string path = dir.file("notes.bkm");
    WriteText(path, "previous notes");
    platform::SimulateWriteFault(platform::WriteFault { 3, ENOSPC });
    FileResult r = platform::WriteFileReplacing(path, "replacement that is cut short");
    EXPECT_EQ(r.stage, FileResult::Write);
    EXPECT_TRUE(r.DiskFull());
    EXPECT_EQ(ReadText(path), "previous notes");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);

    platform::SimulateWriteFault(platform::WriteFault { 0, EACCES, true });
    r = platform::WriteFileReplacing(path, "x");
    EXPECT_EQ(r.stage, FileResult::Create);
    EXPECT_FALSE(r.DiskFull());
    EXPECT_EQ(ReadText(path), "previous notes");
    // The fault fired once; the next write goes through.
    EXPECT_TRUE(platform::WriteFileReplacing(path, "x").ok());
}

TEST(SafeFiles, ReadOnlyMarkKeepsTimes)
{
    TempDir dir;
    std::string path = dir.file("rec.wav");
    WriteText(path, "audio");
    struct timespec times[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_FALSE(platform::IsReadOnly(path));
    ASSERT_TRUE(platform::SetReadOnlyMark(path, true));
    EXPECT_TRUE(platform::IsReadOnly(path));
    ASSERT_TRUE(platform::SetReadOnlyMark(path, false));
    EXPECT_FALSE(platform::IsReadOnly(path));
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_FALSE(platform::SetReadOnlyMark(dir.file("missing"), true));
}

TEST(SafeFiles, CopyAndMove)
{
    TempDir dir;
    std::string a = dir.file("a.bkm"), b = dir.file("a.bkm.bak"), c = dir.file("c.bkm");
    WriteText(a, "v12 bytes");
    ASSERT_TRUE(platform::SetReadOnlyMark(a, true));
    WriteText(b, "older backup");
    ASSERT_TRUE(platform::CopyFileReplacing(a, b).ok());
    EXPECT_EQ(ReadText(b), "v12 bytes");
    EXPECT_FALSE(platform::IsReadOnly(b)); // the next backup can replace it
    EXPECT_EQ(platform::CopyFileReplacing(dir.file("none"), b).stage, FileResult::Open);

    // A move never replaces an existing file.
    WriteText(c, "keep me");
    FileResult r = platform::MoveFileNoReplace(b, c);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, EEXIST);
    EXPECT_EQ(ReadText(c), "keep me");
    EXPECT_TRUE(platform::FileExists(b));
    ASSERT_TRUE(platform::MoveFileNoReplace(b, dir.file("moved")).ok());
    EXPECT_FALSE(platform::FileExists(b));
    EXPECT_EQ(ReadText(dir.file("moved")), "v12 bytes");
}

// A streamed copy over an existing file: a fault part-way (past the first
// chunk the kernel copies) leaves the old file and nothing beside it; a whole
// copy keeps the source's mode bits and, when asked, its time.
TEST(SafeFiles, StreamedCopyKeepsModeAndTimeAndNeverLeavesHalfAFile)
{
    TempDir dir;
    FaultGuard guard;
    const std::string from = dir.file("tool"), to = dir.file("copy");
    std::string content(20u << 20, 'x');
    for (size_t i = 0; i < content.size(); i += 4099)
        content[i] = char('a' + i % 26);
    WriteText(from, content);
    ASSERT_EQ(::chmod(from.c_str(), 0555), 0);
    const struct timespec old[2] = { { 1200000000, 0 }, { 1200000000, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, from.c_str(), old, 0), 0);
    WriteText(to, "old copy");

    platform::SimulateWriteFault(platform::WriteFault { 9 << 20 });
    EXPECT_EQ(platform::CopyFileKeeping(from, to, true).stage, FileResult::Write);
    EXPECT_EQ(ReadText(to), "old copy");
    EXPECT_EQ(EntriesIn(dir.path()), 2u);

    for (bool keepTimes : { false, true }) {
        ASSERT_TRUE(platform::CopyFileKeeping(from, to, keepTimes).ok());
        EXPECT_EQ(ReadText(to), content);
        struct stat st { };
        ASSERT_EQ(::stat(to.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0555u);
        EXPECT_EQ(st.st_mtim.tv_sec == 1200000000, keepTimes);
    }
    EXPECT_EQ(platform::CopyFileKeeping(dir.file("none"), to, true).stage, FileResult::Open);
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

TEST(SafeFiles, InPlaceUpdatesAndTheirFaults)
{
    TempDir dir;
    FaultGuard guard;
    std::string path = dir.file("rec.cf3");
    WriteText(path, "0123456789");
    platform::File f;
    ASSERT_TRUE(f.Open(path, platform::File::ReadWriteExisting).ok());
    EXPECT_EQ(f.Length(), 10u);
    ASSERT_TRUE(f.WriteAt(8, "abcd").ok());
    char buf[4];
    ASSERT_TRUE(f.ReadAt(8, buf, 4));
    EXPECT_EQ(std::string(buf, 4), "abcd");
    EXPECT_FALSE(f.ReadAt(10, buf, 4)); // short read
    platform::SimulateWriteFault(platform::WriteFault { 2, EIO });
    FileResult r = f.WriteAt(0, "WXYZ");
    EXPECT_EQ(r.stage, FileResult::Write);
    ASSERT_TRUE(f.SetLength(6).ok());
    f.Close();
    EXPECT_EQ(ReadText(path), "WX2345");
    EXPECT_EQ(platform::File().Open(dir.file("missing"), platform::File::ReadOnly).error, ENOENT);
}

TEST(SafeFiles, TrashTakesTheFileAway)
{
    TempDir dir;
    // Keep the trash of this test inside its own folder, one not made yet (as
    // in a new account): the trash is made there, not in the working folder.
    std::string home = dir.file("home");
    const char* oldData = getenv("XDG_DATA_HOME");
    std::string saved = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    std::string path = dir.file("notes.bkc");
    WriteText(path, "x");
    FileResult r = platform::MoveToTrash(path);
    if (oldData)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(platform::FileExists(path));
    EXPECT_TRUE(platform::FileExists(home + "/.local/share/Trash/files/notes.bkc"));
    EXPECT_FALSE(platform::MoveToTrash(path).ok());
}

TEST(SafeFiles, FreeSpaceOfTheFolderOrOfAPathNotYetMade)
{
    TempDir dir;
    const auto folder = platform::FreeBytesAvailable(dir.path().string());
    ASSERT_TRUE(folder.has_value());
    // A file that does not exist yet is asked through its folder.
    const auto missing = platform::FreeBytesAvailable(dir.file("not-yet.wav"));
    ASSERT_TRUE(missing.has_value());
    EXPECT_NEAR(double(*missing) / (1 << 20), double(*folder) / (1 << 20), 64.0);
    EXPECT_FALSE(platform::FreeBytesAvailable("/no/such/folder/anywhere").has_value());
    // A figure beyond 32 bits of kilobytes comes back whole.
    const uint64_t fiveTiB = 5ull << 40;
    platform::SimulateFreeSpace(fiveTiB);
    EXPECT_EQ(platform::FreeBytesAvailable("/no/such/folder/anywhere"), fiveTiB);
    platform::SimulateFreeSpace(std::nullopt);
    EXPECT_FALSE(platform::FreeBytesAvailable("/no/such/folder/anywhere").has_value());
}
