// The section writers of the CD image and archive exporter: WAV tracks with
// one resampler state per track, MP3 sections from a source kept open between
// sections, the archive copy and its pause sounds, the notes file, folder
// copies and the time-left estimate. Every file is made beside its target and
// renamed over it when complete.
#include "fileops/export/SectionWriters.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "fileops/export/Mp3FileEncoder.h"
#include "notes/bookmarks/Bookmarks.h"
#include "platform/files/SafeFiles.h"

using namespace exportjobs;

// Members are destroyed in reverse order of declaration, which would take m_archiveTemp before the
// two archive streams declared ahead of it. The explicit resets turn that order round.
CExportSectionWriters::~CExportSectionWriters()
{
    // The streams go before the temporary archive file is removed.
    m_mp3Source.reset();
    m_archiveOut.reset();
    m_archiveIn.reset();
}

// `folder` and `name` are joined without a separator, so `folder` has to end in one. The extension
// is added here, whereas EncodeSectionToMp3 expects it in `name`.
int CExportSectionWriters::ConvertSectionToWav(
    const std::string& folder, const std::string& name, uint32_t startMs, uint32_t endMs)
{
    sndxio::Stream in { AudioObjectOpenFile(sourcePath.c_str()) };
    if (!in.get() || AudioObjectGetError(in.get()) != QL_SUCCESS) {
        Failure("Failed to open " + sourcePath);
        return 0;
    }
    const float rate = AudioObjectGetRate(in.get());
    const int channels = AudioObjectGetChannels(in.get());
    const int bytesPerSample = AudioObjectGetBytesPerSample(in.get());
    const int64_t totalFrames = AudioObjectGetFrames(in.get());
    const int64_t first = MsToFrame(startMs, rate);
    // An end past the recording is cut to its length, so the size test below counts only frames
    // that exist. At 16-bit stereo, 4 bytes a frame, 127 frames make 508 bytes and are left out,
    // while 128 make 512 and become a track. A section left out still returns 1, although no file
    // is made.
    const int64_t last = endMs == kToEnd ? totalFrames : std::min(MsToFrame(endMs, rate), totalFrames);
    // Sections too short to be a track (fewer than 512 bytes) are left out.
    if (last <= first || (last - first) * bytesPerSample * channels <= 511)
        return 1;
    if (AudioObjectSeekFrame(in.get(), first) != QL_SUCCESS) {
        Failure("Failed to read input samples!");
        return 0;
    }
    // The format is a copy so that the CD settings can be put into it without touching the
    // source's own. With any other formatLine the track keeps the source's format.
    sndxio::Format format { AudioObjectFormatCopy(AudioObjectGetFormat(in.get())) };
    if (!format.get())
        return 0;
    if (formatLine == 0)
        AudioObjectFormatSet(format.get(), 44100.0f, 2, QL_STYLE_SIGNED, 2);
    const std::string target = folder + name + ".wav";
    TempOutput temp;
    int error = 0;
    // Declared after temp, so an early return closes the stream before the temporary file's own
    // cleanup runs.
    sndxio::Stream out;
    if (temp.Create(target, &error))
        out.reset(AudioObjectCreateFile(format.get(), temp.Path().c_str(), QL_FORMAT_WAV));
    if (!out.get() || AudioObjectGetError(out.get()) != QL_SUCCESS) {
        Failure("Failed to create output file for WAV conversion!");
        return 0;
    }
    // Read back from the created file, so that ConvertBlock aims at the rate and channels the file
    // really has.
    const float outRate = AudioObjectGetRate(out.get());
    const int outChannels = AudioObjectGetChannels(out.get());
    ExportBoost boost;
    if (applyVoiceBoost)
        boost.Start(voiceBoost, recordingType);
    upperProgress = 1;
    // One resampler for the whole track: its state carries over from block to block, and a fresh
    // one per block would break the signal at each joint.
    sndxio::Resampler resampler;
    // The block size is set in samples, so the frames per block depend on the channels: 32768
    // samples are 16384 stereo frames. At least one frame is kept so that the loop can move on.
    const int64_t blockFrames = std::max<int64_t>(1, kWavBlockSamples / channels);
    std::vector<int32_t> block(static_cast<size_t>(blockFrames * channels));
    int64_t frame = first;
    // Progress is worked out from the section's start each time and added to this base. Adding up
    // block by block would lose the fraction of a millisecond at every block.
    const int64_t msBase = msDone.load();
    while (frame < last && !cancel.load()) {
        const int64_t want = std::min(blockFrames, last - frame);
        int64_t got = 0;
        const int read = AudioObjectRead(in.get(), block.data(), want * channels, &got);
        if (read != QL_SUCCESS && read != QL_END_OF_FILE) {
            Failure("Failed to read input samples!");
            return 0;
        }
        // The library counts samples over all channels. The count is held within the buffer and
        // then brought down to whole frames.
        got = std::clamp<int64_t>(got, 0, want * channels) / channels;
        // A read that gives nothing counts as the end too, otherwise the loop would never finish
        // on a source shorter than its frame count. The flag also tells the boost and the
        // resampler that this is their last block.
        const bool ended = read == QL_END_OF_FILE || got == 0 || frame + got >= last;
        frame += got;
        std::vector<int32_t> samples(block.begin(), block.begin() + got * channels);
        if (applyVoiceBoost && boost.Process(samples, rate, channels, ended) != QL_SUCCESS) {
            Failure("Error in VoiceBoost Processing!");
            return 0;
        }
        std::vector<int32_t> converted;
        int code = ConvertBlock(samples, rate, channels, outRate, outChannels, resampler.slot(), ended, &converted);
        // The converter may give no output for a block; then there is nothing to write and the
        // loop goes on.
        if (code == QL_SUCCESS && !converted.empty())
            code = AudioObjectWrite(out.get(), converted.data(), static_cast<int64_t>(converted.size()), nullptr);
        if (code != QL_SUCCESS) {
            Failure(LibraryErrorText(code));
            return 0;
        }
        msDone = msBase + FramesToMs(frame - first, rate);
        upperProgress = static_cast<int>((frame - first) * 100 / (last - first));
        if (ended)
            break;
    }
    upperProgress = 0;
    // Tested after the loop as well, so a cancel during the last block still returns -1 and the
    // temporary file is not put in place of the target.
    if (cancel.load())
        return -1;
    // The stream is finished and freed before Commit, so that the file renamed over the target is
    // complete. If finishing fails, Commit is not called at all.
    const int finish = FinishAndFree(out);
    if (finish != QL_SUCCESS || temp.Commit() != 0) {
        Failure(LibraryErrorText(finish != QL_SUCCESS ? finish : QL_FILE_IO_ERROR));
        return 0;
    }
    return 1;
}

int CExportSectionWriters::EncodeSectionToMp3(
    const std::string& folder, const std::string& name, uint32_t startMs, uint32_t endMs)
{
    // A call with end 0 is how the caller ends a run of sections. Without it the source stays open
    // until this object goes.
    if (endMs == 0) {
        m_mp3Source.reset();
        return 1;
    }
    if (!m_mp3Source) {
        m_mp3Source.reset(AudioObjectOpenFile(sourcePath.c_str()));
        if (!m_mp3Source || AudioObjectGetError(m_mp3Source.get()) != QL_SUCCESS) {
            m_mp3Source.reset();
            Failure("Failed to open " + sourcePath);
            return 0;
        }
        // No frame number is -1, so the first section after opening seeks, even one that starts at
        // frame 0.
        m_mp3Frame = -1;
    }
    AudioObject* in = m_mp3Source.get();
    const float rate = AudioObjectGetRate(in);
    const int channels = AudioObjectGetChannels(in);
    const int64_t totalFrames = AudioObjectGetFrames(in);
    const int64_t first = MsToFrame(startMs, rate);
    const int64_t last = endMs == kToEnd ? totalFrames : std::min(MsToFrame(endMs, rate), totalFrames);
    // Sections follow each other; a seek is needed only where one does not.
    if (m_mp3Frame != first) {
        if (AudioObjectSeekFrame(in, first) != QL_SUCCESS) {
            Failure("Failed to read input samples!");
            return 0;
        }
        m_mp3Frame = first;
    }
    // Type 7 takes the left channel, type 6 keeps both, others average.
    const bool leftOnly = recordingType == 7 && channels >= 2;
    // Type 6 needs a source of two or more channels to be encoded in stereo; a mono source of that
    // type is encoded as mono.
    const int encChannels = recordingType == 6 && channels >= 2 ? 2 : 1;
    // Rates below 22050 Hz are raised to it and higher ones are kept: 8000 becomes 22050, 44100
    // stays as it is.
    const int workRate = std::max(static_cast<int>(rate), 22050);

    Mp3FileEncoder encoder;
    // The last 0 asks for a constant bit rate, so no header frame is reserved in CreateOutput or
    // written in Finish.
    if (encoder.Open(workRate, encChannels, 0, 0, 0) != Mp3FileEncoder::Opened) {
        Failure("mp3EncSetConfiguration failed!");
        return 0;
    }
    // The wanted bit rate, else the nearest the encoder offers.
    const int wanted = encChannels == 2 ? 64000 : 48000;
    const Mp3EncOutputFormatList* formats = encoder.OutputFormats();
    int best = -1;
    // At most 16 entries are looked at, and only a strictly smaller distance replaces the choice.
    // With 48000 wanted and 40000 listed before 56000, both are 8000 away and 40000 is taken.
    for (int i = 0; formats && i < std::min(formats->count, 16); ++i)
        if (best < 0 || std::abs(formats->entries[i].bitRate - wanted) < std::abs(formats->entries[best].bitRate - wanted))
            best = i;
    if (best < 0 || !encoder.SetOutputFormat(formats->entries[best])) {
        Failure("mp3EncSetOutputFormat failed!");
        return 0;
    }
    const std::string target = folder + name;
    TempOutput temp;
    int error = 0;
    // Create has to come first: CreateOutput opens the temporary path without creating it.
    if (!temp.Create(target, &error) || encoder.CreateOutput(temp.Path(), WriteFramesAt) != 0) {
        Failure("Trouble creating MP3 file!");
        return 0;
    }

    ExportBoost boost;
    if (applyVoiceBoost)
        boost.Start(voiceBoost, recordingType);
    sndxio::Resampler resampler;
    upperProgress = 0;
    std::vector<int32_t> block(static_cast<size_t>(1024 * channels));
    int64_t frame = first;
    const int64_t msBase = msDone.load();
    // An empty section skips reading and goes to the encoder once with no samples and `last` set,
    // which just drains it.
    bool ended = last <= first;
    while (!cancel.load()) {
        std::vector<int16_t> pcm;
        if (!ended) {
            const int64_t want = std::min<int64_t>(1024, last - frame);
            int64_t got = 0;
            const int read = AudioObjectRead(in, block.data(), want * channels, &got);
            if (read != QL_SUCCESS && read != QL_END_OF_FILE) {
                Failure("Failed to read input samples!");
                return 0;
            }
            got = std::clamp<int64_t>(got, 0, want * channels) / channels;
            frame += got;
            // Kept in step with each read so that a following section that begins at this frame
            // can read on without a seek.
            m_mp3Frame = frame;
            ended = read == QL_END_OF_FILE || got == 0 || frame >= last;
            std::vector<int32_t> samples(block.begin(), block.begin() + got * channels);
            if (applyVoiceBoost && boost.Process(samples, rate, channels, ended) != QL_SUCCESS) {
                Failure("Error in VoiceBoost Processing!");
                return 0;
            }
            // The encoder's channels at 32 bits, then the rate.
            std::vector<int32_t> chosen
                = PickChannels(samples, channels, encChannels, leftOnly ? MonoPick::Left : MonoPick::Average);
            // Only rates that were raised need converting. For all others workRate is the source's
            // own rate and the samples pass unchanged.
            if (static_cast<int>(rate) < workRate) {
                std::vector<int32_t> converted;
                const int code = ConvertBlock(chosen, rate, encChannels, static_cast<float>(workRate), encChannels,
                    resampler.slot(), ended, &converted);
                if (code != QL_SUCCESS) {
                    Failure(LibraryErrorText(code));
                    return 0;
                }
                chosen = std::move(converted);
            }
            pcm.reserve(chosen.size());
            for (int32_t v : chosen)
                pcm.push_back(Top16(v));
            msDone = msBase + FramesToMs(frame - first, rate);
            upperProgress = last > first ? static_cast<int>((frame - first) * 100 / (last - first)) : 0;
        }
        // Hand the block to the encoder; after the last one drain it.
        const Mp3FileEncoder::Result encoded = encoder.Encode(pcm, ended, cancel);
        if (encoded == Mp3FileEncoder::EncodeFailed) {
            Failure("mp3EncEncodeFrame failed!");
            return 0;
        }
        if (encoded == Mp3FileEncoder::WriteFailed) {
            Failure(platform::FileErrorMessage(encoder.writeError, target));
            return 0;
        }
        if (ended || encoded == Mp3FileEncoder::Cancelled)
            break;
    }
    upperProgress = 0;
    // Nothing is committed after a cancel, so a file already at the target stays as it was.
    if (cancel.load())
        return -1;
    // Closes the file before it is renamed. With a constant bit rate there is no header to write,
    // so the result can only be Done.
    encoder.Finish();
    if (const int code = temp.Commit()) {
        Failure(platform::FileErrorMessage(code, target));
        return 0;
    }
    return 1;
}

// Whatever an earlier archive left open or half written is dropped first. The source itself is
// refused as target, since the finished copy would be renamed over it.
int CExportSectionWriters::OpenArchiveStreams(const std::string& source, const std::string& target)
{
    m_archiveOut.reset();
    m_archiveIn.reset();
    m_archiveTemp.Discard();
    if (IsProtectedFile(target, { source })) {
        Failure(kSameNameText);
        return 0;
    }
    m_archiveIn.reset(AudioObjectOpenFile(source.c_str()));
    if (!m_archiveIn || AudioObjectGetError(m_archiveIn.get()) != QL_SUCCESS) {
        Failure("Failed to open " + source);
        return 0;
    }
    int error = 0;
    if (m_archiveTemp.Create(target, &error))
        m_archiveOut.reset(
            AudioObjectCreateFile(AudioObjectGetFormat(m_archiveIn.get()), m_archiveTemp.Path().c_str(), QL_FORMAT_MP3));
    if (!m_archiveOut || AudioObjectGetError(m_archiveOut.get()) != QL_SUCCESS) {
        m_archiveOut.reset();
        Failure("Failed to create output file for export operation!");
        return 0;
    }
    // The bit rate is taken from the source and has to be set before the first span is written.
    AudioObjectSetBitrate(m_archiveOut.get(), OutputBitRate(m_archiveIn.get()));
    m_archiveTarget = target;
    m_boostStarted = false;
    return 1;
}

// Spans are appended in the order of the calls, whatever their place in the source. The archive
// streams must be open, otherwise QL_CALLER_ERROR is returned and failureText is left alone.
int CExportSectionWriters::CopySpanToArchive(uint32_t startMs, uint32_t endMs)
{
    if (!m_archiveIn || !m_archiveOut)
        return QL_CALLER_ERROR;
    // The boost is started once per archive, not per span, so its state runs on across the joints.
    // OpenArchiveStreams clears the flag for the next archive.
    if (applyVoiceBoost && !m_boostStarted) {
        m_boost.Start(voiceBoost, recordingType);
        m_boostStarted = true;
    }
    const float rate = AudioObjectGetRate(m_archiveIn.get());
    const int64_t total = AudioObjectGetFrames(m_archiveIn.get());
    const int64_t first = MsToFrame(startMs, rate);
    const int64_t last = endMs == kToEnd ? total : std::min(MsToFrame(endMs, rate), total);
    int64_t written = 0;
    const int code = CopyFrames(m_archiveIn.get(), m_archiveOut.get(), first, last, applyVoiceBoost ? &m_boost : nullptr,
        cancel, &upperProgress, &written);
    // Counts the frames written, also when the copy stopped on an error or a cancel.
    msDone += FramesToMs(written, rate);
    if (code != QL_SUCCESS)
        Failure(LibraryErrorText(code));
    return code;
}

int CExportSectionWriters::AppendPauseSound(uint32_t* lengthMs)
{
    *lengthMs = 0;
    if (!m_archiveIn || !m_archiveOut)
        return QL_CALLER_ERROR;
    // The clip is picked by the source's channels: one takes the mono clip, any other number the
    // stereo one.
    const std::string clip = programFolder + "/ArchiveAudio/"
        + (AudioObjectGetChannels(m_archiveIn.get()) == 1 ? "RecordingPaused.wav" : "RecordingPausedStereo.wav");
    int64_t frames = 0;
    const int code = InsertClip(m_archiveOut.get(), clip, cancel, &frames);
    *lengthMs = FramesToMs(frames, AudioObjectGetRate(m_archiveOut.get()));
    if (code != QL_SUCCESS)
        Failure(LibraryErrorText(code));
    return code;
}

// The stream is finished and released before the rename, and the rename happens only if finishing
// worked and nobody cancelled. After a cancel the code can still be QL_SUCCESS with no new target,
// so the caller has to look at `cancel` too. With no archive open it returns QL_SUCCESS.
int CExportSectionWriters::FreeStreams()
{
    int code = QL_SUCCESS;
    if (m_archiveOut) {
        code = AudioObjectFinish(m_archiveOut.get());
        m_archiveOut.reset();
        if (code == QL_SUCCESS && !cancel.load() && m_archiveTemp.Commit() != 0)
            code = QL_FILE_IO_ERROR;
    }
    m_archiveTemp.Discard();
    m_archiveIn.reset();
    return code;
}

int CExportSectionWriters::CopyPausedMp3(const std::string& folder, const std::string& name)
{
    return platform::CopyFileReplacing(programFolder + "/ArchiveAudio/RecordingPaused.mp3", folder + name).ok() ? 1 : 0;
}

int CExportSectionWriters::CopyPausedWav(const std::string& folder, const std::string& name)
{
    return platform::CopyFileReplacing(programFolder + "/ArchiveAudio/RecordingPaused.wav", folder + name + ".wav").ok()
        ? 1
        : 0;
}

// Subfolders are skipped and links are followed, as stat looks at what they point to. A failed
// copy does not stop the others; it only turns the result to 0. `target` is put straight before
// each name and must end in a separator.
int CExportSectionWriters::CopyFolderFiles(const std::string& folder, const std::string& target)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int ok = 1;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        const std::string from = folder + "/" + name;
        if (::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (!platform::CopyFileReplacing(from, target + name).ok())
            ok = 0;
    }
    ::closedir(dir);
    return ok;
}

int CExportSectionWriters::WriteNotesFile(const std::string& path, CBookmarks& list)
{
    // An empty result counts as failure and leaves an existing notes file untouched.
    const std::string bytes = StoreNotesTwice(list);
    if (bytes.empty())
        return 0;
    // The mark is taken off first so that it cannot stand in the way of replacing the file.
    if (platform::FileExists(path) && platform::IsReadOnly(path))
        platform::SetReadOnlyMark(path, false);
    return platform::WriteFileReplacing(path, bytes).ok() ? 1 : 0;
}

void CExportSectionWriters::EstimateTimeLeft(int64_t doneMs, int64_t nowTicks)
{
    const int64_t elapsed = nowTicks - startTicks;
    elapsedTicks = elapsed;
    const int64_t total = static_cast<int64_t>(totalSeconds * 1000.0);
    if (doneMs >= total) {
        secondsLeft = 0;
        return;
    }
    // No estimate before a second has passed or before any audio is done.
    if (elapsed < 1000 || doneMs <= 0) {
        secondsLeft = -1;
        return;
    }
    // Speed is milliseconds of audio per second of clock. With 600 s in total, 120000 ms done
    // after 10000 ms gives 12000, and the remaining 480000 ms take 40 s. The checks above keep
    // both divisors above zero.
    const double speed = static_cast<double>(doneMs) / (static_cast<double>(elapsed) / 1000.0);
    secondsLeft = static_cast<int64_t>(static_cast<double>(total - doneMs) / speed);
}
