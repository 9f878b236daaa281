// The notes block: detection, framing and crash-safe moves over a POSIX descriptor.
#include "platform/notesblock/NotesBlock.h"

#include "platform/bytes/ByteOrder.h"
#include "platform/files/SafeFiles.h"

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace platform::notesblock {
namespace {

std::atomic<StepHook> stepHook { nullptr };

int Before(Step step)
{
    StepHook hook = stepHook.load();
    return hook ? hook(step) : 0;
}

// One step: the hook, the write, and the write made durable before the next step.
int WriteStep(Step step, int fd, uint64_t offset, std::string_view bytes)
{
    int error = Before(step);
    if (error == 0)
        error = WriteAllAt(fd, offset, bytes);
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    return error;
}

int TruncateStep(Step step, int fd, uint64_t length)
{
    int error = Before(step);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(length)) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    return error;
}

std::string LengthBytes(uint64_t length)
{
    uint8_t b[4];
    WriteLE32(b, static_cast<uint32_t>(length));
    return std::string(reinterpret_cast<const char*>(b), 4);
}

} // namespace

uint64_t Find(int fd, uint64_t fileLength)
{
    if (fileLength < kOverhead + 1)
        return 0;
    uint8_t tail[4];
    if (!ReadAllAt(fd, fileLength - 4, tail, 4))
        return 0;
    const int32_t length = static_cast<int32_t>(ReadLE32(tail));
    if (length < static_cast<int32_t>(kOverhead) || static_cast<uint64_t>(length) >= fileLength)
        return 0;
    char signature[kSignature.size()];
    if (!ReadAllAt(fd, fileLength - static_cast<uint64_t>(length), signature, sizeof signature))
        return 0;
    return std::string_view(signature, sizeof signature) == kSignature ? static_cast<uint64_t>(length) : 0;
}

std::optional<std::string> Frame(std::string_view records)
{
    if (records.size() + kOverhead > kMaxBlockLength)
        return std::nullopt;
    std::string block;
    block.reserve(records.size() + kOverhead);
    block += kSignature;
    block += records;
    block += LengthBytes(block.size() + 4);
    return block;
}

int WriteBeyond(int fd, std::string_view block, uint64_t at, Tail* tail)
{
    const uint64_t size = block.size();
    if (size < kOverhead || at < tail->end)
        return EINVAL;
    const bool hasBlock = tail->blockAt < tail->end;
    int error = 0;
    if (hasBlock) {
        // The new end first says where the block the file ends in starts, so that
        // whatever of the copy reaches the disk, detection finds that block.
        const uint64_t pointer = at + size - tail->blockAt;
        if (pointer > kMaxBlockLength)
            return EFBIG;
        error = WriteStep(Step::PointerTrailer, fd, at + size - 4, LengthBytes(pointer));
    }
    if (error == 0)
        error = WriteStep(Step::CopyBody, fd, at, block.substr(0, size - 4));
    if (error == 0)
        error = WriteStep(Step::CopyLength, fd, at + size - 4, block.substr(size - 4));
    if (error != 0) {
        // The old end is put back, and with it the block it ends in.
        if (::ftruncate(fd, static_cast<off_t>(tail->end)) == 0)
            ::fsync(fd);
        return error;
    }
    tail->blockAt = at;
    tail->end = at + size;
    return 0;
}

int Place(int fd, std::string_view block, uint64_t start, Tail* tail)
{
    const uint64_t size = block.size();
    if (size < kOverhead || start > tail->blockAt)
        return EINVAL;
    if (tail->blockAt == tail->end) {
        // No block to keep: the new one is appended, and cut off when it fails.
        int error = WriteStep(Step::Final, fd, start, block);
        if (error == 0 && start + size < tail->end)
            error = TruncateStep(Step::Trim, fd, start + size);
        if (error != 0) {
            if (::ftruncate(fd, static_cast<off_t>(start)) == 0)
                ::fsync(fd);
            tail->blockAt = tail->end = start;
            return error;
        }
        tail->blockAt = start;
        tail->end = start + size;
        return 0;
    }
    if (start + size > tail->blockAt) {
        // The place overlaps the block the file ends in: a copy further out keeps
        // the notes while the place is rewritten.
        int error = WriteBeyond(fd, block, std::max(tail->end, start + size), tail);
        if (error != 0)
            return error;
    }
    if (int error = WriteStep(Step::Final, fd, start, block))
        return error;
    if (int error = TruncateStep(Step::Trim, fd, start + size))
        return error;
    tail->blockAt = start;
    tail->end = start + size;
    return 0;
}

int Cut(int fd, uint64_t start)
{
    return TruncateStep(Step::Cut, fd, start);
}

void SetStepHook(StepHook hook)
{
    stepHook.store(hook);
}

} // namespace platform::notesblock
