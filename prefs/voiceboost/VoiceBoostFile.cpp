// Saving and loading ".vbd" files through the archive.
#include "prefs/voiceboost/VoiceBoostFile.h"

#include "platform/archive/CArchive.h"
#include "platform/archive/Exceptions.h"
#include "platform/archive/MemoryFile.h"
#include "platform/files/SafeFiles.h"

#include <cerrno>

namespace voiceboost {

// The record is first stored in memory, so the file is touched only once all its bytes are ready.
std::string SaveVoiceBoostFile(const std::string& path, const CVoiceBoost& record)
{
    CMemoryFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        // Serialize serves both directions and so is not const; with a storing archive it is used
        // here to read the record.
        const_cast<CVoiceBoost&>(record).Serialize(ar);
        // Flushes what the archive still buffers; memory.Bytes() below needs the complete record.
        ar.Close();
    }
    const platform::FileResult result = platform::WriteFileReplacing(path, memory.Bytes());
    switch (result.stage) {
    case platform::FileResult::Ok:
        return "";
    case platform::FileResult::Open:
    case platform::FileResult::Create:
        return result.DiskFull() ? "Error attempting to create VoiceBoost data file -- disk full!"
                                 : "Error attempting to create VoiceBoost data file!";
    case platform::FileResult::Write:
        // Leaves the switch for the general write message at the end.
        break;
    }
    return "Failed to write VoiceBoost data file!";
}

std::string LoadVoiceBoostFile(const std::string& path, CVoiceBoost& record)
{
    int error = 0;
    std::optional<std::vector<uint8_t>> bytes = platform::ReadWholeFile(path, &error);
    if (!bytes)
        return (error == ENOSPC || error == EDQUOT) ? "Error attempting to open VoiceBoost data file -- disk full!"
                                                   : "Error attempting to open VoiceBoost data file!";
    CVoiceBoost scratch;
    scratch.CopyFrom(record);
    // Only archive exceptions, such as the one for a file that ends too early, become a message;
    // others pass to the caller. Either way `record` is untouched, because only the scratch copy
    // was being filled.
    try {
        CMemoryFile memory(std::string(bytes->begin(), bytes->end()));
        CArchive ar(&memory, CArchive::load);
        scratch.Serialize(ar);
    } catch (const CArchiveException&) {
        return "Failed to read VoiceBoost data file!";
    }
    record.CopyFrom(scratch);
    return "";
}

} // namespace voiceboost
