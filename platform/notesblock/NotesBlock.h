// The notes block at the end of a conference or archive file: a signature, the
// notes records and a trailing 32-bit little-endian length of the whole block.
// Finding it, framing records into one, and writing, moving and cutting it so
// that a failure, a kill or a power cut at any moment leaves the file ending in
// a complete block that detection accepts (the old one or the new one).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::notesblock {

inline constexpr std::string_view kSignature = "***TAMBERLYN BKM***";
// Signature and trailing length around the records.
inline constexpr uint64_t kOverhead = 23;
// The trailing length is read as a signed 32-bit number.
inline constexpr uint64_t kMaxBlockLength = 0x7FFFFFFF;

// Length of the block the open file (of `fileLength` bytes) ends in, or 0 when its
// last four bytes and the signature they point at do not describe one.
uint64_t Find(int fd, uint64_t fileLength);

// Signature, records and length as one block; nothing when it would be too long.
std::optional<std::string> Frame(std::string_view records);

// Where a file stands: it is `end` bytes long and ends in a complete block that
// starts at `blockAt` (blockAt == end when the file has no block).
struct Tail {
    uint64_t blockAt = 0;
    uint64_t end = 0;
};

// Writes a copy of `block` at `at` (at or beyond the file's end), so that the file
// ends in it. Until the copy is complete and durable the file's last four bytes
// point at the block it ended in before. On failure the file is cut back to where
// it ended. Answers 0 or an error number; *tail follows the file.
int WriteBeyond(int fd, std::string_view block, uint64_t at, Tail* tail);

// Makes `block` the file's block right after `start` (the end of the audio, at or
// before tail->blockAt): the file then ends with it. When the old block would be
// overwritten, a copy of the new one is first made durable beyond the file's end,
// then the block is written in its place and the file cut after it. Without an old
// block the new one is appended, and cut off again when that fails. Answers 0 or
// an error number; *tail follows the file.
int Place(int fd, std::string_view block, uint64_t start, Tail* tail);

// Removes the block: the file ends at `start`. Answers 0 or an error number.
int Cut(int fd, uint64_t start);

// The steps of a write, in the order they run.
enum class Step {
    PointerTrailer, // the new end's last four bytes, pointing at the block the file ends in
    CopyBody, // signature and records of the new copy
    CopyLength, // its own length: the copy becomes the file's block
    Final, // the block in its place after the audio
    Trim, // the file cut right after it
    Cut, // the block removed
};

// Test hook, called before each step: answering an error number makes the step
// fail with it (a test may also end the process there). Null removes it.
using StepHook = int (*)(Step);
void SetStepHook(StepHook hook);

} // namespace platform::notesblock
