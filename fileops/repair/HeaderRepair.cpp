// Header repair of WAV and AIFF recordings: walking the chunks, deciding from
// byte counts whether the sample chunk's sizes match the file, and writing the
// new sizes in place.
#include "fileops/repair/HeaderRepair.h"

#include "platform/bytes/ByteOrder.h"
#include "platform/files/FilePieces.h"
#include "platform/files/SafeFiles.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace fileops {

namespace {

constexpr uint64_t kMax32 = 0xFFFFFFFFull;

// One size field to write: its offset, the value it holds and the new one.
struct Field {
    uint64_t at;
    uint32_t old;
    uint32_t value;
    bool bigEndian;
};

struct Reader {
    platform::File& file;
    uint64_t size;
    bool Read(uint64_t at, void* buffer, size_t n) const { return at + n <= size && file.ReadAt(at, buffer, n); }
};

// After a sample chunk whose declared end is `end`: true when the declared end is
// the end of the file, or whole chunks follow it up to exactly the end of the file.
bool ChunksReachEnd(const Reader& r, uint64_t end, bool bigEndian)
{
    // Chunk ids are four printable characters; a file ends with a few chunks
    // at most, so a long walk means samples read as chunk heads.
    constexpr int kMaxTrailingChunks = 64;
    for (int n = 0; end < r.size; ++n) {
        uint8_t head[8];
        if (n == kMaxTrailingChunks || !r.Read(end, head, 8))
            return false;
        for (int i = 0; i < 4; ++i)
            if (head[i] < 0x20 || head[i] > 0x7e)
                return false;
        const uint32_t size = bigEndian ? platform::ReadBE32(head + 4) : platform::ReadLE32(head + 4);
        end += 8 + uint64_t(size) + (size & 1);
    }
    return end == r.size;
}

// The sample bytes kept: whole frames, at most `available`, at most `cap`.
uint64_t WholeFrameBytes(uint64_t available, uint64_t cap, uint64_t frameBytes)
{
    const uint64_t bytes = available < cap ? available : cap;
    return bytes - bytes % frameBytes;
}

struct Plan {
    HeaderRepairResult::Outcome outcome = HeaderRepairResult::NotRepairable;
    uint64_t frames = 0;
    std::vector<Field> fields;
};

Plan PlanWave(const Reader& r)
{
    Plan plan;
    uint64_t p = 12;
    uint32_t blockAlign = 0;
    for (;;) {
        uint8_t head[8];
        if (!r.Read(p, head, 8))
            return plan;
        const uint32_t size = platform::ReadLE32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            uint8_t fmt[16];
            if (size < 16 || !r.Read(p + 8, fmt, 16))
                return plan;
            blockAlign = platform::ReadLE16(fmt + 12);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (blockAlign == 0)
                return plan;
            const uint64_t dataAt = p + 8;
            const uint64_t available = r.size - dataAt;
            if (size <= available && ChunksReachEnd(r, dataAt + size + (size & 1), false)) {
                plan.outcome = HeaderRepairResult::Complete;
                plan.frames = size / blockAlign;
                return plan;
            }
            // Room for the sizes in 32 bits: the data size itself, and the form
            // size, which counts everything after its own field plus a pad byte.
            const uint64_t cap = dataAt - 8 + 1 >= kMax32 ? 0 : kMax32 - (dataAt - 8) - 1;
            const uint64_t bytes = WholeFrameBytes(available, cap, blockAlign);
            const uint64_t end = std::min<uint64_t>(r.size, dataAt + bytes + (bytes & 1));
            uint8_t riff[4];
            if (!r.Read(4, riff, 4))
                return plan;
            plan.fields = {
                { p + 4, size, static_cast<uint32_t>(bytes), false },
                { 4, platform::ReadLE32(riff), static_cast<uint32_t>(end - 8), false },
            };
            plan.frames = bytes / blockAlign;
            plan.outcome = HeaderRepairResult::Repaired;
            return plan;
        }
        const uint64_t next = p + 8 + uint64_t(size) + (size & 1);
        if (next > r.size)
            return plan; // a chunk before the samples runs past the end: nothing is sure
        p = next;
    }
}

Plan PlanAiff(const Reader& r, bool aifc)
{
    Plan plan;
    uint64_t p = 12;
    std::optional<uint64_t> commAt;
    uint32_t commFrames = 0;
    uint64_t frameBytes = 0;
    for (;;) {
        uint8_t head[8];
        if (!r.Read(p, head, 8))
            return plan;
        const uint32_t size = platform::ReadBE32(head + 4);
        if (std::memcmp(head, "COMM", 4) == 0) {
            uint8_t comm[22];
            const size_t want = aifc ? 22 : 18;
            if (size < want || !r.Read(p + 8, comm, want))
                return plan;
            // Only uncompressed samples have a fixed frame size.
            if (aifc && std::memcmp(comm + 18, "NONE", 4) != 0)
                return plan;
            const uint32_t channels = platform::ReadBE16(comm);
            const uint32_t bits = platform::ReadBE16(comm + 6);
            frameBytes = uint64_t(channels) * ((bits + 7) / 8);
            commAt = p + 8;
            commFrames = platform::ReadBE32(comm + 2);
        } else if (std::memcmp(head, "SSND", 4) == 0) {
            uint8_t ssnd[8];
            if (!commAt || frameBytes == 0 || size < 8 || !r.Read(p + 8, ssnd, 8))
                return plan;
            const uint64_t offset = platform::ReadBE32(ssnd);
            const uint64_t samplesAt = p + 16 + offset;
            if (samplesAt > r.size)
                return plan;
            const uint64_t available = r.size - samplesAt;
            if (size >= 8 + offset && size - 8 - offset <= available
                && ChunksReachEnd(r, p + 8 + size + (size & 1), true)) {
                plan.outcome = HeaderRepairResult::Complete;
                plan.frames = (size - 8 - offset) / frameBytes;
                return plan;
            }
            // The SSND size counts the offset and block-size fields and the
            // offset's bytes; the form size everything after its own field.
            // (The form size is the larger and sets the limit.)
            const uint64_t used = p + 9 + offset;
            const uint64_t cap = used >= kMax32 ? 0 : kMax32 - used;
            const uint64_t bytes = WholeFrameBytes(available, cap, frameBytes);
            const uint64_t ssndSize = 8 + offset + bytes;
            const uint64_t end = std::min<uint64_t>(r.size, p + 8 + ssndSize + (ssndSize & 1));
            uint8_t form[4];
            if (!r.Read(4, form, 4))
                return plan;
            plan.fields = {
                { *commAt + 2, commFrames, static_cast<uint32_t>(bytes / frameBytes), true },
                { p + 4, size, static_cast<uint32_t>(ssndSize), true },
                { 4, platform::ReadBE32(form), static_cast<uint32_t>(end - 8), true },
            };
            plan.frames = bytes / frameBytes;
            plan.outcome = HeaderRepairResult::Repaired;
            return plan;
        }
        const uint64_t next = p + 8 + uint64_t(size) + (size & 1);
        if (next > r.size)
            return plan;
        p = next;
    }
}

std::string FieldBytes(uint32_t value, bool bigEndian)
{
    uint8_t b[4];
    if (bigEndian)
        platform::WriteBE32(b, value);
    else
        platform::WriteLE32(b, value);
    return std::string(reinterpret_cast<const char*>(b), 4);
}

// Writes the fields in order and flushes; on a failure puts back those already
// written. 0 or the system error.
int WriteFields(const std::string& path, const std::vector<Field>& fields)
{
    platform::File file;
    platform::FileResult result = file.Open(path, platform::File::ReadWriteExisting);
    if (!result.ok())
        return result.error ? result.error : EIO;
    std::vector<std::string> values, olds;
    for (const Field& f : fields) {
        values.push_back(FieldBytes(f.value, f.bigEndian));
        olds.push_back(FieldBytes(f.old, f.bigEndian));
    }
    std::vector<platform::FilePiece> pieces, putBack;
    for (size_t i = 0; i < fields.size(); ++i)
        pieces.push_back({ fields[i].at, values[i] });
    size_t written = 0;
    result = platform::WritePieces(file, pieces, std::nullopt, &written);
    if (result.ok())
        return 0;
    const int error = result.error ? result.error : EIO;
    for (size_t i = 0; i < written; ++i)
        putBack.push_back({ fields[i].at, olds[i] });
    platform::WritePieces(file, putBack);
    return error;
}

} // namespace

HeaderRepairResult RepairRecordingHeader(const std::string& path, bool dryRun)
{
    HeaderRepairResult result;
    platform::File file;
    if (!file.Open(path, platform::File::ReadOnly).ok())
        return result;
    const std::optional<uint64_t> size = file.Length();
    if (!size)
        return result;
    const Reader reader { file, *size };
    uint8_t head[12];
    Plan plan;
    if (reader.Read(0, head, 12)) {
        if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
            plan = PlanWave(reader);
        else if (std::memcmp(head, "FORM", 4) == 0 && std::memcmp(head + 8, "AIFF", 4) == 0)
            plan = PlanAiff(reader, false);
        else if (std::memcmp(head, "FORM", 4) == 0 && std::memcmp(head + 8, "AIFC", 4) == 0)
            plan = PlanAiff(reader, true);
    }
    file.Close();
    result.outcome = plan.outcome;
    result.frames = plan.frames;
    if (plan.outcome != HeaderRepairResult::Repaired)
        return result;

    // Bytes compared with bytes: fields that already hold their values need no write.
    bool changes = false;
    for (const Field& f : plan.fields)
        changes = changes || f.old != f.value;
    if (!changes) {
        result.outcome = HeaderRepairResult::Complete;
        return result;
    }
    if (dryRun)
        return result;

    const bool readOnly = platform::IsReadOnly(path);
    if (readOnly && !platform::SetReadOnlyMark(path, false)) {
        result.outcome = HeaderRepairResult::Failed;
        result.error = errno ? errno : EACCES;
        return result;
    }
    const int error = WriteFields(path, plan.fields);
    if (readOnly)
        platform::SetReadOnlyMark(path, true);
    if (error) {
        result.outcome = HeaderRepairResult::Failed;
        result.error = error;
    }
    return result;
}

bool RepairWouldChange(const std::string& path)
{
    return RepairRecordingHeader(path, true).outcome == HeaderRepairResult::Repaired;
}

} // namespace fileops
