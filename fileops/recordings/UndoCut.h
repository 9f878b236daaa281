// Cutting every file of a recording back to its first frames, all or none:
// each file is copied short beside itself, flushed, and only when every copy
// is made are they renamed over the originals; a failed rename puts back the
// originals already replaced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CAudioObjectRecord;

enum class UndoCutResult { Done, CopyFailed, RenameFailed };

// `copier` copies the audio frames (its CopyAudioFile).
UndoCutResult CutRecordingFiles(const std::vector<std::string>& files, int64_t frames, CAudioObjectRecord& copier);

// Test hook: the cut fails at this step (1 the copy of the first file, 2 the
// copy of the second, ...; 100 + n the rename of file n); 0 for none.
void SimulateUndoCutFault(int step);
