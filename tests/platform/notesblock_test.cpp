// The notes-block module on its own: framing, a move back towards the audio that
// needs no extra copy, and a copy whose pointer back would not fit the length field.
#include "platform/notesblock/NotesBlock.h"

#include "TestSupport.h"
#include "platform/bytes/ByteOrder.h"
#include "platform/files/SafeFiles.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace notesblock = platform::notesblock;

namespace {

std::string FileText(const std::string& path)
{
    auto bytes = testsupport::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(NotesBlock, FrameAndFind)
{
    auto block = notesblock::Frame("records");
    ASSERT_TRUE(block);
    EXPECT_EQ(block->size(), 7u + 23u);
    EXPECT_EQ(block->substr(0, 19), "***TAMBERLYN BKM***");
    EXPECT_EQ(platform::ReadLE32(reinterpret_cast<const uint8_t*>(block->data() + 26)), 30u);

    testsupport::TempDir dir;
    std::string path = dir.file("f.cf3");
    testsupport::WriteFileBytes(path, {});
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::ReadWriteExisting).ok());
    ASSERT_TRUE(file.WriteAt(0, "audio" + *block).ok());
    EXPECT_EQ(notesblock::Find(file.Handle(), 35), 30u);
    EXPECT_EQ(notesblock::Find(file.Handle(), 30), 0u); // the block would be the whole file
}

// A block left further out (as an MP3 writer leaves it while frames are added)
// moves back after the audio with one write of its bytes, and the file is cut.
TEST(NotesBlock, PlaceBeforeTheCopyNeedsNoSecondCopy)
{
    testsupport::TempDir dir;
    std::string path = dir.file("f.cf3");
    const std::string block = *notesblock::Frame(std::string(100, 'r'));
    testsupport::WriteFileBytes(path, {});
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::ReadWriteExisting).ok());
    ASSERT_TRUE(file.WriteAt(0, std::string(1000, 'a') + std::string(500, 'x') + block).ok());
    notesblock::Tail tail { 1500, 1500 + block.size() };
    static int steps = 0;
    notesblock::SetStepHook([](notesblock::Step step) {
        steps += step == notesblock::Step::CopyBody ? 100 : 1;
        return 0;
    });
    ASSERT_EQ(notesblock::Place(file.Handle(), block, 1000, &tail), 0);
    notesblock::SetStepHook(nullptr);
    EXPECT_EQ(steps, 2); // the final write and the cut, no copy
    EXPECT_EQ(tail.blockAt, 1000u);
    EXPECT_EQ(tail.end, 1000u + block.size());
    EXPECT_EQ(FileText(path), std::string(1000, 'a') + block);
}

// A copy so far out that the last four bytes could not point back at the block the
// file ends in is refused before anything is written.
TEST(NotesBlock, CopyTooFarOutIsRefused)
{
    testsupport::TempDir dir;
    std::string path = dir.file("f.cf3");
    const std::string block = *notesblock::Frame("r");
    testsupport::WriteFileBytes(path, {});
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::ReadWriteExisting).ok());
    ASSERT_TRUE(file.WriteAt(0, "audio" + block).ok());
    notesblock::Tail tail { 5, 5 + block.size() };
    EXPECT_EQ(notesblock::WriteBeyond(file.Handle(), block, 0x80000000ull, &tail), EFBIG);
    EXPECT_EQ(FileText(path), "audio" + block);
    EXPECT_EQ(tail.blockAt, 5u);
}
