// Repairs the size fields of a WAV or AIFF recording whose writing stopped
// before its header was finished: the sizes become the whole frames that lie
// on disk between the start of the samples and the end of the file.
#pragma once

#include <cstdint>
#include <string>

namespace fileops {

struct HeaderRepairResult {
    enum Outcome {
        Missing,    // no such file, or it cannot be read
        NotRepairable, // not a RIFF/WAVE or FORM/AIFF file whose chunks could be walked
        Complete,   // its sizes already match what is on disk: nothing written
        Repaired,
        Failed,     // a write failed; the file is as it was
    };
    Outcome outcome = Missing;
    int error = 0;           // system error of a failure
    uint64_t frames = 0;     // whole frames on disk after the repair (or found complete)
};

// Walks the chunks of the file and, when the sizes of the sample chunk (and of
// the form around it, and AIFF's frame count) promise more or fewer bytes than
// the file holds, writes the sizes of the whole frames that are there (capped to
// what 32-bit fields hold). Chunks after the samples that reach the end of the
// file mean a complete file. The read-only mark is kept, the writes are flushed,
// and a failure leaves the file unchanged. AU and MP3 files are never written:
// their readers take every whole frame up to the end of the file.
// With dryRun nothing is written: the outcome says what the repair would do.
HeaderRepairResult RepairRecordingHeader(const std::string& path, bool dryRun = false);

// The repair would write to the file (its sizes do not match what it holds).
bool RepairWouldChange(const std::string& path);

} // namespace fileops
