// Mp3ExportJob: one MP3 encoding run of the export dialogs without any window:
// a recording (or one file of a multi-device recording) encoded through the
// MP3 encoder into a file written beside the target and renamed over it when
// done. It may run on a thread of its own; progress, status and the result are
// read from any thread, a cancel is asked from any thread. Also the byte copy
// of a recording that already holds MP3 audio.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/records/CVoiceBoost.h"
#include "fileops/export/ExportThread.h"

struct AudioObject;
namespace exportjobs {
class Mp3FileEncoder;
}

// The channel radios of the export dialogs.
enum Mp3ChannelChoice {
    MP3_MONO = 1,
    MP3_STEREO = 2,
    MP3_LEFT = 3,
    MP3_RIGHT = 4,
    MP3_ALL = 5,
};

class Mp3ExportJob : public ExportThread {
public:
    static constexpr int kProgressRange = 1024;
    static constexpr int kMinEncoderRate = 22050;

    Mp3ExportJob() = default;
    ~Mp3ExportJob() override;

    // ---- Settings, before the run
    std::string inputPath;
    std::string outputPath;
    int channelChoice = MP3_MONO;
    // Entry of the encoder's output-format list (CBR); -1 the last one.
    int formatIndex = -1;
    int vbrQuality = 0; // 0 constant bit rate; 20..100
    int allowIntensity = 0;
    int allowDownmix = 0;
    int applyVoiceBoost = 0;
    VoiceBoostValues voiceBoost {}; // the export settings, taken once by the caller
    int recordingType = 0;
    // Files of the current recording: never an output.
    std::vector<std::string> protectedFiles;

    // The encoder's channel count for a choice.
    static int EncoderChannels(int choice) { return choice == MP3_STEREO || choice == MP3_ALL ? 2 : 1; }
    // The bit-rate list's lines for a rate and choice ("%i kbps - %i Hz %s") and the
    // preselected line; false when the encoder refuses rate and channels.
    static bool BitRateLines(int rate, int choice, std::vector<std::string>* lines, int* preselect);

    // Test hook: every produced MP3 byte is written through this; its failure
    // (an errno) fails the run.
    static int (*WriteBytes)(int fd, uint64_t offset, const void* data, size_t size);

    // Copies an MP3-family recording less any embedded notes block; the source
    // is only read. 0 or errno.
    static int CopyMp3Audio(const std::string& from, const std::string& to);

    // The status line for playing and encoding seconds.
    static std::string FormatStatus(double playingSeconds, double encodingSeconds);

protected:
    int Work() override;

private:
    // The encoder opened with the run's settings and output format; false
    // (after the failure box) when it cannot be.
    bool OpenEncoder(exportjobs::Mp3FileEncoder& encoder, int workRate, int encChannels);
    // Every block of the input encoded into the output; false when the run
    // ends early (a failure, told, or a cancel).
    bool EncodeInput(AudioObject* in, exportjobs::Mp3FileEncoder& encoder, int workRate, int encChannels);
};
