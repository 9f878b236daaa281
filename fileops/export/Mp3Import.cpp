// The notes side of an MP3 import.
#include "fileops/export/Mp3Import.h"

#include "base/helpers/PathHelpers.h"
#include "fileops/export/ExportCommon.h"
#include "notes/bookmarks/Bookmarks.h"
#include "platform/files/SafeFiles.h"

// A file that does not open returns the default plan, with opened false and notesPath empty, so
// check opened before using the rest. The length comes from the frame count: 441000 frames at
// 44100 Hz give a stopMs of 10000.
Mp3ImportPlan PlanMp3Import(const std::string& path, const std::string& notesExtension)
{
    Mp3ImportPlan plan;
    sndxio::Stream in { AudioObjectOpenFile(path.c_str()) };
    if (!in.get() || AudioObjectGetError(in.get()) != QL_SUCCESS)
        return plan;
    plan.opened = true;
    plan.stopMs = exportjobs::FramesToMs(AudioObjectGetFrames(in.get()), AudioObjectGetRate(in.get()));
    plan.notesPath = path;
    ReplaceFileExtension(plan.notesPath, notesExtension);
    plan.keepNotes = platform::FileExists(plan.notesPath);
    return plan;
}

void AddImportNotes(CBookmarks& notes, uint32_t stopMs)
{
    notes.AddStartRecordingNote(0);
    notes.AddStopRecordingNote(stopMs);
}
