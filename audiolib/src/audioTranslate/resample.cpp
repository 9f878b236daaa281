// The sample-rate converter: a Kaiser-windowed sinc table of 120 points per
// input sample, applied at a fractional position that advances by the rate
// ratio. The core works on plain sample arrays; the stream entry points
// (one-shot and chunked) feed it from an input stream and write to an output.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <thread>

#include "resamplePrivate.h"
#include "sndxioPrivate.h"

namespace {

// Callers rely on the zeroed block: it supplies the zero taps at both ends of the table, and ring
// slots not yet written read as silence before the first input frame.
float* AllocFloats(int64_t count)
{
    return static_cast<float*>(
        AudioObjectAllocZeroed(static_cast<size_t>(count), sizeof(float), __FILE__, __LINE__));
}

// Releases the four heap blocks but not the record. Setting the pointers to null keeps a second
// call from releasing the same blocks again, and makes Push and End, which test the rings pointer,
// refuse the record.
void FreeBuffers(AudioObjectResampleState* state)
{
    AudioObjectDealloc(state->table, __FILE__);
    AudioObjectDealloc(state->phaseTaps, __FILE__);
    AudioObjectDealloc(state->phaseSlopes, __FILE__);
    AudioObjectDealloc(state->rings, __FILE__);
    state->table = state->phaseTaps = state->phaseSlopes = state->rings = nullptr;
}

// Limits a sum to the 32-bit range (the top kept a little below full scale, at
// the largest value a float holds exactly there) and converts it. NaN gives the
// lower limit rather than an undefined conversion.
inline int32_t ToSample(float v)
{
    if (v >= 2147480064.0f)
        return 2147480064;
    // The cast drops the fraction towards zero, so 1.9 gives 1 and -1.9 gives -1.
    if (v > -2147483648.0f)
        return static_cast<int32_t>(v);
    return INT32_MIN;
}

// A channel takes two copies of 1024 samples, so channel 1 starts 2048 floats into the block.
inline float* Ring(AudioObjectResampleState* s, int channel)
{
    return s->rings + static_cast<int64_t>(channel) * 2 * QL_RESAMPLE_RING;
}

// The buffer is emptied even when the sink fails: refused samples are dropped, not offered again,
// and outSamples counts only what the sink accepted.
int WriteOut(AudioObjectResampleState* s, const AudioObjectResampleSink& sink)
{
    if (s->outFill == 0)
        return QL_SUCCESS;
    const int code = sink.write(sink.context, s->outBuffer, s->outFill);
    if (code == QL_SUCCESS)
        s->outSamples += s->outFill;
    s->outFill = 0;
    return code;
}

// The flag may be set from another thread while frames are converted, hence the atomic read.
// Relaxed order is enough because no other data is passed along with the flag. The const_cast is
// there for atomic_ref; nothing is written.
bool CancelSet(const AudioObjectResampleSink& sink)
{
    return sink.cancel
        && std::atomic_ref<int32_t>(*const_cast<int32_t*>(sink.cancel)).load(std::memory_order_relaxed) != 0;
}

// Converts output frames while the current frame is consumable and the taps
// of the frame lie within the samples written to the rings. The position and
// the output's fill are kept in locals while frames are converted, so that
// the samples stored into the state's output buffer do not make the loop
// read them back; they are put back before anything outside the loop runs.
int Run(AudioObjectResampleState* s, const AudioObjectResampleSink& sink)
{
    // Until the end is marked, the newest 128 frames stay back: with 1024 frames fed, frames 0 to
    // 895 may be current. After the end, the last real frame may be current too.
    const int64_t limit = s->ended ? s->fed : s->fed - QL_RESAMPLE_LOOKAHEAD;
    const int64_t lastOffset = s->firstOffset + s->tapCount - 1;
    const int64_t firstOffset = s->firstOffset;
    const int64_t written = s->written;
    const int taps = s->tapCount;
    const int inChannels = s->inChannels, outChannels = s->outChannels;
    const bool wholeStep = s->wholeStep;
    const double step = s->step;
    const float* const phaseTaps = s->phaseTaps;
    const float* const phaseSlopes = s->phaseSlopes;
    int32_t* const out = s->outBuffer;
    int64_t consumed = s->consumed;
    double fraction = s->fraction;
    int32_t fill = s->outFill;
    auto store = [&] {
        s->consumed = consumed;
        s->fraction = fraction;
        s->outFill = fill;
    };
    float coefficients[2 * QL_RESAMPLE_RING];
    while (!s->cancelled && consumed < limit && consumed + lastOffset < written) {
        // The whole part of the position picks the row of taps and the rest blends towards the
        // next row: 110.25 uses row 110 plus a quarter of its slopes. A whole step keeps the
        // position whole, so the blend is skipped.
        const int phase = static_cast<int>(fraction);
        const float* c = phaseTaps + static_cast<int64_t>(phase) * taps;
        if (!wholeStep) {
            const float f = static_cast<float>(fraction - phase);
            const float* slope = phaseSlopes + static_cast<int64_t>(phase) * taps;
            for (int i = 0; i < taps; ++i)
                coefficients[i] = c[i] + f * slope[i];
            c = coefficients;
        }
        // At the start this index is negative, for example -5, and C++ would give a negative
        // remainder. Adding the ring size before the second remainder turns it into slot 1019,
        // which still holds its initial zero.
        const int64_t first = consumed + firstOffset;
        const int start
            = static_cast<int>(((first % QL_RESAMPLE_RING) + QL_RESAMPLE_RING) % QL_RESAMPLE_RING);
        float value[2];
        for (int ch = 0; ch < inChannels; ++ch) {
            const float* x = Ring(s, ch) + start;
            // Four separate sums let the additions run side by side. Float addition depends on
            // order, so regrouping them can change the lowest bits of the output.
            float a0 = 0, a1 = 0, a2 = 0, a3 = 0;
            int i = 0;
            for (; i + 4 <= taps; i += 4) {
                a0 += c[i] * x[i];
                a1 += c[i + 1] * x[i + 1];
                a2 += c[i + 2] * x[i + 2];
                a3 += c[i + 3] * x[i + 3];
            }
            for (; i < taps; ++i)
                a0 += c[i] * x[i];
            value[ch] = (a0 + a1) + (a2 + a3);
        }
        if (inChannels == outChannels) {
            for (int ch = 0; ch < outChannels; ++ch)
                out[fill++] = ToSample(value[ch]);
        } else if (inChannels == 2) {
            // The two channels are averaged before the limit is applied, so two full-scale inputs
            // do not clip each other.
            out[fill++] = ToSample((value[0] + value[1]) * 0.5f);
        } else {
            const int32_t v = ToSample(value[0]);
            out[fill++] = v;
            out[fill++] = v;
        }
        // Writing out as soon as another frame would not fit keeps the stores above within the
        // buffer. A failed write returns before the position advances.
        if (fill + outChannels > QL_RESAMPLE_OUT_BUFFER) {
            store();
            const int code = WriteOut(s, sink);
            fill = s->outFill;
            if (code)
                return code;
        }
        fraction += step;
        // A step may cross several input frames: 240 points move two frames on. At 110.25 points,
        // position 110.25 becomes 220.5, which is one frame and 100.5 points.
        while (fraction >= QL_RESAMPLE_PHASES) {
            fraction -= QL_RESAMPLE_PHASES;
            ++consumed;
        }
        if (sink.progress && consumed >= s->nextProgress) {
            // The next report is due at the following multiple of 1000, so a report made at frame
            // 1004 sets 2000.
            s->nextProgress = (consumed / QL_RESAMPLE_PROGRESS_FRAMES + 1) * QL_RESAMPLE_PROGRESS_FRAMES;
            const float done = sink.progressFrames > 0
                ? std::min(1.0f, static_cast<float>(consumed) / sink.progressFrames)
                : 0.0f;
            store();
            sink.progress(done, QL_SUCCESS);
        }
        // The flag is polled once per output frame, after the position has advanced. The cancelled
        // mark stays in the state, so later Push and End calls convert nothing more.
        if (CancelSet(sink))
            s->cancelled = true;
    }
    store();
    return QL_SUCCESS;
}

// Stores one frame in the rings, first converting whatever must be consumed
// so that no sample still needed is overwritten.
int PutFrame(AudioObjectResampleState* s, const int32_t* frame, const AudioObjectResampleSink& sink)
{
    // True when the slot about to be written still holds the oldest sample the current frame
    // needs. Run then moves the current frame on, which it can do because the filter is far
    // shorter than the ring. After a cancel the new frame is discarded and success is returned.
    if (s->written >= s->consumed + s->firstOffset + QL_RESAMPLE_RING) {
        if (int code = Run(s, sink))
            return code;
        if (s->cancelled)
            return QL_SUCCESS;
    }
    // The second copy, 1024 places on, lets Run read its taps in one straight run from a start
    // slot near the ring's end. Both copies must be written together.
    const int slot = static_cast<int>(s->written % QL_RESAMPLE_RING);
    for (int ch = 0; ch < s->inChannels; ++ch) {
        // A null frame stands for silence. The gain is applied here, once per input sample, so the
        // filter itself carries none.
        const float v = frame ? static_cast<float>(frame[ch]) * s->gain : 0.0f;
        float* ring = Ring(s, ch);
        ring[slot] = v;
        ring[slot + QL_RESAMPLE_RING] = v;
    }
    ++s->written;
    return QL_SUCCESS;
}

} // namespace

float AudioObjectBesselI0(float x)
{
    float sum = 1.0f;
    float term = 1.0f;
    const float half = x / 2.0f;
    // A term is the previous one times (x/2k) squared. For x = 2 the terms are 1, 1, 1/4 and 1/36.
    // The loop stops once a term no longer matters to a float sum, or after 25 terms.
    for (int k = 1; k <= 25; ++k) {
        const float t = half / static_cast<float>(k);
        term *= t * t;
        sum += term;
        if (term < 1e-8f * sum)
            break;
    }
    return sum;
}

// The extra 1 skips the leading zero tap. Setup asks for points beyond the table while it groups
// the phases, so the range check is needed.
float AudioObjectResampleTap(const AudioObjectResampleState* state, int64_t index)
{
    if (index < -state->halfLength || index > state->halfLength)
        return 0.0f;
    return state->table[index + state->halfLength + 1];
}

int AudioObjectResampleSetup(AudioObjectResampleState* state, float inRate, int inChannels, float outRate,
    int outChannels, int zeroCrossings, float cutoff, float gain)
{
    if (!state)
        return QL_CALLER_ERROR;
    // The old buffers are released before the record is cleared, so a new record must be zeroed
    // before its first Setup; stray pointers would be freed here. After a refusal the record is
    // left empty.
    FreeBuffers(state);
    std::memset(static_cast<void*>(state), 0, sizeof *state);

    // Refuse what would make the step or the table meaningless before sizing anything.
    if (!std::isfinite(inRate) || !std::isfinite(outRate) || inRate <= 0 || outRate <= 0)
        return QL_CALLER_ERROR;
    if ((inChannels != 1 && inChannels != 2) || (outChannels != 1 && outChannels != 2))
        return QL_CALLER_ERROR;
    if (zeroCrossings < 1 || !std::isfinite(cutoff) || cutoff <= 0 || cutoff > 1 || !std::isfinite(gain))
        return QL_CALLER_ERROR;
    const double ratio = static_cast<double>(inRate) / outRate;
    // The last test bounds the filter's width. Going from 48000 to 24000 the ratio is 2, so 12
    // zero crossings give 24 and pass while 13 give 26 and are refused. When the rate goes up, the
    // crossings alone are compared with 24.
    if (ratio * 1.0 > QL_RESAMPLE_MAX_DOWN || 1.0 / ratio > QL_RESAMPLE_MAX_UP
        || std::max(1.0, ratio) * zeroCrossings > QL_RESAMPLE_MAX_DOWN)
        return QL_CALLER_ERROR;

    state->inRate = inRate;
    state->outRate = outRate;
    state->inChannels = inChannels;
    state->outChannels = outChannels;
    state->gain = gain;
    // 44100 to 48000 gives 110.25 points and needs interpolation; 48000 to 24000 gives 240, a
    // whole step that can read the taps directly.
    state->step = inRate * static_cast<float>(QL_RESAMPLE_PHASES) / outRate;
    state->stepInt = static_cast<int32_t>(state->step);
    state->wholeStep = state->step == static_cast<float>(state->stepInt);
    // When the rate goes down, the sinc is stretched to the step so that it cuts off near the
    // lower output rate: 240 points for a halving. When it goes up, the spacing stays at 120.
    state->spacing = std::max(QL_RESAMPLE_PHASES, state->stepInt);
    // Spacing 240 with 4 zero crossings gives 9601 taps and a half length of 4800 points, or 40
    // input frames to either side. At the limit of 24 the half length is 120 frames, within the
    // 128 kept back by Run.
    state->tableLength
        = static_cast<int32_t>(static_cast<float>(state->spacing) * zeroCrossings * 10.0f + 1.0f);
    state->halfLength = (state->tableLength - 1) / 2;
    const int h = state->halfLength;

    state->table = AllocFloats(2 * static_cast<int64_t>(h) + 3);
    if (!state->table)
        return QL_OUT_OF_MEMORY;
    float* centre = state->table + h + 1;

    // Kaiser window times the sinc whose zero crossings lie `spacing` points apart.
    const float i0Beta = AudioObjectBesselI0(QL_RESAMPLE_BETA);
    const float denominator = static_cast<float>(state->tableLength - 1) * (state->tableLength - 1);
    // The centre is set directly because the formula below would divide zero by zero there.
    centre[0] = 1.0f;
    for (int i = 1; i <= h; ++i) {
        // The argument falls to 0 at the table's edge. The lower bound keeps a rounding error from
        // handing the square root a negative value, which would put NaN into the taps.
        const float arg = std::max(0.0f, 1.0f - 4.0f * static_cast<float>(i) * i / denominator);
        const float w = AudioObjectBesselI0(QL_RESAMPLE_BETA * std::sqrt(arg)) / i0Beta;
        const double x = i * static_cast<double>(cutoff) * std::numbers::pi;
        const float tap = static_cast<float>(w * std::sin(x / state->spacing) * state->spacing / x);
        centre[i] = centre[-i] = tap;
    }
    float scale = centre[0];
    for (int i = QL_RESAMPLE_PHASES - 1; i <= h; i += QL_RESAMPLE_PHASES)
        scale += centre[i] + centre[-i];
    for (int i = -h; i <= h; ++i)
        centre[i] /= scale;

    // Regroup the table by phase: the slot of input frame `current + d` at
    // phase p takes the tap at table point p - 120 d. Slots that stay
    // negligible at every phase are left out.
    const int reach = h / QL_RESAMPLE_PHASES + 1;
    // The bounds start crossed over so that the first slot found sets both.
    int lo = reach, hi = -reach;
    for (int d = -reach; d <= reach; ++d) {
        // Point 120 is included because the slopes of phase 119 reach it; a slot with a tap only
        // there must be kept.
        for (int p = 0; p <= QL_RESAMPLE_PHASES; ++p) {
            if (std::fabs(AudioObjectResampleTap(state, p - int64_t { QL_RESAMPLE_PHASES } * d)) > 1e-12f) {
                lo = std::min(lo, d);
                hi = std::max(hi, d);
                break;
            }
        }
    }
    state->firstOffset = lo;
    state->tapCount = hi - lo + 1;
    const int64_t phaseCells = int64_t { QL_RESAMPLE_PHASES } * state->tapCount;
    state->phaseTaps = AllocFloats(phaseCells);
    state->phaseSlopes = AllocFloats(phaseCells);
    state->rings = AllocFloats(int64_t { 2 } * QL_RESAMPLE_RING * inChannels);
    if (!state->phaseTaps || !state->phaseSlopes || !state->rings) {
        FreeBuffers(state);
        return QL_OUT_OF_MEMORY;
    }
    // A phase's taps lie side by side in slot order, matching consecutive input frames in the
    // ring, so Run can multiply the two rows straight through.
    for (int p = 0; p < QL_RESAMPLE_PHASES; ++p) {
        for (int slot = 0; slot < state->tapCount; ++slot) {
            const int64_t point = p - int64_t { QL_RESAMPLE_PHASES } * (lo + slot);
            const float tap = AudioObjectResampleTap(state, point);
            state->phaseTaps[p * state->tapCount + slot] = tap;
            state->phaseSlopes[p * state->tapCount + slot] = AudioObjectResampleTap(state, point + 1) - tap;
        }
    }
    state->nextProgress = QL_RESAMPLE_PROGRESS_FRAMES;
    return QL_SUCCESS;
}

int AudioObjectResamplePush(
    AudioObjectResampleState* s, const int32_t* samples, int64_t count, const AudioObjectResampleSink& sink)
{
    if (!s || !s->rings || (count > 0 && !samples))
        return QL_CALLER_ERROR;
    int64_t i = 0;
    // Only stereo input can leave a carry. Pushing 5 samples and then 3 stores two frames and
    // keeps the fifth sample, which then pairs with the first of the next block.
    if (s->carryCount > 0 && count > 0) {
        const int32_t frame[2] = { s->carry, samples[0] };
        s->carryCount = 0;
        ++s->fed;
        if (int code = PutFrame(s, frame, sink))
            return code;
        i = 1;
    }
    for (; i + s->inChannels <= count && !s->cancelled; i += s->inChannels) {
        ++s->fed;
        if (int code = PutFrame(s, samples + i, sink))
            return code;
    }
    if (i < count && !s->cancelled) {
        s->carry = samples[i];
        s->carryCount = 1;
    }
    // Converts what this block has made available; otherwise frames would wait until the ring
    // filled up.
    return Run(s, sink);
}

int AudioObjectResampleEnd(AudioObjectResampleState* s, const AudioObjectResampleSink& sink)
{
    if (!s || !s->rings)
        return QL_CALLER_ERROR;
    // Must be set before the zeros go in, since it lifts the limit in Run that holds back the
    // newest frames.
    s->ended = true;
    s->carryCount = 0; // half a frame at the very end has no partner; it is dropped
    const int64_t lastOffset = s->firstOffset + s->tapCount - 1;
    // Adds just enough silence for the last real frame. With 1000 frames fed and a last offset of
    // 21, writing stops at 1021, and frame 999 reads up to 1020.
    while (!s->cancelled && s->written < s->fed + std::max<int64_t>(lastOffset, 0)) {
        if (int code = PutFrame(s, nullptr, sink))
            return code;
    }
    return Run(s, sink);
}

// End leaves the last partly filled buffer in the state, so this call must follow it or those
// samples are lost.
int AudioObjectResampleFlush(AudioObjectResampleState* s, const AudioObjectResampleSink& sink)
{
    if (!s)
        return QL_CALLER_ERROR;
    return WriteOut(s, sink);
}

// For a record whose memory belongs to the caller, such as the local one in
// AudioObjectResampleFrames.
void AudioObjectResampleFree(AudioObjectResampleState* state)
{
    if (state)
        FreeBuffers(state);
}

// For a record allocated by AudioObjectResampleChunked: the record goes as well as its buffers.
void AudioObjectResampleFreeState(AudioObjectResampleState* state)
{
    if (!state)
        return;
    FreeBuffers(state);
    AudioObjectDealloc(state, __FILE__);
}

// ---- Stream entry points ----

namespace {

int StreamWrite(void* context, const int32_t* samples, int64_t count)
{
    return AudioObjectWrite(static_cast<AudioObject*>(context), samples, count, nullptr);
}

// The cancel pointer leads into the output stream, so the stream must outlive the sink.
AudioObjectResampleSink StreamSink(AudioObject* out, int64_t progressFrames)
{
    return { StreamWrite, out, &out->cancel, out->progress, progressFrames };
}

// Reads up to `count` samples. A capture stream that has nothing yet is asked
// again every millisecond for up to ten seconds before it counts as ended.
int ReadInput(AudioObject* in, int32_t* buffer, int64_t count, int64_t* got)
{
    int code = AudioObjectRead(in, buffer, count, got);
    if (!AudioObjectIsLiveKind(AudioObjectGetKind(in)))
        return code;
    // The wait ends early on samples or an error code.
    for (int waited = 0; code == QL_SUCCESS && *got == 0 && waited < QL_RESAMPLE_LIVE_WAIT_MS; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        code = AudioObjectRead(in, buffer, count, got);
    }
    return code;
}

// Feeds the state from `in` until the input gives nothing more, `limit`
// samples were read (no limit when negative) or *abort is set. A read code
// other than the end of file is returned.
int Feed(AudioObject* in, AudioObjectResampleState* s, const AudioObjectResampleSink& sink, int64_t limit,
    const int* abort)
{
    int32_t staging[QL_RESAMPLE_STAGING];
    int64_t read = 0;
    while (!s->cancelled && !(abort && *abort)) {
        int64_t want = QL_RESAMPLE_STAGING;
        // A limit of 2500 samples is read as 1024, 1024 and 452.
        if (limit >= 0)
            want = std::min(want, limit - read);
        if (want <= 0)
            return QL_SUCCESS;
        int64_t got = 0;
        const int code = ReadInput(in, staging, want, &got);
        // Samples are converted before the code is examined, so those that arrive together with an
        // end of file or an error are not lost.
        if (got > 0) {
            read += got;
            if (int writeCode = AudioObjectResamplePush(s, staging, got, sink))
                return writeCode;
        }
        if (code == QL_END_OF_FILE)
            return QL_SUCCESS;
        if (code != QL_SUCCESS)
            return code; // a failing input is not a finished one
        if (got == 0)
            return QL_SUCCESS;
    }
    return QL_SUCCESS;
}

} // namespace

int AudioObjectResampleFrames(AudioObject* in, AudioObject* out, int zeroCrossings, float cutoff,
    float outRate, float gain, int64_t* outCount, const int* abort, int64_t maxFrames)
{
    if (outCount)
        *outCount = 0;
    if (!in || !out)
        return QL_CALLER_ERROR;
    // The record must start zeroed because Setup frees the buffers it finds.
    AudioObjectResampleState state {};
    int code = AudioObjectResampleSetup(&state, AudioObjectGetRate(in), AudioObjectGetChannels(in), outRate,
        AudioObjectGetChannels(out), zeroCrossings, cutoff, gain);
    if (code == QL_SUCCESS) {
        state.live = AudioObjectIsLiveKind(AudioObjectGetKind(in));
        // This count serves the progress fraction; the read limit below is set from maxFrames
        // alone and is in samples.
        const int64_t frames = maxFrames >= 0 ? maxFrames : AudioObjectGetFrames(in);
        const AudioObjectResampleSink sink = StreamSink(out, frames);
        code = Feed(in, &state, sink, maxFrames >= 0 ? maxFrames * state.inChannels : -1, abort);
        // An abort ends Feed with success, so the tail is still converted. A cancel or an error
        // skips the tail.
        if (code == QL_SUCCESS && !state.cancelled)
            code = AudioObjectResampleEnd(&state, sink);
        // What was converted before a read error or a cancel is still delivered.
        const int flushCode = AudioObjectResampleFlush(&state, sink);
        // The first failure is the one reported.
        if (code == QL_SUCCESS)
            code = flushCode;
        if (outCount)
            *outCount = state.outSamples;
    }
    AudioObjectResampleFree(&state);
    return code;
}

int AudioObjectResample(AudioObject* in, AudioObject* out, int zeroCrossings, float cutoff, float outRate,
    float gain, int64_t* outCount, const int* abort)
{
    return AudioObjectResampleFrames(in, out, zeroCrossings, cutoff, outRate, gain, outCount, abort, -1);
}

// The first call finds *state null, designs the filter and hands the record to the caller, who
// releases it with AudioObjectResampleFreeState. Later calls continue from it and do not look at
// the rate, filter and gain arguments again.
int AudioObjectResampleChunked(AudioObject* in, AudioObject* out, int zeroCrossings, float cutoff,
    float outRate, float gain, const int* abort, AudioObjectResampleState** state)
{
    if (!in || !out || !state)
        return QL_CALLER_ERROR;
    AudioObjectResampleState* s = *state;
    if (!s) {
        s = static_cast<AudioObjectResampleState*>(
            AudioObjectAllocZeroed(1, sizeof(AudioObjectResampleState), __FILE__, __LINE__));
        if (!s)
            return QL_OUT_OF_MEMORY;
        if (int code = AudioObjectResampleSetup(s, AudioObjectGetRate(in), AudioObjectGetChannels(in),
                outRate, AudioObjectGetChannels(out), zeroCrossings, cutoff, gain)) {
            AudioObjectResampleFreeState(s);
            return code;
        }
        s->live = AudioObjectIsLiveKind(AudioObjectGetKind(in));
        *state = s;
    } else if (AudioObjectGetChannels(in) != s->inChannels || AudioObjectGetChannels(out) != s->outChannels) {
        // The rings and the frame layout were sized for the first call's channels.
        return QL_CALLER_ERROR;
    }
    if (s->cancelled || s->ended)
        return QL_SUCCESS;
    const AudioObjectResampleSink sink = StreamSink(out, s->fed + AudioObjectGetFrames(in));
    // The abort flag is not passed on, since here it marks the last block: the input is read to
    // its end first, and then the tail is converted.
    int code = Feed(in, s, sink, -1, nullptr);
    if (code == QL_SUCCESS && abort && *abort && !s->cancelled)
        code = AudioObjectResampleEnd(s, sink);
    // Each block's output is delivered before returning, even after a failed read; the frames held
    // back for look-ahead remain in the rings.
    const int flushCode = AudioObjectResampleFlush(s, sink);
    return code != QL_SUCCESS ? code : flushCode;
}

// Runs the full Setup with equal channel counts and unit gain, so the record also receives rings
// and must be freed. Like Setup, it needs a zeroed or previously set up record.
int AudioObjectResampleDesignFilter(
    AudioObject* in, AudioObjectResampleState* state, int zeroCrossings, float cutoff, float outRate)
{
    if (!in || !state)
        return QL_CALLER_ERROR;
    const int channels = AudioObjectGetChannels(in);
    return AudioObjectResampleSetup(
        state, AudioObjectGetRate(in), channels, outRate, channels, zeroCrossings, cutoff, 1.0f);
}
