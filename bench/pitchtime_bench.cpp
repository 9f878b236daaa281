// The pitch and time scaler against sox's "tempo" effect on the same ten
// minutes of speech-like 44.1 kHz 16-bit stereo, each side a whole process
// from WAV file to WAV file, at the program's fast and slow speeds (time
// factors 0.55 and 1.95). Ours works as playback and export do: the file is
// read in 500 ms buffers, each split into its channels, one scaler per
// channel, the two merged into a memory block and the block written to the
// output file. The two sides are run paired, in alternating order, for
// several rounds; the table gives the minimum and median wall-clock time of
// each, sox's time over ours, ours in times real time (target 200 at 1.95),
// the least CPU time of each, and each output's length counted from the
// samples read back.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchTools.h"
#include "sndxio.h"
#include "speechFile.h"

namespace {

constexpr int64_t kFrames = bench::kSpeechFrames;
constexpr int64_t kBufferFrames = 22050;
constexpr double kSeconds = kFrames / bench::kSpeechRate;

using bench::TempFolder;

AudioObjectFormat Format(int bytes, int channels)
{
    return bench::SpeechFormat(bytes, channels);
}

// Ours, file to file; false on any failure.
bool ScaleFile(const std::string& in, const std::string& out, double time)
{
    AudioObject* src = AudioObjectOpenFile(in.c_str());
    const AudioObjectFormat f2 = Format(2, 2), stereo4 = Format(4, 2), mono4 = Format(4, 1),
                            mono2 = Format(2, 1);
    AudioObject* dst = AudioObjectCreateFile(&f2, out.c_str(), QL_FORMAT_WAV);
    bool ok = AudioObjectGetError(src) == QL_SUCCESS && AudioObjectGetError(dst) == QL_SUCCESS;
    AudioObjectPitchTimeState* states[2] = { nullptr, nullptr };
    std::vector<int32_t> buffer(2 * kBufferFrames), merged;
    while (ok) {
        int64_t got = 0;
        AudioObjectRead(src, buffer.data(), static_cast<int64_t>(buffer.size()), &got);
        if (got < 2)
            break;
        AudioObject* block = AudioObjectNewMemRead(&stereo4, buffer.data(), got / 2);
        AudioObject* halves[2] = { AudioObjectNewMemWrite(&mono4, nullptr, got / 2),
            AudioObjectNewMemWrite(&mono4, nullptr, got / 2) };
        ok = AudioObjectSplitStereo(block, halves[0], halves[1]) == QL_SUCCESS;
        AudioObject* scaled[2] = { nullptr, nullptr };
        for (int c = 0; c < 2; ++c) {
            AudioObject* reader = nullptr;
            AudioObjectMemReopen(halves[c], &reader);
            scaled[c] = AudioObjectNewMemWrite(&mono2, nullptr, static_cast<int64_t>(got * time));
            ok = ok && AudioObjectPitchTimeBuf(reader, scaled[c], 1.0, time, 1024, 1, &states[c]) == QL_SUCCESS;
            AudioObjectFree(reader);
        }
        AudioObject* left = nullptr;
        AudioObject* right = nullptr;
        AudioObjectMemReopen(scaled[0], &left);
        AudioObjectMemReopen(scaled[1], &right);
        AudioObject* both = AudioObjectNewMemWrite(&f2, nullptr, AudioObjectGetFrames(scaled[0]));
        ok = ok && AudioObjectMergeStereo(left, right, both) == QL_SUCCESS;
        AudioObject* bothReader = nullptr;
        AudioObjectMemReopen(both, &bothReader);
        merged.resize(static_cast<size_t>(AudioObjectGetSamples(both)));
        int64_t read = 0;
        AudioObjectRead(bothReader, merged.data(), static_cast<int64_t>(merged.size()), &read);
        ok = ok && AudioObjectWrite(dst, merged.data(), read, nullptr) == QL_SUCCESS;
        for (AudioObject* s : { block, halves[0], halves[1], scaled[0], scaled[1], left, right, both, bothReader })
            AudioObjectFree(s);
    }
    for (auto*& st : states) {
        if (st) {
            AudioObjectPitchTimeBufDestroy(st);
            AudioObjectDealloc(st, __FILE__);
        }
    }
    AudioObjectFree(src);
    ok = AudioObjectFinish(dst) == QL_SUCCESS && ok;
    AudioObjectFree(dst);
    return ok;
}

// The realised time factor of the scaler at a requested one.
double Realised(double time)
{
    AudioObjectPitchTimeState st {};
    if (AudioObjectPitchTimeBufInit(&st, bench::kSpeechRate, time, 1.0, 1024, 1) != 0)
        return 0.0;
    const double realised = double(st.hopOut) / st.hopIn;
    AudioObjectPitchTimeBufDestroy(&st);
    return realised;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string& in = bench::SpeechFile();
    const std::string ours = (TempFolder() / "ours.wav").string(), theirs = (TempFolder() / "sox.wav").string();
    bool allOk = true;
    std::printf("ten minutes of 44.1 kHz stereo speech, file to file, %d paired rounds in alternating order, load %.2f\n",
        rounds, bench::LoadAverage());
    std::printf("%-5s  %-17s  %-17s  %-15s  %-15s  %s\n", "time", "ours min/median s", "sox min/median s",
        "sox/ours min/med", "ours x realtime", "CPU s min ours / sox");
    struct Lengths {
        double time;
        bench::FileSamples ours, theirs;
    };
    std::vector<Lengths> lengths;
    for (double time : { 0.55, 1.95 }) {
        bool ok = true;
        const bench::PairedTimes t = bench::RunPaired(
            rounds, [&] { return ScaleFile(in, ours, time); },
            // sox's tempo factor is the speed: the inverse of our time factor.
            [&] { return bench::RunTool({ "sox", in, theirs, "tempo", std::to_string(1.0 / time) }) == 0; }, &ok);
        allOk = allOk && ok;
        const double om = bench::Min(t.ours), od = bench::Median(t.ours);
        const double sm = bench::Min(t.theirs), sd = bench::Median(t.theirs);
        std::printf("%-5.2f  %7.3f / %7.3f  %7.3f / %7.3f  %6.2f / %6.2f  %6.1f / %6.1f  %6.3f / %6.3f%s\n", time,
            om, od, sm, sd, sm / om, sd / od, kSeconds / om, kSeconds / od, bench::Min(t.oursCpu),
            bench::Min(t.theirsCpu), ok ? "" : "  (a run failed)");
        lengths.push_back({ time, bench::ReadBack(ours), bench::ReadBack(theirs) });
    }
    std::printf("\nlengths counted from the samples read back (input %" PRId64 " frames)\n", kFrames);
    for (const Lengths& l : lengths) {
        const double realised = Realised(l.time);
        // Ours keeps the scaler's realised factor, less at most one output hop
        // of the last frame still unfinished.
        const int64_t expected = static_cast<int64_t>(kFrames * realised);
        const bool oursOk = l.ours.frames > 0 && l.ours.frames <= expected && expected - l.ours.frames <= 512
            && l.ours.headerFrames == l.ours.frames;
        const bool soxOk = l.theirs.frames > 0 && std::abs(l.theirs.frames - kFrames * l.time) <= 0.01 * 44100;
        allOk = allOk && oursOk && soxOk;
        std::printf("%.2f  ours %" PRId64 " frames (%.3f s, ratio %.6f; realised factor %.6f; header %" PRId64
                    ") %s; samples hash %016" PRIx64 "\n",
            l.time, l.ours.frames, l.ours.frames / 44100.0, double(l.ours.frames) / kFrames, realised,
            l.ours.headerFrames, oursOk ? "ok" : "WRONG", l.ours.hash);
        std::printf("      sox  %" PRId64 " frames (%.3f s, ratio %.6f) %s\n", l.theirs.frames,
            l.theirs.frames / 44100.0, double(l.theirs.frames) / kFrames, soxOk ? "ok" : "WRONG");
    }
    std::filesystem::remove_all(TempFolder());
    return allOk ? 0 : 1;
}
