// The converter through its stream entry points: the chunked form gives the
// same samples whatever the block sizes, and the same as the one-shot form;
// lengths, refusals, cancel and progress.
#include <gtest/gtest.h>

#include <cmath>

#include "audioTranslate/sndxioPrivate.h"
#include "sndxioTestStreams.h"

using namespace sndxiotest;

namespace {

// Converts `input` with the chunked form, handing it over in blocks of the
// given sample counts (cycled), the last block marked as the last.
std::vector<int32_t> Chunked(
    std::vector<int32_t> input, int channels, float inRate, float outRate, const std::vector<int64_t>& blocks)
{
    AudioObjectResampleState* state = nullptr;
    std::vector<int32_t> result;
    size_t pos = 0;
    for (size_t b = 0; pos < input.size(); ++b) {
        const size_t n = std::min<size_t>(blocks[b % blocks.size()], input.size() - pos);
        // A block of a stereo stream may end in the middle of a frame: the
        // stream holds the whole frames, and the odd sample opens the next block.
        std::vector<int32_t> block(input.begin() + pos, input.begin() + pos + n);
        block.resize(n + channels - 1);
        const AudioObjectFormat f = Format(inRate, 4, channels);
        AudioObject* in
            = AudioObjectNewMemRead(&f, block.data(), static_cast<int64_t>(block.size()) / channels);
        in->totalSamples = static_cast<int64_t>(n);
        AudioObject* out = MemWrite(outRate, channels);
        const int last = pos + n >= input.size();
        EXPECT_EQ(AudioObjectResampleChunked(in, out, 1, 1.0f, outRate, 1.0f, &last, &state), 0);
        const auto got = Contents(out);
        result.insert(result.end(), got.begin(), got.end());
        AudioObjectFree(in);
        AudioObjectFree(out);
        pos += n;
    }
    AudioObjectResampleFreeState(state);
    return result;
}

std::vector<int32_t> OneShot(std::vector<int32_t> input, int channels, float inRate, int outChannels,
    float outRate, int64_t* count = nullptr)
{
    AudioObject* in = MemRead(input, inRate, channels);
    AudioObject* out = MemWrite(outRate, outChannels);
    int64_t written = -1;
    EXPECT_EQ(AudioObjectResample(in, out, 1, 1.0f, outRate, 1.0f, &written, nullptr), 0);
    auto result = Contents(out);
    EXPECT_EQ(written, static_cast<int64_t>(result.size()));
    if (count)
        *count = written;
    AudioObjectFree(in);
    AudioObjectFree(out);
    return result;
}

} // namespace

TEST(ResampleStream, ChunkedBlocksOfAnySizeMatchOneCall)
{
    for (int channels : { 1, 2 }) {
        for (auto rates : { std::pair { 44100.f, 48000.f }, { 48000.f, 8000.f } }) {
            const auto input = Sine(997, rates.first, 6000, channels, 1.5e9);
            const auto whole = Chunked(input, channels, rates.first, rates.second, { int64_t(input.size()) });
            EXPECT_EQ(whole, OneShot(input, channels, rates.first, channels, rates.second));
            for (const std::vector<int64_t>& blocks :
                { std::vector<int64_t> { 1 }, { 7 }, { 4096 }, { 1, 7, 4096, 255, 2 } }) {
                EXPECT_EQ(Chunked(input, channels, rates.first, rates.second, blocks), whole)
                    << channels << " ch " << rates.first << "->" << rates.second << " blocks from "
                    << blocks[0];
            }
        }
    }
}

TEST(ResampleStream, ChunkedKeepsTheLookAheadUntilTheLastBlock)
{
    // Without the last-block mark the final 128 frames wait for more input.
    auto input = Sine(440, 8000, 1000, 1, 1e9);
    AudioObject* in = MemRead(input, 8000, 1);
    AudioObject* out = MemWrite(16000, 1);
    AudioObjectResampleState* state = nullptr;
    ASSERT_EQ(AudioObjectResampleChunked(in, out, 1, 1.0f, 16000, 1.0f, nullptr, &state), 0);
    EXPECT_EQ(AudioObjectGetSamples(out), 2 * (1000 - 128));
    AudioObjectResampleFreeState(state);
    AudioObjectFree(in);
    AudioObjectFree(out);
}

TEST(ResampleStream, BlocksConvertedOneByOneAreFinishedByAnEmptyLastBlock)
{
    // Blocks converted without a last-block mark, as the block conversion
    // hands them over, keep their look-ahead; an empty block marked as the
    // last delivers it, and the whole matches the one-shot conversion.
    const auto input = Sine(440, 22050, 3000, 2, 1e9);
    AudioObjectResampleState* state = nullptr;
    std::vector<int32_t> result;
    auto convert = [&](std::vector<int32_t> block, const int* last) {
        AudioObject* in = MemRead(block, 22050, 2);
        AudioObject* out = MemWrite(16000, 2);
        EXPECT_EQ(AudioObjectResampleChunked(in, out, 1, 1.0f, 16000, 1.0f, last, &state), 0);
        const auto got = Contents(out);
        result.insert(result.end(), got.begin(), got.end());
        AudioObjectFree(in);
        AudioObjectFree(out);
    };
    for (size_t pos = 0; pos < input.size(); pos += 1024)
        convert(std::vector<int32_t>(input.begin() + pos, input.begin() + std::min(input.size(), pos + 1024)),
            nullptr);
    EXPECT_LT(result.size(), 2 * (3000 - 128) * 16000 / 22050 + 2);
    const int last = 1;
    convert({}, &last);
    AudioObjectResampleFreeState(state);
    EXPECT_EQ(result, OneShot(input, 2, 22050, 2, 16000));
}

TEST(ResampleStream, OneShotLengthsAndChannelMaps)
{
    int64_t count = 0;
    const auto up = OneShot(Sine(440, 8000, 8000, 1, 1e9), 1, 8000, 1, 44100, &count);
    EXPECT_NEAR(double(count), 8000 * 5.5125, 2);

    // Stereo into mono is the mean of the channels' conversions.
    const auto stereo = Sine(440, 22050, 4000, 2, 1e9);
    std::vector<int32_t> left, right;
    for (size_t i = 0; i < stereo.size(); i += 2) {
        left.push_back(stereo[i]);
        right.push_back(stereo[i + 1]);
    }
    const auto mono = OneShot(stereo, 2, 22050, 1, 16000);
    const auto l = OneShot(left, 1, 22050, 1, 16000), r = OneShot(right, 1, 22050, 1, 16000);
    ASSERT_EQ(mono.size(), l.size());
    for (size_t i = 0; i < mono.size(); ++i)
        ASSERT_NEAR(mono[i], (double(l[i]) + r[i]) / 2, 256) << i;
}

TEST(ResampleStream, RefusesWhatItCannotConvert)
{
    auto samples = Sine(440, 8000, 100, 1, 1e9);
    AudioObject* mono = MemRead(samples, 8000, 1);
    AudioObject* out = MemWrite(16000, 1);
    int64_t count = 0;
    EXPECT_EQ(AudioObjectResample(nullptr, out, 1, 1.0f, 16000, 1.0f, &count, nullptr), 4);
    EXPECT_EQ(AudioObjectResample(mono, nullptr, 1, 1.0f, 16000, 1.0f, &count, nullptr), 4);
    EXPECT_EQ(AudioObjectResample(mono, out, 1, 1.0f, NAN, 1.0f, &count, nullptr), 4);
    EXPECT_EQ(AudioObjectResample(mono, out, 1, 1.0f, 0, 1.0f, &count, nullptr), 4);

    // Four channels are not handled; a rate of zero from a header is refused.
    std::vector<int32_t> quad(400, 0);
    const AudioObjectFormat f4 = Format(8000, 4, 4);
    AudioObject* four = AudioObjectNewMemRead(&f4, quad.data(), 100);
    EXPECT_EQ(AudioObjectResample(four, out, 1, 1.0f, 16000, 1.0f, &count, nullptr), 4);
    AudioObjectGetFormat(mono)->rate = 0;
    AudioObjectResampleState* state = nullptr;
    EXPECT_EQ(AudioObjectResampleChunked(mono, out, 1, 1.0f, 16000, 1.0f, nullptr, &state), 4);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(AudioObjectGetSamples(out), 0);
    AudioObjectFree(four);
    AudioObjectFree(mono);
    AudioObjectFree(out);
}

namespace {
AudioObject* cancelTarget = nullptr;
int progressCalls = 0;
float lastFraction = 0;
void CancelOnSecondReport(float fraction, int)
{
    lastFraction = fraction;
    if (++progressCalls == 2)
        AudioObjectSetCancel(cancelTarget, 1);
}
} // namespace

TEST(ResampleStream, ProgressAndCancelOnTheOutput)
{
    auto samples = Sine(440, 44100, 44100, 1, 1e9);
    AudioObject* in = MemRead(samples, 44100, 1);
    AudioObject* out = MemWrite(48000, 1);
    cancelTarget = out;
    progressCalls = 0;
    AudioObjectSetProgress(out, CancelOnSecondReport);
    int64_t count = 0;
    ASSERT_EQ(AudioObjectResample(in, out, 1, 1.0f, 48000, 1.0f, &count, nullptr), 0);
    // Reports at 1000 and 2000 consumed frames; the cancel stops after the next frame.
    EXPECT_EQ(progressCalls, 2);
    EXPECT_NEAR(lastFraction, 2000.0f / 44100, 1e-6);
    EXPECT_EQ(count, AudioObjectGetSamples(out));
    EXPECT_NEAR(double(count), 2000 * 48000.0 / 44100, 2);
    AudioObjectFree(in);
    AudioObjectFree(out);
}
