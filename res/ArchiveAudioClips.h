// The short sound cues the exports insert: where an edited copy skips part of
// a recording ("RecordingExcerpt") and where a recording was stopped
// ("RecordingPaused"), mono and stereo, as 22050 Hz 16-bit WAV files in the
// program folder's "ArchiveAudio" folder. Made by our own code.
#pragma once

#include <string>

namespace res {

// The folder the cues live in: <program folder>/ArchiveAudio.
std::string ArchiveAudioFolder();

// Writes every cue that `folder` (default: ArchiveAudioFolder()) lacks;
// existing files are left alone. True when all of them are there afterwards.
bool EnsureArchiveAudioClips(const std::string& folder = std::string());

} // namespace res
