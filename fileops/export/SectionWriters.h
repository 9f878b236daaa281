// SectionWriters: the worker half of the CD image and archive exporter, the
// routines that write one section of a recording: a WAV track, an MP3 file,
// a stretch of the single archive copy, the pause sound, the archive notes
// file, copies of shipped folders, and the time-left estimate. They hold no
// window; the exporter's dialog reads their counters and progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/records/CVoiceBoost.h"
#include "fileops/export/ExportCommon.h"
#include "sndxio.h"

class CBookmarks;

class CExportSectionWriters {
public:
    static constexpr uint32_t kToEnd = 0xFFFFFFFFu;
    static constexpr int64_t kWavBlockSamples = 32768;

    CExportSectionWriters() = default;
    ~CExportSectionWriters();
    CExportSectionWriters(const CExportSectionWriters&) = delete;
    CExportSectionWriters& operator=(const CExportSectionWriters&) = delete;

    // ---- The exporter's members these routines read
    std::string sourcePath;
    std::string programFolder; // holds "ArchiveAudio"
    int formatLine = 0; // 0: "Audio CD" (44100 Hz, 16-bit stereo tracks)
    int recordingType = 0;
    int applyVoiceBoost = 0;
    VoiceBoostValues voiceBoost {};
    std::string notesExtension = ".bkm";
    double totalSeconds = 0.0;
    int64_t startTicks = 0; // ms of the clock when the export started
    std::atomic<bool> cancel { false };
    std::atomic<int> upperProgress { 0 }; // 0..100
    std::atomic<int64_t> msDone { 0 };
    std::atomic<int64_t> elapsedTicks { 0 };
    std::atomic<int64_t> secondsLeft { 0 };
    // The message of the last failure, for the exporter to show ("Tamberlyn error").
    std::string failureText;

    // 1 done, -1 cancelled, 0 failed (the output is then not left behind).
    int ConvertSectionToWav(const std::string& folder, const std::string& name, uint32_t startMs, uint32_t endMs);
    // 1 done, -1 cancelled, 0 failed; end 0 only closes the MP3 source.
    int EncodeSectionToMp3(const std::string& folder, const std::string& name, uint32_t startMs, uint32_t endMs);

    // The single archive copy: 1 when both streams are ready.
    int OpenArchiveStreams(const std::string& source, const std::string& target);
    // 0 or the library code; a failure fails the export.
    int CopySpanToArchive(uint32_t startMs, uint32_t endMs);
    int AppendPauseSound(uint32_t* lengthMs);
    // Finishes the archive copy and renames it over its target; 0 or a library code.
    int FreeStreams();

    int CopyPausedMp3(const std::string& folder, const std::string& name);
    int CopyPausedWav(const std::string& folder, const std::string& name);
    // Copies every plain file of `folder` into `target`, overwriting.
    static int CopyFolderFiles(const std::string& folder, const std::string& target);
    // The list stored twice (notes and agenda places); 1 when written.
    static int WriteNotesFile(const std::string& path, CBookmarks& list);
    // Sets secondsLeft from the milliseconds of audio done and the clock (ms).
    void EstimateTimeLeft(int64_t doneMs, int64_t nowTicks);

private:
    void Failure(const std::string& text) { failureText = text; }

    sndxio::Stream m_archiveIn;
    sndxio::Stream m_archiveOut;
    exportjobs::TempOutput m_archiveTemp;
    std::string m_archiveTarget;
    sndxio::Stream m_mp3Source;
    int64_t m_mp3Frame = 0; // where the next MP3 section starts reading
    exportjobs::ExportBoost m_boost;
    bool m_boostStarted = false;
};
