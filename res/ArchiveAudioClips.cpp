// The export cues, synthesised: an excerpt cue of two falling tones and a
// paused cue of three soft low pulses, each with smooth edges.
#include "res/ArchiveAudioClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sys/stat.h>
#include <vector>

#include "platform/files/FileIdentity.h"
#include "platform/files/SafeFiles.h"

namespace res {

namespace {

// Builds two mono cues in memory from lists of sine tones, wraps each as a mono and a stereo WAV,
// and writes those that the target folder lacks. EnsureArchiveAudioClips drives it: Synthesise
// makes the samples, WavBytes adds the header and duplicates the channels, and the file is written
// last. This rate serves both the synthesis and the header, so pitch and duration stay right if it
// changes.
constexpr int kRate = 22050;

struct Tone {
    double startSeconds;
    double seconds;
    double hz;
    double level; // of full scale
};

// The cue's samples at kRate: each tone with a raised-cosine fade in and out.
std::vector<int16_t> Synthesise(double seconds, const std::vector<Tone>& tones)
{
    // Starts as silence, which remains as the gaps between tones; 0.6 seconds make 13230 samples.
    std::vector<int16_t> out(static_cast<size_t>(seconds * kRate), 0);
    for (const Tone& t : tones) {
        const size_t first = static_cast<size_t>(t.startSeconds * kRate);
        const size_t count = static_cast<size_t>(t.seconds * kRate);
        const double fade = 0.01 * kRate;
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            // Rises from 0 to 1 over the first 220.5 samples (10 ms), stays at 1, and falls again
            // at the end; the next line bends this ramp into a cosine curve, so the tone starts
            // and stops without a click.
            const double edge = std::min({ 1.0, i / fade, (count - i) / fade });
            const double gain = 0.5 - 0.5 * std::cos(M_PI * edge);
            const double v = t.level * 32767.0 * gain * std::sin(2.0 * M_PI * t.hz * i / kRate);
            // Adds to what is there, so overlapping tones mix; their levels must total no more
            // than 1 to fit 16 bits.
            out[first + i] = static_cast<int16_t>(out[first + i] + std::lround(v));
        }
    }
    return out;
}

// Low byte first, as RIFF requires, whatever the byte order of the machine.
void Put16(std::string& b, uint32_t v)
{
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A plain 16-bit PCM WAV file of the mono samples, repeated in every channel.
std::string WavBytes(const std::vector<int16_t>& mono, int channels)
{
    const uint32_t data = static_cast<uint32_t>(mono.size() * 2 * static_cast<size_t>(channels));
    std::string b = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and
    // 8 for the data chunk's header make 36.
    Put32(b, 36 + data);
    b += "WAVEfmt ";
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(channels));
    Put32(b, kRate);
    // Bytes per second: 44100 for mono, 88200 for stereo.
    Put32(b, static_cast<uint32_t>(kRate * 2 * channels));
    Put16(b, static_cast<uint32_t>(2 * channels));
    Put16(b, 16);
    b += "data";
    Put32(b, data);
    for (int16_t s : mono)
        for (int c = 0; c < channels; ++c)
            Put16(b, static_cast<uint16_t>(s));
    return b;
}

} // namespace

std::string ArchiveAudioFolder()
{
    return platform::ProgramFolder() + "/ArchiveAudio";
}

bool EnsureArchiveAudioClips(const std::string& folder)
{
    const std::string dir = folder.empty() ? ArchiveAudioFolder() : folder;
    ::mkdir(dir.c_str(), 0755);
    const std::vector<int16_t> excerpt
        = Synthesise(0.6, { { 0.02, 0.22, 880.0, 0.35 }, { 0.30, 0.26, 660.0, 0.35 } });
    const std::vector<int16_t> paused = Synthesise(
        0.9, { { 0.02, 0.2, 440.0, 0.25 }, { 0.32, 0.2, 440.0, 0.25 }, { 0.62, 0.2, 440.0, 0.25 } });
    // The samples are held by reference, so both vectors must outlive this array.
    struct Clip {
        const char* name;
        const std::vector<int16_t>& samples;
        int channels;
    } clips[] = {
        { "RecordingExcerpt.wav", excerpt, 1 },
        { "RecordingExcerptStereo.wav", excerpt, 2 },
        { "RecordingPaused.wav", paused, 1 },
        { "RecordingPausedStereo.wav", paused, 2 },
    };
    bool all = true;
    for (const Clip& c : clips) {
        const std::string path = dir + "/" + c.name;
        // Only existence is checked, so a changed cue does not reach a folder that already has the
        // old file.
        if (platform::FileExists(path))
            continue;
        // A failed write is remembered but does not stop the loop, so the remaining cues are still
        // tried.
        if (!platform::WriteFileReplacing(path, WavBytes(c.samples, c.channels)).ok())
            all = false;
    }
    return all;
}

} // namespace res
