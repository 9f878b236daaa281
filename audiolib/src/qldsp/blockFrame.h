// The block frame shared by the gain, filter and AGC blocks: read up to 1000
// samples after room for the held-back tails, process them, limit, shift back
// to 32 bits and write all but the new tail; flush the tails on the last call.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "audioTranslate/sndxioPrivate.h"
#include "qldsp/limiterCore.h"

namespace qldsp {

constexpr int64_t kBlockSamples = 1000;

// Nearest int32 for a value already rounded or truncated, at most INT32_MAX
// from 0; NaN gives 0. Selects rather than branches, so that loops over it
// vectorise; the bounds are whole numbers, so converting them is exact.
inline int32_t SaturateToInt32(double v)
{
    const double bounded = v == v ? std::min(std::max(v, -2147483647.0), 2147483647.0) : 0.0;
    return static_cast<int32_t>(bounded);
}

// Channels of the block: from in, else from out; 0 when neither tells.
inline int BlockChannels(AudioObject* in, AudioObject* out)
{
    AudioObject* s = in ? in : out;
    return s ? AudioObjectGetChannels(s) : 0;
}

// Makes one state record per channel with the limiter tails in the same
// allocation, so that the caller frees everything with one AudioObjectDealloc.
template <class State> State* NewStateArray(int channels)
{
    const size_t bytes = sizeof(State) * channels + sizeof(int32_t) * QL_LIMITER_TAIL_FRAMES * channels;
    auto* states = static_cast<State*>(AudioObjectAllocZeroed(1, bytes, __FILE__, __LINE__));
    if (!states)
        return nullptr;
    auto* tails = reinterpret_cast<int32_t*>(states + channels);
    for (int c = 0; c < channels; ++c)
        LimiterSetUp(states[c].limiter, QL_LIMITER_KNEE, QL_FULL_SCALE_24, tails + c * QL_LIMITER_TAIL_FRAMES,
            channels);
    return states;
}

// Checks the streams and the channel count of an existing state; makes the
// state on the first call. Returns 0 or a code, and the channels.
template <class State> int PrepareStates(AudioObject* in, AudioObject* out, State** state, int* channels)
{
    *channels = BlockChannels(in, out);
    if (!out || !state || *channels <= 0)
        return QL_CALLER_ERROR;
    if (*state && (*state)[0].limiter.channels != *channels)
        return QL_CALLER_ERROR;
    return 0;
}

// One output's side of the frame: a work buffer with room for the held-back
// tails before each block's new samples, the limiter over it, and the writes.
template <class State> class LimitedFrame {
public:
    LimitedFrame(AudioObject* out, State* states, int channels)
        : m_out(out)
        , m_lim(&states[0].limiter, sizeof(State))
        , m_channels(channels)
        , m_fresh(std::max<int64_t>(kBlockSamples / channels, 1) * channels)
        , m_work(static_cast<int32_t*>(AudioObjectAlloc(
              sizeof(int32_t) * (static_cast<int64_t>(QL_LIMITER_TAIL_FRAMES) * channels + m_fresh), __FILE__,
              __LINE__)))
    {
    }
    ~LimitedFrame() { AudioObjectDealloc(m_work, __FILE__); }
    LimitedFrame(const LimitedFrame&) = delete;
    LimitedFrame& operator=(const LimitedFrame&) = delete;

    bool ok() const { return m_work != nullptr; }
    // The most new samples a block takes, in whole frames.
    int64_t freshSamples() const { return m_fresh; }
    // Where a block's new samples go: after the held-back frames.
    int32_t* Fresh() const { return m_work + held(); }
    // Limits the held-back frames and the block's got new 24-bit samples,
    // and writes what is final.
    int Limit(int64_t got)
    {
        return Emit(LimitBlock(m_lim, m_work, (held() + got) / m_channels, m_channels) * m_channels);
    }
    // The end of the stream: the tails, limited, are written and the output
    // finished.
    int Flush()
    {
        const int64_t frames = FlushTails(m_lim, m_channels);
        for (int c = 0; c < m_channels; ++c) {
            for (int64_t f = 0; f < frames; ++f)
                m_work[f * m_channels + c] = m_lim[c].tail[f];
            m_lim[c].tailLength = 0;
        }
        const int code = Emit(frames * m_channels);
        if (code == 0)
            AudioObjectFinish(m_out);
        return code;
    }
    // Samples written so far.
    int64_t written() const { return m_written; }

private:
    int64_t held() const { return static_cast<int64_t>(m_lim[0].tailLength) * m_channels; }
    int Emit(int64_t samples)
    {
        for (int64_t i = 0; i < samples; ++i)
            m_work[i] = static_cast<int32_t>(static_cast<uint32_t>(m_work[i]) << 8);
        int64_t done = 0;
        const int c = samples > 0 ? AudioObjectWrite(m_out, m_work, samples, &done) : 0;
        if (c == 0)
            m_written += samples;
        return c;
    }

    AudioObject* m_out;
    LimiterSet m_lim;
    int m_channels;
    int64_t m_fresh;
    int32_t* m_work;
    int64_t m_written = 0;
};

// After a block: cancelFrom's progress routine hears how much of in was read;
// true when cancelFrom is cancelled.
inline bool BlockDone(AudioObject* cancelFrom, AudioObject* in)
{
    if (cancelFrom && cancelFrom->progress)
        cancelFrom->progress(in->totalSamples > 0 ? static_cast<float>(in->position) / in->totalSamples : 1.0f, 0);
    return cancelFrom && AudioObjectIsCancelled(cancelFrom);
}

// Runs the frame; process(samples, frames) turns the new 32-bit samples into
// 24-bit ones in place. cancelFrom is the stream whose cancel flag is polled
// and whose progress routine hears, once per block, how much of in was read.
// *written receives the samples written by this call.
template <class State, class Process>
int RunLimitedBlocks(AudioObject* in, AudioObject* out, State* states, int channels, int lastCall,
    AudioObject* cancelFrom, int64_t* written, Process&& process)
{
    *written = 0;
    LimitedFrame<State> frame(out, states, channels);
    if (!frame.ok())
        return QL_OUT_OF_MEMORY;
    int code = 0;
    while (in) {
        int64_t got = 0;
        code = AudioObjectRead(in, frame.Fresh(), frame.freshSamples(), &got);
        if (code != 0 && code != QL_END_OF_FILE)
            break;
        code = 0;
        got -= got % channels;
        if (got <= 0)
            break;
        process(frame.Fresh(), got / channels);
        code = frame.Limit(got);
        if (code != 0 || BlockDone(cancelFrom, in))
            break;
    }
    if (code == 0 && lastCall && !(cancelFrom && AudioObjectIsCancelled(cancelFrom)))
        code = frame.Flush();
    *written = frame.written();
    return code;
}

} // namespace qldsp
