// ".vbd" VoiceBoost settings files: exactly one stored VoiceBoost record.
// Saving writes a new file beside the old one and renames it over, so a failed
// save keeps the old file; loading reads into a scratch record that is taken
// only when the whole record was read.
#pragma once

#include "engine/records/CVoiceBoost.h"

#include <string>

namespace voiceboost {

// "" on success, else the message the user is shown.
std::string SaveVoiceBoostFile(const std::string& path, const CVoiceBoost& record);
// Reads the file over a copy of `record` (fields an older format lacks keep
// the record's values) and takes it into `record` when whole; "" on success.
std::string LoadVoiceBoostFile(const std::string& path, CVoiceBoost& record);

} // namespace voiceboost
