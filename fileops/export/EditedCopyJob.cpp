// The edited copy: section lines, the start and stop lines, the plan of
// pieces and the run that copies them, inserts the clips converted to the
// output's rate and channels, and writes the re-timed notes.
#include "fileops/export/EditedCopyJob.h"

#include <algorithm>
#include <cstdio>

#include "fileops/export/ExportCommon.h"
#include "platform/files/SafeFiles.h"
#include "sndxio.h"

using namespace exportjobs;

namespace {

// Builds a new recording from chosen sections of an old one. The static helpers prepare the list:
// they format its lines, add the start and stop entries, and turn the chosen note numbers into an
// ordered plan of pieces. Work walks that plan, copying a section or inserting a spoken-in clip
// for each piece, and adds one note and one duration per piece, so the two lists stay in step for
// the re-timing at the end. Notes go inside the audio file for the conference type and into a
// second file beside it for the others.
constexpr const char* kCreateFailed = "Failed to create output file for export operation!";
constexpr uint32_t kSectionMinMs = 5;

// Matches the text anywhere in a line, because list lines carry a prefix and other details around
// the title.
bool Contains(const std::vector<EditedLine>& lines, const char* text)
{
    return std::any_of(lines.begin(), lines.end(),
        [&](const EditedLine& l) { return l.text.find(text) != std::string::npos; });
}

} // namespace

// Work uses this class's members from the thread, so the thread is stopped and joined before they
// go.
EditedCopyJob::~EditedCopyJob()
{
    m_cancel = true;
    Join();
}

std::string EditedCopyJob::CutUtf8(const std::string& text, size_t length)
{
    if (text.size() <= length)
        return text;
    // The text is longer than length here, so text[cut] is a valid byte. For the bytes 61 C3 A9
    // and length 2, text[2] is a continuation byte, cut drops to 1 and only the first letter
    // stays; cutting at 2 would leave half a character.
    size_t cut = length;
    // Back up over continuation bytes to the start of the character cut in two.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

// Moves the source's current note to i and leaves it there. A note without a stored duration
// counts as 0 ms and gets the short-section prefix, unless it is marked as cut, which is tested
// first.
std::string EditedCopyJob::FormatSectionLine(CBookmarks& source, int i)
{
    source.SetCurrent(i);
    const bool cut = source.GetCutAudio() != 0;
    const uint32_t duration = static_cast<size_t>(i) < source.Durations().size()
        ? source.Durations()[static_cast<size_t>(i)]
        : 0;
    const char* prefix = cut ? "-- " : duration > kSectionMinMs ? "   " : " - ";
    return CutUtf8(prefix + source.FormatListLine(i, 4096), kLineLength);
}

void EditedCopyJob::EnsureStartStopNotes(std::vector<EditedLine>& lines, int originalCount)
{
    // A list at least as long as the original is left as it is; only a shortened one is completed.
    if (static_cast<int>(lines.size()) >= originalCount)
        return;
    if (!Contains(lines, "Start Recording"))
        lines.insert(lines.begin(), EditedLine { "Start Recording", 0 });
    // The stop line refers to the last original note: with 6 notes that is index 5.
    if (!Contains(lines, "Stop Recording"))
        lines.push_back(EditedLine { "Stop Recording", std::max(0, originalCount - 1) });
}

std::vector<EditedPiece> EditedCopyJob::Plan(const CBookmarks& source, const std::vector<int>& notes, bool noClips)
{
    std::vector<EditedPiece> plan;
    const auto& all = source.Notes();
    const auto& durations = source.Durations();
    // Starting at -1 makes note 0 the expected first one, so a list that begins there gets no
    // excerpt piece in front.
    int prev = -1;
    for (size_t k = 0; k < notes.size(); ++k) {
        const int v = notes[k];
        // A skipped number leaves prev alone, so the next valid note is still compared with the
        // last one used.
        if (v < 0 || static_cast<size_t>(v) >= all.size())
            continue;
        const uint32_t s = all[static_cast<size_t>(v)].timeMs;
        const uint32_t d = static_cast<size_t>(v) < durations.size() ? durations[static_cast<size_t>(v)] : 0;
        if (noClips) {
            plan.push_back({ EditedPiece::Section, v, s, s + d });
        } else {
            // A jump in the numbering marks left-out audio. Notes 0, 1, 3 give sections 0 and 1,
            // an excerpt piece carrying note 2, then section 3. Going back to note 0, as in 2, 0,
            // has no earlier note to carry, so note 0 itself is used.
            if (v != prev + 1)
                plan.push_back({ EditedPiece::Excerpt, v == 0 ? 0 : v - 1, 0, 0 });
            const bool stop = all[static_cast<size_t>(v)].title.rfind("Stop Recording", 0) == 0;
            // A stop note with more notes after it becomes a pause clip instead of its own audio;
            // as the last in the list it is copied as a normal section.
            if (stop && k + 1 < notes.size())
                plan.push_back({ EditedPiece::Paused, v, 0, 0 });
            else
                plan.push_back({ EditedPiece::Section, v, s, s + d });
        }
        prev = v;
    }
    return plan;
}

// The dot counts only after the last slash: "/a.b/talk.wav" gives the base "/a.b/talk", while
// "/a.b/talk" has no extension to remove and is kept whole.
std::string EditedCopyJob::NotesPath() const
{
    const size_t slash = outputPath.find_last_of('/');
    const size_t dot = outputPath.find_last_of('.');
    const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
        ? outputPath.substr(0, dot)
        : outputPath;
    return base + notesExtension;
}

int EditedCopyJob::Work()
{
    SetStatus("Creating output file " + outputPath);
    std::vector<std::string> guarded = protectedFiles;
    guarded.push_back(sourcePath);
    const bool sideNotes = fileType != EDITED_CF3;
    // With a separate notes file two files get written, so both paths have to pass the check.
    if (outputPath.empty() || IsProtectedFile(outputPath, guarded)
        || (sideNotes && IsProtectedFile(NotesPath(), guarded))) {
        Fail(kSameNameText, "Tamberlyn Warning");
        SetStatus("File creation failed.");
        return 0;
    }
    m_exportNotes.CopyFrom(sourceNotes);
    // The entries are added again piece by piece below, since the plan can reorder, repeat or
    // leave out notes.
    m_exportNotes.ClearEntries();
    m_exportNotes.m_soundQualities.m_qualityType
        = fileType == EDITED_CF3 ? 8 : fileType == EDITED_MP3 ? 14 : viewRecordingType == 1 ? 1 : 7;

    sndxio::Stream in { AudioObjectOpenFile(sourcePath.c_str()) };
    if (!in.get() || AudioObjectGetError(in.get()) != QL_SUCCESS) {
        return FailRun("Failed to open " + sourcePath);
    }
    const float rate = AudioObjectGetRate(in.get());
    const int channels = AudioObjectGetChannels(in.get());
    const int64_t totalFrames = AudioObjectGetFrames(in.get());
    const AudioObjectFormatCode code = fileType == EDITED_WAV ? QL_FORMAT_WAV : QL_FORMAT_MP3;
    TempOutput temp;
    int error = 0;
    sndxio::Stream out;
    if (temp.Create(outputPath, &error))
        out.reset(AudioObjectCreateFile(AudioObjectGetFormat(in.get()), temp.Path().c_str(), code));
    if (!out.get() || AudioObjectGetError(out.get()) != QL_SUCCESS) {
        return FailRun(kCreateFailed);
    }
    if (code == QL_FORMAT_MP3) {
        AudioObjectSetBitrate(out.get(), OutputBitRate(in.get()));
    }
    if (lineNotes.empty()) {
        SetStatus("No Notes to export.");
        return 0;
    }

    // A mono source uses the plain clip names; any other channel count uses those with "Stereo".
    const std::string one = channels == 1 ? "" : "Stereo";
    const std::string excerptClip = clipFolder + "/RecordingExcerpt" + one + ".wav";
    const std::string pausedClip = clipFolder + "/RecordingPaused" + one + ".wav";
    // Durations are measured in output frames and need the output's rate, while the section limits
    // below are positions in the source and use the source's rate.
    const float outRate = AudioObjectGetRate(out.get());
    std::vector<uint32_t> durations;
    int64_t outFrames = 0;
    for (const EditedPiece& piece : Plan(sourceNotes, lineNotes, noClips)) {
        m_progress = 0;
        // Leaving before the note is appended avoids an entry without a duration.
        if (m_cancel)
            break;
        int64_t written = 0;
        int result = QL_SUCCESS;
        m_exportNotes.AppendEntryFrom(sourceNotes, piece.note);
        // The title read and the excerpt and pause marks below work on the current note, so the
        // new entry is selected first.
        m_exportNotes.SetCurrent(m_exportNotes.GetCount() - 1);
        if (piece.kind == EditedPiece::Section) {
            char status[512];
            std::snprintf(status, sizeof status, "Exporting Note: %s (%d - %d secs.)",
                m_exportNotes.GetTitle().c_str(), static_cast<int>(piece.startMs / 1000),
                static_cast<int>(piece.endMs / 1000));
            SetStatus(status);
            // The end is held to the source's length, as a stored duration may reach past it.
            result = CopyFrames(in.get(), out.get(), MsToFrame(piece.startMs, rate),
                std::min(MsToFrame(piece.endMs, rate), totalFrames), nullptr, m_cancel, &m_progress, &written);
        } else {
            if (piece.kind == EditedPiece::Excerpt)
                m_exportNotes.MarkExcerpted();
            else
                m_exportNotes.MarkPaused();
            result = InsertClip(out.get(), piece.kind == EditedPiece::Excerpt ? excerptClip : pausedClip, m_cancel,
                &written);
        }
        if (result != QL_SUCCESS) {
            return FailRun(LibraryErrorText(result));
        }
        durations.push_back(SpanMs(&outFrames, written, outRate));
    }
    if (!EndOfPieces())
        return 0;
    // The output has to be complete and closed before notes are appended to it or it is renamed.
    if (const int finish = FinishAndFree(out))
        return FailRun(LibraryErrorText(finish));
    // The notes are timed once all are in, in the order they were appended.
    RetimeNotes(m_exportNotes, durations);
    m_exportNotes.m_exportCopy = exportCopy;
    int failed = 0;
    std::string failedPath = outputPath;
    if (fileType == EDITED_CF3) {
        failed = AppendNotesBlock(temp.Path(), m_exportNotes);
        if (failed == 0)
            failed = temp.Commit();
    } else {
        // The bytes are made while the export mark is still set, and before Commit changes
        // anything at the target.
        const std::string bytes = StoreNotesTwice(m_exportNotes);
        failed = temp.Commit();
        if (failed == 0) {
            // From here on an error concerns the notes file, so the message has to name that path.
            failedPath = NotesPath();
            // Only a notes file that is being replaced loses its read-only mark.
            if (platform::FileExists(failedPath) && platform::IsReadOnly(failedPath))
                platform::SetReadOnlyMark(failedPath, false);
            // Empty bytes are treated as a failed write, so no empty notes file is created. A
            // failure that brings no error number still gets a nonzero value below, because 0
            // would read as success.
            const platform::FileResult notes = bytes.empty()
                ? platform::FileResult { platform::FileResult::Write, 5 }
                : platform::WriteFileReplacing(failedPath, bytes);
            failed = notes.ok() ? 0 : notes.error ? notes.error : 5;
        }
    }
    m_exportNotes.m_exportCopy = 0;
    if (failed != 0) {
        return FailRun(platform::FileErrorMessage(failed, failedPath));
    }
    SetStatus("Export suceeded.");
    return 1;
}
