// What the recorder needs from the layers above it: posting a box without
// waiting for it (from a worker thread), and running a conversion job with
// its progress window.
#pragma once

#include <string>

// Implemented by the main view. Called from the recording worker, so it must
// only post: the box is shown later by the UI thread.
class IRecorderHost {
public:
    virtual ~IRecorderHost() = default;
    virtual void PostBox(const std::string& title, const std::string& text, unsigned flags) = 0;
};

// One conversion job, its inputs in the order the progress window takes them.
struct ConversionJob {
    enum Operation { Append = 0, Wav = 4 };
    int operation = Append;
    std::string input;
    std::string output;
    int applyVoiceBoost = 0;
    int codecIndex = 0;
    int micPlacement = 0;
    float outputRate = 0.0f;
    int outputBytes = 0;
    int outputChannels = 0;
    int channelCopy = 0;
    int agcLink = 0;
    int monoMix = 0;
};

// Implemented by the progress window: runs the job modally and returns IDOK
// when it finished, IDCANCEL when it was cancelled or failed.
class IConversionRunner {
public:
    virtual ~IConversionRunner() = default;
    virtual int RunConversion(const ConversionJob& job) = 0;
};
