// Cf3ExportJob: the conference-file export without any window. The spans of
// a recording's notes (each note to the next, the last to the end of the
// audio) are copied as one mono MP3-family file with the re-timed notes
// embedded at its end; the file is made beside the target and renamed over
// it only when everything was written.
#pragma once

#include <string>
#include <vector>

#include "engine/records/CVoiceBoost.h"
#include "fileops/export/ExportThread.h"
#include "notes/bookmarks/Bookmarks.h"

class Cf3ExportJob : public ExportThread {
public:
    static constexpr int kConferenceType = 8;

    Cf3ExportJob() = default;
    ~Cf3ExportJob() override;

    // ---- Settings, before the run
    std::string sourcePath;
    std::string targetPath;
    CBookmarks sourceNotes; // a copy of the recording's notes
    int applyVoiceBoost = 0;
    VoiceBoostValues voiceBoost {};
    int recordingType = 0;
    // The export-copy mark the embedded notes carry (the recording editions).
    uint32_t exportCopy = 0;
    std::vector<std::string> protectedFiles;

    // The notes written into the output (after a finished run).
    CBookmarks& ExportNotes() { return m_exportNotes; }

protected:
    // 1 done, 0 cancelled or failed.
    int Work() override;

private:
    CBookmarks m_exportNotes;
};
