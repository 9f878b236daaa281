// The pitch and time scaler: a phase vocoder that makes a mono stream longer
// or shorter while every partial keeps its frequency.
// Included through sndxio.h; not to be included on its own.
#pragma once

#include "sndxio/stream.h"

struct AudioObjectHfft;

// Running mean, mean square and variance of a signal over a window of samples.
struct AudioObjectRunningStatistics {
    double mean, meanSquare, variance;
    double count; // samples counted, saturating just past the window
    double window;
    double overFull, overFullLess; // 1 / n and 1 / (n - 1) once n has reached the window
};

// Made by the first call of AudioObjectPitchTimeBuf and kept by the caller,
// who ends it with AudioObjectPitchTimeBufDestroy and frees the record with
// AudioObjectDealloc. Running times are sample times of frame centres.
struct AudioObjectPitchTimeState {
    double rate;
    double pitch; // after set-up the realised ratio N / synthesisSize
    double time; // after set-up the realised ratio hopOut / hopIn
    int32_t fftSize;
    int32_t windowType;
    int32_t analysisLength, synthesisLength; // odd
    int32_t hopIn, hopOut;
    int32_t synthesisSize, synthesisFftSize;
    int32_t synthesisHop; // hopOut / pitch, truncated
    double* analysisWindow; // analysisLength taps, centre in the middle
    double* synthesisWindow; // synthesisLength taps
    double* inputRing; // 4 * analysisLength
    double* outputRing; // 4 * synthesisLength
    double* previousPhases; // fftSize / 2 + 1
    double* accumulatedPhases; // synthesisFftSize / 2 + 1
    double* magnitudes; // fftSize / 2 + 1, of the current frame
    double* fftWork; // fftSize + 2
    double* synthesisWork; // synthesisFftSize + 2
    double* resampled; // synthesisSize, when it differs from synthesisFftSize
    AudioObjectHfft* analysisPlan;
    AudioObjectHfft* synthesisPlan;
    int64_t inputTime, outputTime;
    int64_t inputCount, outputCount;
    int64_t needed; // samples still to take for the current frame
    int64_t outputNext; // running output time of the next sample to hand out
    int64_t endPosition; // 1000000000: none
    AudioObjectRunningStatistics inputLevel, outputLevel;
    double outputGain;
    // The input's statistics as each of the last frames was made, so that the
    // output is compared with the input it was made from, not with the input
    // still inside the window ahead of it.
    static constexpr int kLevelHistory = 64;
    AudioObjectRunningStatistics inputLevelAt[kLevelHistory];
    int64_t frameCount; // frames made
    int32_t levelDelay; // frames between the newest input and the output handed out
    // Frames whose windows reach before the input's first sample, made again
    // from the input continued backwards once it has gone past them (0: none,
    // the hop being unchanged); their spectra and the work for it.
    int32_t onsetFrames;
    double* onsetWork;
};

// Reads the mono memory stream in to its end and writes the scaled samples to
// out (which must be mono). Returns 0 when the input is used up, or a code.
int AudioObjectPitchTimeBuf(AudioObject* in, AudioObject* out, double pitch, double time, int fftSize,
    int windowType, AudioObjectPitchTimeState** state);
int AudioObjectPitchTimeBufInit(
    AudioObjectPitchTimeState* state, double rate, double time, double pitch, int fftSize, int windowType);
void AudioObjectPitchTimeBufDestroy(AudioObjectPitchTimeState* state);
