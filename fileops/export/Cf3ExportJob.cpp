// The conference-file export run: the notes' spans copied frame-exact into a
// mono MP3-family file, the notes re-timed by the frames each span gave, the
// notes block appended, and the finished file renamed over the target.
#include "fileops/export/Cf3ExportJob.h"

#include <algorithm>
#include <cstdio>

#include "fileops/export/ExportCommon.h"
#include "platform/files/SafeFiles.h"
#include "sndxio.h"

using namespace exportjobs;

namespace {

// Copies a recording note by note into a temporary file and puts that file in the target's place
// as the last step, so a run that fails or is cancelled earlier leaves an existing target alone.
// Work first checks the paths and the notes, then opens both streams, then copies one span per
// note while collecting the lengths written. Those lengths re-time the notes, which are appended
// once the audio stream is closed.
constexpr const char* kCreateFailed = "Failed to create output file for export operation!";

} // namespace

// The thread runs this class's Work on this class's members, so it has to be stopped and joined
// before they are destroyed; a base destructor would be too late.
Cf3ExportJob::~Cf3ExportJob()
{
    m_cancel = true;
    Join();
}

int Cf3ExportJob::Work()
{
    SetStatus("Creating output file " + targetPath);
    std::vector<std::string> guarded = protectedFiles;
    // The source is read during the whole run, so it is guarded like the protected files.
    guarded.push_back(sourcePath);
    if (targetPath.empty() || IsProtectedFile(targetPath, guarded)) {
        Fail(kSameNameText, "Tamberlyn Warning");
        SetStatus("File creation failed.");
        return 0;
    }
    m_exportNotes.CopyFrom(sourceNotes);
    m_exportNotes.m_soundQualities.m_qualityType = kConferenceType;
    const int count = m_exportNotes.GetCount();
    if (count == 0) {
        SetStatus("No Notes to export.");
        return 0;
    }
    sndxio::Stream in { AudioObjectOpenFile(sourcePath.c_str()) };
    if (!in.get() || AudioObjectGetError(in.get()) != QL_SUCCESS) {
        return FailRun("Failed to open " + sourcePath);
    }
    const float rate = AudioObjectGetRate(in.get());
    const int64_t totalFrames = AudioObjectGetFrames(in.get());

    TempOutput temp;
    int error = 0;
    sndxio::Stream out;
    if (temp.Create(targetPath, &error)) {
        sndxio::Format format { AudioObjectFormatNew() };
        if (format.get()) {
            AudioObjectFormatSet(format.get(), rate, 4, QL_STYLE_UNSPECIFIED, 1);
            out.reset(AudioObjectCreateFile(format.get(), temp.Path().c_str(), QL_FORMAT_MP3));
        }
    }
    if (!out.get() || AudioObjectGetError(out.get()) != QL_SUCCESS) {
        return FailRun(kCreateFailed);
    }
    AudioObjectSetBitrate(out.get(), OutputBitRate(in.get()));

    ExportBoost boost;
    if (applyVoiceBoost)
        boost.Start(voiceBoost, recordingType);
    // Each note's span runs to the next note; the last one to the end of the
    // audio. The notes are re-timed by the frames written, so the file lasts
    // what they claim.
    int64_t outFrames = 0;
    // One entry per note, in the same order, as RetimeNotes gets the two side by side.
    std::vector<uint32_t> durations(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        if (m_cancel)
            break;
        m_progress = 0;
        m_exportNotes.SetCurrent(i);
        const int64_t s = m_exportNotes.Notes()[static_cast<size_t>(i)].timeMs;
        const int64_t first = MsToFrame(s, rate);
        // With notes at 0, 4000 and 10000 ms, 8000 Hz and 100000 frames, the spans are 0-32000,
        // 32000-80000 and 80000-100000. A next note placed beyond the audio is held to
        // totalFrames. Audio before the first note belongs to no span and is not copied.
        const int64_t end = i + 1 < count
            ? std::min(MsToFrame(m_exportNotes.Notes()[static_cast<size_t>(i) + 1].timeMs, rate), totalFrames)
            : totalFrames;
        char status[512];
        std::snprintf(status, sizeof status, "Exporting Note: %s (%d - %d secs.)",
            m_exportNotes.GetTitle().c_str(), static_cast<int>(s / 1000),
            static_cast<int>(std::max(end, first) * 1000 / static_cast<int64_t>(rate) / 1000));
        SetStatus(status);
        int64_t written = 0;
        const int code = CopyFrames(in.get(), out.get(), first, end, applyVoiceBoost ? &boost : nullptr, m_cancel,
            &m_progress, &written);
        if (code != QL_SUCCESS) {
            return FailRun(LibraryErrorText(code));
        }
        durations[static_cast<size_t>(i)] = SpanMs(&outFrames, written, rate);
    }
    if (!EndOfPieces())
        return 0;
    // The stream has to be finished before the notes block is appended, or the encoder's last
    // output could land after it.
    if (const int finish = FinishAndFree(out))
        return FailRun(LibraryErrorText(finish));
    RetimeNotes(m_exportNotes, durations);
    SetStatus("Writing last note and bookmarks...");
    // The mark is set only while the notes are stored and cleared again before the result is
    // checked, so it is 0 after a failure too.
    m_exportNotes.m_exportCopy = exportCopy;
    int code = AppendNotesBlock(temp.Path(), m_exportNotes);
    m_exportNotes.m_exportCopy = 0;
    // Commit is skipped when the notes could not be appended, so the target never receives audio
    // without its notes.
    if (code == 0)
        code = temp.Commit();
    if (code != 0) {
        return FailRun(platform::FileErrorMessage(code, targetPath));
    }
    return 1;
}
