// CAudioObjectRecord: opening, creating and closing its file, the file-name
// dialogs, copies, moves, renames, the trash, appending and converting.
#include <cstring>
#include <vector>

#include "engine/recorder/CAudioObjectRecord.h"
#include "sndxio/fileend.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WaitCursor.h"

namespace {

// Manages the one sound file the object holds, by its name in m_fileName and its stream in m_file.
// Opening sets both and fits the start and end marks to the file's length. Moving, renaming,
// trashing and appending close the stream first, work on the name, and all but trashing then open
// a file again. For output, OpenRawFile first settles the name and probes whether the file exists;
// OpenOutputFile then updates or creates it according to that probe. Appending and WAV conversion
// are handed to the conversion runner as a job.
constexpr char kSoundFilter[]
    = "AU Files (*.au)|*.au|Wave Files (*.wav)|*.wav|AIFF Files (*.aiff)|*.aiff|All Sound Files (*.wav, *.au, "
      "*.aiff)|*.wav;*.au;*.aiff||";
constexpr char kSaveFilter[]
    = "AU Files (*.au)|*.au|Wave Files (*.wav)|*.wav|AIFF Files (*.aiff)|*.aiff|All Files (*.*)|*.*||";
constexpr unsigned kFileErrorFlags = MB_OK | MB_ICONERROR | MB_TASKMODAL;

// The object's sound-file dialogs: filter index and default extension by
// the dialog file type (1 AU, 2 WAV, 3 AIFF, 4 MP3), starting in the
// recording folder.
platform::FileDialogRequest SoundFileRequest(
    platform::FileDialogRequest::Kind kind, const char* filter, int type, const std::string& folder)
{
    platform::FileDialogRequest request;
    request.kind = kind;
    request.filter = filter;
    request.filterIndex = type;
    // Types 2 and 4 both fall through to wav; AppendFile, which passes 4, clears the extension
    // afterwards.
    request.defaultExtension = type == 1 ? "au" : type == 3 ? "aiff" : "wav";
    request.startFolder = folder;
    request.overwritePrompt = true;
    return request;
}

// Puts the path in place of the first "%s" by plain text replacement, so percent signs inside the
// path itself are left as they are. A text without "%s" comes back unchanged.
std::string WithPath(const char* text, const std::string& path)
{
    std::string out = text;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, path);
    return out;
}

// Frees a stream that came back with an error; true when it is usable.
bool Usable(AudioObject*& stream)
{
    if (stream && AudioObjectGetError(stream) == QL_SUCCESS)
        return true;
    // The stream is passed by reference, so the caller's own pointer is null after the free and
    // can't be used by mistake.
    AudioObjectFree(stream);
    stream = nullptr;
    return false;
}

// The read-only marks of a file and its new name, cleared for a move or a
// rename and put back when it fails.
struct ReadOnlyMarks {
    ReadOnlyMarks(const std::string& from, const std::string& to)
        : from(from)
        , to(to)
        , fromMarked(platform::FileExists(from) && platform::IsReadOnly(from))
        , toMarked(platform::FileExists(to) && platform::IsReadOnly(to))
    {
        // The marks are cleared on construction, so an object of this type must exist before the
        // move is tried. Only a file that exists and was marked is touched.
        if (fromMarked)
            platform::SetReadOnlyMark(from, false);
        if (toMarked)
            platform::SetReadOnlyMark(to, false);
    }
    // Puts back just the marks the constructor cleared. It is not called by the destructor: after
    // a successful move the marks stay off unless the caller sets one, as MoveFileTo does.
    void Restore() const
    {
        if (fromMarked)
            platform::SetReadOnlyMark(from, true);
        if (toMarked)
            platform::SetReadOnlyMark(to, true);
    }
    std::string from, to;
    bool fromMarked, toMarked;
};

} // namespace

// The caller owns the returned stream and must free it. A null return means the box was already
// shown, so the caller needs no message of its own.
AudioObject* OpenAudioObject(const std::string& path)
{
    AudioObject* stream = AudioObjectOpenFile(path.c_str());
    if (!stream) {
        platform::MessageBox(nullptr, WithPath("Failed to create AudioObject for %s.  Out of Memory?", path),
            "Tamberlyn error", MB_OK);
        return nullptr;
    }
    // A stream can come back non-null and still carry an error, so it is freed here before null is
    // returned.
    if (const int error = AudioObjectGetError(stream)) {
        platform::MessageBox(nullptr, WithPath(error == QL_FILE_IO_ERROR ? "Failed to open %s" : "Error opening %s.", path),
            "Tamberlyn error", MB_OK);
        AudioObjectFree(stream);
        return nullptr;
    }
    return stream;
}

// Returns 0 when the file is open and 1 otherwise. m_fileName takes the new path before the open
// is tried, so it names the requested file even after a failure, while m_file is then null.
int CAudioObjectRecord::OpenFile(const std::string& path)
{
    if (path.empty())
        return 1;
    m_fileName = path;
    // With m_keepPositions set the marks go to zero here, and the fitting at the end then puts
    // both at the file's end. Without it the old marks are kept as far as they fit.
    if (m_keepPositions)
        m_startMark = m_endMark = m_currentFrame = 0;
    AudioObjectFree(m_file);
    m_file = AudioObjectOpenFile(m_fileName.c_str());
    // The first check that matches picks the text. A negative sample count is refused although the
    // stream itself opened without an error.
    const char* failure = nullptr;
    // The library reports a missing file as a stream with an error.
    if (!m_file || !platform::FileExists(m_fileName))
        failure = "File not found: %s.\nPlease verify correct file name given.";
    else if (AudioObjectGetError(m_file) != QL_SUCCESS)
        failure = "File not opened: %s.\nPlease verify correct file name given.";
    else if (AudioObjectGetSamples(m_file) < 0)
        failure = "This file (%s) is too large for Tamberlyn to open.";
    if (failure) {
        // A stream that failed to open is never kept: m_file means an open file.
        AudioObjectFree(m_file);
        m_file = nullptr;
        Box(WithPath(failure, m_fileName), "File Error", kFileErrorFlags);
        return 1;
    }
    m_fileType = AudioObjectGetFormatCode(m_file);
    // The file's bitrate is asked for straight into the m_mp3Bitrate setting, which BeginAppend
    // later hands to SetMp3Bitrate.
    AudioObjectGetBitrate(m_file, &m_mp3Bitrate);
    const int64_t frames = AudioObjectGetFrames(m_file);
    // An end mark of zero counts as unset. For a file of 1000 frames, marks of 200 and 5000 become
    // 200 and 1000; with m_keepPositions set they become 1000 and 1000.
    if (m_endMark == 0 || m_endMark > frames)
        m_endMark = frames;
    if (m_startMark == 0 && m_keepPositions)
        m_startMark = frames;
    else if (m_startMark > frames)
        m_startMark = frames;
    return 0;
}

// The dialog appears only when m_keepPositions is set; otherwise the file already named in
// m_fileName is opened again without asking. RenameFile relies on that second path.
int CAudioObjectRecord::OpenFileWithDialog()
{
    if (!m_fileName.empty())
        CloseFile();
    if (m_keepPositions) {
        const platform::FileDialogResult chosen = platform::RunFileDialog(
            SoundFileRequest(platform::FileDialogRequest::Open, kSoundFilter, m_dialogFileType, m_recordingDir),
            m_ownerWindow);
        if (!chosen.ok) {
            // A cancel also returns 0, so a caller must ask WasDialogCancelled to tell it from an
            // opened file. The file closed above stays closed.
            m_dialogCancelled = 1;
            return 0;
        }
        m_dialogCancelled = 0;
        return OpenFile(chosen.path);
    }
    m_dialogCancelled = 0;
    return OpenFile(m_fileName);
}

// Only the stream goes: m_fileName and the marks stay, so that the callers can still rename, trash
// or reopen the closed file by name.
void CAudioObjectRecord::CloseFile()
{
    AudioObjectFree(m_file);
    m_file = nullptr;
}

// Returns 0 when the open stream is a reading one and its name equals m_fileName, so it can be
// played as it is. In every other case it returns 1, with a box only if some stream is open.
int CAudioObjectRecord::TestForReplay()
{
    if (m_file && AudioObjectGetKind(m_file) == QL_KIND_FILE_READ) {
        const char* name = AudioObjectGetFileName(m_file);
        if (name && m_fileName == name)
            return 0;
    }
    if (m_file)
        Box("TestForReplay: internal error", "Tamberlyn error", MB_OK | MB_TASKMODAL);
    return 1;
}

// On a choice this sets the new name, zeroes the marks and closes the old file, but creates
// nothing yet. On a cancel it returns 1 and leaves the name, the marks and the open file as they
// were.
int CAudioObjectRecord::ChooseOutputFile()
{
    const platform::FileDialogResult chosen = platform::RunFileDialog(
        SoundFileRequest(platform::FileDialogRequest::Save, kSaveFilter, m_dialogFileType, m_recordingDir),
        m_ownerWindow);
    if (!chosen.ok) {
        m_dialogCancelled = 1;
        return 1;
    }
    m_dialogCancelled = 0;
    m_askForName = 0;
    m_fileName = chosen.path;
    m_endMark = m_startMark = m_currentFrame = 0;
    CloseFile();
    return 0;
}

// Settles the output name and probes for the file. The dialog is shown when no name is set or when
// alwaysAsk is 1. The result decides what OpenOutputFile does next: a handle means update the
// existing file, null means create one.
FILE* CAudioObjectRecord::OpenRawFile(int alwaysAsk)
{
    m_askForName = 1;
    m_dialogCancelled = 0;
    while (m_askForName) {
        if (!m_fileName.empty() && alwaysAsk != 1)
            break;
        if (ChooseOutputFile() != 0)
            return nullptr; // WasDialogCancelled tells a cancel from a missing file
        // The forced question is asked once; ChooseOutputFile has cleared m_askForName, which ends
        // the loop.
        alwaysAsk = 0;
    }
    if (m_rawFile)
        std::fclose(m_rawFile);
    // Read mode never creates the file, so a null result leaves m_rawFile null for a name that
    // doesn't exist yet.
    m_rawFile = std::fopen(m_fileName.c_str(), "rb");
    return m_rawFile;
}

int CAudioObjectRecord::OpenOutputFile()
{
    // Common exit of the failures: closes the stream, frees the creation format and returns 1. A
    // null text means no box is shown.
    auto fail = [this](const char* text, const char* title) {
        if (text)
            Box(text, title, MB_OK | MB_ICONERROR | MB_TASKMODAL);
        CloseFile();
        AudioObjectFormatFree(m_createFormat);
        m_createFormat = nullptr;
        return 1;
    };
    // The handle left by OpenRawFile shows that the file exists. It is closed before the library
    // opens the same file, and cleared so that the next call doesn't take this path again.
    if (m_rawFile) {
        std::fclose(m_rawFile);
        m_rawFile = nullptr;
        CloseFile();
        // The update needs write access, and MoveFileTo leaves its files marked read-only.
        platform::SetReadOnlyMark(m_fileName, false);
        m_file = AudioObjectOpenUpdate(m_fileName.c_str());
        if (!m_file || AudioObjectGetError(m_file) != QL_SUCCESS)
            return fail(nullptr, nullptr);
        if (AudioObjectSeekFrame(m_file, 0) != QL_SUCCESS)
            return fail("Cannot set AO to specified start frame!", "Tamberlyn error");
        return 0;
    }
    m_createFormat = AudioObjectFormatNew();
    if (!m_createFormat
        || AudioObjectFormatSet(m_createFormat, m_outputRate, m_outputBytes, QL_STYLE_UNSPECIFIED, m_outputChannels)
            != QL_SUCCESS)
        return fail("Cannot create output file!", "Tamberlyn  error");
    CloseFile();
    m_file = AudioObjectCreateFile(m_createFormat, m_fileName.c_str(), static_cast<AudioObjectFormatCode>(m_fileType));
    if (!m_file)
        return fail(nullptr, nullptr);
    if (AudioObjectGetError(m_file) != QL_SUCCESS)
        return fail("Cannot create output file!", "Tamberlyn error");
    // The format is needed only until the file is created; clearing the member keeps it from being
    // freed twice.
    AudioObjectFormatFree(m_createFormat);
    m_createFormat = nullptr;
    return 0;
}

int CAudioObjectRecord::FinishOutputHeader()
{
    if (!m_file)
        return QL_SUCCESS;
    // What is buffered reaches the file before the header names its length;
    // the next write goes behind the data, not where the header ended.
    const int flushed = AudioObjectFlush(m_file);
    const int finished = AudioObjectFinish(m_file);
    if (AudioObjectSeekFileEnd(m_file) != QL_SUCCESS)
        return 1;
    // The seek is made even if the flush or the finish failed, and its own failure is reported
    // first, as 1. Otherwise a flush error goes before one from the finish.
    return flushed != QL_SUCCESS ? flushed : finished;
}

int CAudioObjectRecord::BeginAppend()
{
    if (m_fileName.empty())
        return 1;
    if (const int code = OpenOutputFile())
        return code;
    AudioObjectSeekFrame(m_file, 0);
    // With two output channels an MP3 file gets 2 * 32768 = 65536 zero samples; any other format
    // gets 128, whatever the channel count.
    const int64_t samples
        = AudioObjectGetFormatCode(m_file) == QL_FORMAT_MP3 ? int64_t(m_outputChannels) * 32768 : 128;
    const std::vector<int32_t> zeros(static_cast<size_t>(samples), 0);
    SetMp3Bitrate(m_mp3Bitrate);
    if (const int code = AudioObjectWrite(m_file, zeros.data(), samples, nullptr))
        return code;
    m_endMark = 1;
    return FinishOutputHeader();
}

int CAudioObjectRecord::CopyAudioFile(const std::string& src, const std::string& dst, int64_t startFrame, int64_t frames)
{
    // Two spellings of one file count as the same: creating the copy would
    // empty the source.
    if (src == dst || platform::SameFile(src, dst)) {
        Box("Can't backup up to the same filename.", "Tamberlyn Error", MB_OK | MB_TASKMODAL);
        return 1;
    }
    // From here on a failure returns 1 without a box, unlike the same-file case above.
    AudioObject* opened = AudioObjectOpenFile(src.c_str());
    if (!Usable(opened))
        return 1;
    sndxio::Stream in { opened };
    // The copy is created with the source's own format and format code, not with the object's
    // output settings.
    AudioObject* created = AudioObjectCreateFile(AudioObjectGetFormat(in.get()), dst.c_str(), AudioObjectGetFormatCode(in.get()));
    if (!Usable(created))
        return 1;
    sndxio::Stream out { created };
    const int code = AudioObjectCopyRange(in.get(), out.get(), startFrame, frames);
    return code;
}

bool CAudioObjectRecord::FileExists(const std::string& path)
{
    return platform::FileExists(path);
}

// Moves the closed file; on failure the marks come back and the old file is
// opened again.
int CAudioObjectRecord::RenameOnDisk(const std::string& from, const std::string& to)
{
    // Built before the move, since its constructor clears the marks that could block it.
    const ReadOnlyMarks marks(from, to);
    if (!platform::MoveFileNoReplace(from, to).ok()) {
        marks.Restore();
        // OpenFile also sets m_fileName back to the old name. The result is 1 even when this
        // reopening works, because the move did not happen.
        OpenFile(from);
        return 1;
    }
    return 0;
}

int CAudioObjectRecord::MoveFileTo(const std::string& newPath)
{
    const std::string old = m_fileName;
    CloseFile();
    if (RenameOnDisk(old, newPath))
        return 1;
    // The mark is set only on a file that was really moved; OpenOutputFile takes it off again
    // before an update.
    platform::SetReadOnlyMark(newPath, true);
    OpenFile(newPath);
    return 0;
}

// Returns 0 when renamed, 12 when the dialog was cancelled and 1 when the move failed. The path
// argument only seeds the dialog; the file that is moved is the one in m_fileName.
int CAudioObjectRecord::RenameFile(const std::string& path)
{
    const char* label = "Wave Files (*.wav)";
    const char* extension = "wav";
    // The format comes from the open stream, so this must run before CloseFile.
    switch (GetOpenFormatCode()) {
    case QL_FORMAT_AIFF:
        label = "Aiff Files (*.aiff)", extension = "aiff";
        break;
    case QL_FORMAT_AU:
        label = "AU Files (*.au)", extension = "au";
        break;
    case QL_FORMAT_MP3:
        // MP3 data may carry one of three extensions, so the current path decides which is
        // offered. The search is case-sensitive and matches anywhere in the path.
        if (path.find(".cf3") != std::string::npos)
            label = "CF3 Files (*.cf3)", extension = "cf3";
        else if (path.find(".af3") != std::string::npos)
            label = "AF3 Files (*.af3)", extension = "af3";
        else
            label = "MP3 Files (*.mp3)", extension = "mp3";
        break;
    default:
        break;
    }
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Save;
    request.title = "Rename File To...";
    request.filter = std::string(label) + "|*." + extension + "||";
    request.defaultExtension = extension;
    request.startFolder = path;
    // "/a/b.wav" gives "b.wav". Without a slash the search returns npos, which wraps to 0 when 1
    // is added, so the whole path is used.
    request.fileName = path.substr(path.find_last_of('/') + 1);
    request.overwritePrompt = true;
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, m_ownerWindow);
    if (!chosen.ok) {
        m_dialogCancelled = 1;
        return 12;
    }
    // A cancel has returned by now with the file still open; only a confirmed rename closes it.
    CloseFile();
    if (RenameOnDisk(m_fileName, chosen.path))
        return 1;
    m_fileName = chosen.path;
    // Makes OpenFileWithDialog reopen the new name without a dialog and lets OpenFile keep the
    // marks.
    m_keepPositions = 0;
    OpenFileWithDialog();
    m_appending = 0;
    return 0;
}

int CAudioObjectRecord::DeleteToRecycleBin()
{
    CloseFile();
    CWaitCursor wait;
    const platform::FileResult result = platform::MoveToTrash(m_fileName);
    // A failure that carries no error code becomes 1, so that 0 is returned only for success.
    return result.ok() ? 0 : (result.error ? result.error : 1);
}

int CAudioObjectRecord::AppendFile()
{
    // Entry 4 of kSoundFilter is the one that lists all sound files.
    platform::FileDialogRequest request
        = SoundFileRequest(platform::FileDialogRequest::Open, kSoundFilter, 4, m_recordingDir);
    request.defaultExtension.clear();
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, m_ownerWindow);
    if (!chosen.ok) {
        m_dialogCancelled = 1;
        return 0;
    }
    m_dialogCancelled = 0;
    // The mark of the last take stays when nothing is appended.
    const int64_t previousStartMark = m_startMark;
    // The start mark goes to the old end, and the end mark follows once the append is done, so the
    // two enclose the added sound: a file grown from 1000 to 1500 frames gets marks 1000 and 1500.
    if (m_file)
        m_startMark = AudioObjectGetFrames(m_file);
    if (!platform::FileExists(chosen.path)) {
        Box(WithPath("File not opened: %s.\nPlease verify correct file name given.", chosen.path), "File Error",
            kFileErrorFlags);
        return 1;
    }
    // The plain comparison catches the same name, SameFile another spelling of it; a file can't be
    // appended to itself.
    if (chosen.path == m_fileName || platform::SameFile(chosen.path, m_fileName)) {
        Box(WithPath("File not opened: %s.\nPlease select different file.", chosen.path), "File Error",
            kFileErrorFlags);
        return kAppendRefused;
    }
    // The job writes to m_fileName, so the object's own stream is let go first and opened again
    // below, whether or not the append finished.
    CloseFile();
    ConversionJob job;
    job.operation = ConversionJob::Append;
    job.input = chosen.path;
    job.output = m_fileName;
    // The progress window puts the file back as it was when the append does
    // not finish: the caller is told that nothing was appended.
    const bool appended = m_runner && m_runner->RunConversion(job) == IDOK;
    if (!appended) {
        Box("Append was stopped before completing.", "Tamberlyn Warning", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
        m_startMark = previousStartMark;
    }
    m_file = AudioObjectOpenFile(m_fileName.c_str());
    const char* failure = !m_file ? "File not created: %s.\nPlease verify correct file name given."
        : AudioObjectGetError(m_file) != QL_SUCCESS ? "File not opened: %s.\nPlease verify correct file name given."
                                                    : nullptr;
    if (failure) {
        CloseFile();
        Box(WithPath(failure, m_fileName), "File Error", kFileErrorFlags);
        return 1;
    }
    // The file is open again at this point, so a refused append leaves the object usable, with its
    // old start mark.
    if (!appended)
        return kAppendRefused;
    m_endMark = AudioObjectGetFrames(m_file);
    return 0;
}

// The job reads the file by name; m_file is only checked to be open and isn't closed for the run.
// The output rate, sample bytes and channels come from the object's settings, not from the file.
int CAudioObjectRecord::ConvertToWav(const std::string& outPath, int codecIndex, int applyVoiceBoost, int micPlacement)
{
    if (!m_file) {
        Box("No file to convert!", "Tamberlyn error", MB_OK | MB_TASKMODAL);
        return 1;
    }
    ConversionJob job;
    job.operation = ConversionJob::Wav;
    job.input = m_fileName;
    job.output = outPath;
    job.applyVoiceBoost = applyVoiceBoost;
    job.codecIndex = codecIndex;
    job.micPlacement = micPlacement;
    job.outputRate = m_outputRate;
    job.outputBytes = m_outputBytes;
    job.outputChannels = m_outputChannels;
    job.channelCopy = m_channelMode;
    job.agcLink = m_agcLinkChannels;
    job.monoMix = m_monoMix;
    // A missing runner is reported in the same way as a cancelled or failed run.
    if (!m_runner || m_runner->RunConversion(job) != IDOK) {
        Box("WAV conversion was stopped before completing.", "Tamberlyn Warning",
            MB_OK | MB_ICONWARNING | MB_TASKMODAL);
        return 1;
    }
    return 0;
}
