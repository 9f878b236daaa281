// The mixing block: leftovers between calls, clipping and peak, refusals.
#include <gtest/gtest.h>

#include "dspTestBlocks.h"

namespace {

// Feeds the mixing call with short mono streams, one call after another, and checks the mixed
// samples, the clip count, the peak and the return codes. A Mixer keeps the state pointer, the
// output stream and the latest figures between calls, so samples left over from a longer input
// meet their partners in a later call. Its Call method builds fresh input streams each time and
// frees them afterwards; only the state carries anything forward.
constexpr float kRate = 8000.0f;

// The state starts null and is passed by address, so the mixing call can create it and find it
// again next time. Peak and clipped start at -1, a value that shows whether a call has set them.
struct Mixer {
    AudioObjectMixState* state = nullptr;
    AudioObject* out = sndxiotest::MemWrite(kRate, 1);
    float peak = -1;
    int clipped = -1;

    ~Mixer()
    {
        // The state can still be null if no call has created it. Leftover streams go first, then
        // their list, then the state that holds the list, since each step needs the next one
        // intact.
        if (state) {
            for (int i = 0; i < AudioObjectListCount(state->leftovers); ++i)
                AudioObjectFree(static_cast<AudioObject*>(AudioObjectListItem(state->leftovers, i)));
            AudioObjectListFree(state->leftovers);
            AudioObjectDealloc(state, __FILE__);
        }
        AudioObjectFree(out);
    }

    // Mixes one call's inputs; returns the code.
    int Call(std::vector<std::vector<int32_t>> inputs, float gain = 1.0f, int last = 0)
    {
        AudioObjectList* list = AudioObjectListNew();
        std::vector<AudioObject*> streams;
        for (auto& v : inputs) {
            streams.push_back(sndxiotest::MemRead(v, kRate, 1));
            AudioObjectListPush(list, streams.back());
        }
        const int code = AudioObjectMixBuf(list, out, gain, &peak, &clipped, &state, last);
        // The inputs are freed after every call, so the leftovers kept in the state must be
        // separate streams, or the destructor would free them twice.
        for (AudioObject* s : streams)
            AudioObjectFree(s);
        AudioObjectListFree(list);
        return code;
    }
};

// Passing the next index as first continues a ramp across calls: 800 with step 1000 begins at
// 800000, just after a block of 800 that began at 0.
std::vector<int32_t> Counting(int64_t n, int32_t first, int32_t step)
{
    std::vector<int32_t> v(n);
    for (int64_t i = 0; i < n; ++i)
        v[i] = (first + static_cast<int32_t>(i)) * step;
    return v;
}

} // namespace

TEST(Mix, LeftoversCarryToTheNextCallInOrder)
{
    Mixer m;
    // 800 and 1000 samples: 800 mixed, 200 of the second kept.
    ASSERT_EQ(m.Call({ Counting(800, 0, 1000), Counting(1000, 0, 10) }), 0);
    EXPECT_EQ(AudioObjectGetSamples(m.out), 800);
    EXPECT_EQ(m.state->samplesWritten, 800);
    // The list has one entry per input, even for the first input, which has nothing left.
    ASSERT_EQ(AudioObjectListCount(m.state->leftovers), 2);
    // Next 1000 and 1000: the kept 200 first, then 800 new; 200 kept again.
    ASSERT_EQ(m.Call({ Counting(1000, 800, 1000), Counting(1000, 1000, 10) }), 0);
    EXPECT_EQ(AudioObjectGetSamples(m.out), 1800);
    // A leftover longer than what the next call can mix keeps its rest too.
    ASSERT_EQ(m.Call({ Counting(100, 1800, 1000), Counting(50, 2000, 10) }), 0);
    // The first input is empty, so nothing can be mixed and the second's backlog grows from 150 to
    // 400. The last call then mixes 300 more, for 1900 + 300 = 2200 samples.
    ASSERT_EQ(m.Call({ Counting(0, 0, 0), Counting(250, 2050, 10) }), 0);
    ASSERT_EQ(m.Call({ Counting(300, 1900, 1000), Counting(300, 2300, 10) }), 0);
    const auto y = sndxiotest::Contents(m.out);
    ASSERT_EQ(y.size(), 2200u);
    // Both inputs count up one per sample: every output sample is i * 1010.
    for (size_t i = 0; i < y.size(); ++i)
        ASSERT_NEAR(y[i], static_cast<int64_t>(i) * 1010, 1) << i;
}

TEST(Mix, FullScaleInputsClipEverySample)
{
    Mixer m;
    std::vector<int32_t> a(500, INT32_MAX), b(500, INT32_MAX);
    ASSERT_EQ(m.Call({ a, b }), 0);
    EXPECT_EQ(m.clipped, 500);
    // The peak is measured before clipping, relative to full scale, so two full-scale inputs give
    // 2.
    EXPECT_FLOAT_EQ(m.peak, 2.0f);
    for (int32_t v : sndxiotest::Contents(m.out))
        ASSERT_EQ(v, INT32_MAX);
    // Negative, with a gain that keeps them in range: nothing clipped.
    std::vector<int32_t> c(100, -1000000000), d(100, -1000000000);
    // The sum of -2e9 times -0.5 is 1e9, which fits. Clip count and peak describe this call alone,
    // dropping from 500 and 2.0.
    ASSERT_EQ(m.Call({ c, d }, -0.5f), 0);
    EXPECT_EQ(m.clipped, 0);
    EXPECT_NEAR(m.peak, 2e9 / 2147483647.0 * 0.5, 1e-6);
}

TEST(Mix, BlockSizeDoesNotChangeTheOutput)
{
    const auto a = dsptest::Noise(9000, 1.5e9, 1), b = dsptest::Noise(9000, 1.5e9, 2);
    // Block sizes repeat in turn and the last is cut to fit 9000. A pattern needs a positive size
    // somewhere, or the loop would not end. The lambda returns a value, so it uses EXPECT, as
    // ASSERT works only in void functions.
    auto run = [&](const std::vector<int64_t>& blocks) {
        Mixer m;
        int64_t at = 0;
        for (size_t k = 0; at < 9000; ++k) {
            const int64_t n = std::min<int64_t>(blocks[k % blocks.size()], 9000 - at);
            EXPECT_EQ(m.Call({ std::vector<int32_t>(a.begin() + at, a.begin() + at + n),
                                 std::vector<int32_t>(b.begin() + at, b.begin() + at + n) },
                          0.8f),
                0);
            at += n;
        }
        return sndxiotest::Contents(m.out);
    };
    const auto whole = run({ 9000 });
    for (const auto& pattern : dsptest::BlockPatterns())
        EXPECT_EQ(run(pattern), whole) << pattern[0];
}

TEST(Mix, RefusesBadCallsAndReportsLeftoversAtTheEnd)
{
    Mixer m;
    std::vector<int32_t> v(10, 1);
    EXPECT_EQ(m.Call({ v }, 1.5f), QL_CALLER_ERROR);
    // Having no inputs is refused in an ordinary call but accepted as the closing one, as the
    // clean mixer shows below.
    EXPECT_EQ(m.Call({}), QL_CALLER_ERROR);
    // Different formats.
    {
        // Built by hand because Call makes only mono streams; here a single stereo input disagrees
        // with the mono output.
        AudioObjectList* list = AudioObjectListNew();
        AudioObject* stereo = sndxiotest::MemRead(v, kRate, 2);
        AudioObjectListPush(list, stereo);
        EXPECT_EQ(AudioObjectMixBuf(list, m.out, 1.0f, &m.peak, &m.clipped, &m.state, 0), QL_CALLER_ERROR);
        AudioObjectFree(stereo);
        AudioObjectListFree(list);
    }
    // The earlier refusals do not stop a good call. It leaves 10 samples of the second input,
    // which the next two checks rely on.
    ASSERT_EQ(m.Call({ std::vector<int32_t>(10, 1), std::vector<int32_t>(20, 1) }), 0);
    // The number of inputs changes while leftovers are kept.
    EXPECT_EQ(m.Call({ v, v, v }), QL_CALLER_ERROR);
    // Ending with no inputs while leftovers remain.
    EXPECT_EQ(m.Call({}, 1.0f, 1), QL_INTERNAL_ERROR);
    // Equal lengths leave nothing over, so closing without inputs succeeds.
    Mixer clean;
    ASSERT_EQ(clean.Call({ v, v }), 0);
    EXPECT_EQ(clean.Call({}, 1.0f, 1), 0);
}
