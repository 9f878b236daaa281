// Open recordings are marked as open: every file stream holds a shared lock,
// which another program's exclusive test lock runs into until the stream is
// closed, and which never keeps a stream from opening.
#include "audioFileTestUtil.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace audiofiletest;
using testsupport::TempDir;

namespace {

// What a program moving recordings asks: can it have the file to itself?
bool ExclusiveLockFree(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

TEST(FileLock, EveryStreamHoldsASharedLockUntilItIsClosed)
{
    TempDir dir;
    const std::string path = dir.file("hearing.wav");
    const AudioObjectFormat format = Format(8000.0f, 2, QL_STYLE_SIGNED, 1);

    AudioObject* writing = AudioObjectCreateFile(&format, path.c_str(), QL_FORMAT_WAV);
    ASSERT_EQ(AudioObjectGetError(writing), 0);
    EXPECT_FALSE(ExclusiveLockFree(path)); // a recording in progress
    ASSERT_EQ(writing->handler->writeSamples(writing, KnownSamples(800, 16).data(), 800), 0);
    AudioObjectFree(writing);
    EXPECT_TRUE(ExclusiveLockFree(path));

    for (AudioObject* (*open)(const char*) : { &AudioObjectOpenFile, &AudioObjectOpenUpdate }) {
        AudioObject* stream = open(path.c_str());
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(AudioObjectGetError(stream), 0);
        EXPECT_FALSE(ExclusiveLockFree(path));
        AudioObjectFree(stream);
        EXPECT_TRUE(ExclusiveLockFree(path));
    }
}

TEST(FileLock, AFileLockedElsewhereStillOpens)
{
    TempDir dir;
    const std::string path = dir.file("hearing.wav");
    const AudioObjectFormat format = Format(8000.0f, 2, QL_STYLE_SIGNED, 1);
    WriteFile(path, format, QL_FORMAT_WAV, KnownSamples(800, 16));
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    AudioObject* stream = AudioObjectOpenFile(path.c_str());
    EXPECT_EQ(AudioObjectGetError(stream), 0);
    EXPECT_EQ(ReadAll(stream).size(), 800u);
    AudioObjectFree(stream);
    ::close(other);
}

} // namespace
