// Mixing block: adds several streams of one format into one with a gain,
// reports the peak and the clipped samples, and keeps what some inputs had
// beyond the others for the next call.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audioTranslate/sndxioPrivate.h"
#include "utils/qlSimd.h"

namespace {

constexpr int64_t kChunk = 4096;

// The first input's samples as fractions of full scale. Starting the sum from
// them rather than adding them to 0 changes nothing: no sample gives -0.
// The division is what the mix costs, and the wide copies do more of them at
// once.
QL_WIDE_CLONES void FirstFractions(double* acc, const int32_t* buf, int64_t len)
{
    for (int64_t k = 0; k < len; ++k)
        acc[k] = buf[k] / 2147483647.0;
}

QL_WIDE_CLONES void AddFractions(double* acc, const int32_t* buf, int64_t len)
{
    for (int64_t k = 0; k < len; ++k)
        acc[k] += buf[k] / 2147483647.0;
}

// The sums (times the gain unless it is 1) back to samples, clipped at full
// scale; returns the samples clipped and raises *top to the largest
// magnitude. The sums are finite, so the largest magnitude does not depend on
// the order it is looked for in: eight of them are kept side by side, and
// the loop has no branch left to keep it from being vectorised.
QL_AVX2_CLONES int64_t ToSamples(const double* acc, int32_t* buf, int64_t len, float gain, double* top)
{
    const bool scaled = gain != 1.0f;
    const double g = gain;
    constexpr int kLanes = 8;
    double tops[kLanes] = {};
    int64_t clips = 0;
    int64_t k = 0;
    auto one = [&](int64_t i, double& t) {
        const double s = scaled ? acc[i] * g : acc[i];
        t = std::max(t, std::fabs(s));
        const bool high = s > 1.0, low = s < -1.0;
        // Inside the range the product is converted; outside, a bound is,
        // so that no lane converts a value beyond the 32-bit range.
        const double inside = high ? 1.0 : low ? -1.0 : s;
        const int32_t v = static_cast<int32_t>(inside * 2147483647.0);
        buf[i] = high ? INT32_MAX : low ? -INT32_MAX : v;
        clips += high | low;
    };
    for (; k + kLanes <= len; k += kLanes)
        for (int l = 0; l < kLanes; ++l)
            one(k + l, tops[l]);
    for (; k < len; ++k)
        one(k, tops[0]);
    for (double t : tops)
        *top = std::max(*top, t);
    return clips;
}

int64_t Remaining(AudioObject* s)
{
    return s ? std::max<int64_t>(AudioObjectGetSamples(s) - s->position, 0) : 0;
}

void FreeLeftovers(AudioObjectList* list)
{
    for (int32_t i = 0; i < AudioObjectListCount(list); ++i)
        AudioObjectFree(static_cast<AudioObject*>(AudioObjectListItem(list, i)));
    list->count = 0;
}

// Reads count samples of one input, its leftover first; what cannot be read
// stays 0. Returns a read code other than end of data.
int ReadInput(AudioObject* leftover, AudioObject* input, int32_t* buf, int64_t count)
{
    int64_t done = 0;
    for (AudioObject* s : { leftover, input }) {
        if (!s || done == count)
            continue;
        int64_t got = 0;
        const int code = AudioObjectRead(s, buf + done, std::min(Remaining(s), count - done), &got);
        if (code != 0 && code != QL_END_OF_FILE)
            return code;
        done += got;
    }
    std::fill(buf + done, buf + count, 0);
    return 0;
}

// A new leftover per input holding the unread rest of its old leftover and of
// the input itself, as mono 32-bit samples (mixing goes sample by sample).
int KeepLeftovers(AudioObjectMixState* state, AudioObjectList* inputs, float rate)
{
    AudioObjectList* fresh = AudioObjectListNew();
    if (!fresh)
        return QL_OUT_OF_MEMORY;
    const AudioObjectFormat mono { rate, 4, QL_STYLE_SIGNED, 1 };
    const int32_t n = AudioObjectListCount(inputs);
    int code = 0;
    for (int32_t i = 0; i < n && code == 0; ++i) {
        auto* input = static_cast<AudioObject*>(AudioObjectListItem(inputs, i));
        auto* old = static_cast<AudioObject*>(AudioObjectListItem(state->leftovers, i));
        const int64_t rest = Remaining(old) + Remaining(input);
        AudioObject* keep = AudioObjectNewMemRead(&mono, nullptr, rest);
        if (!keep || AudioObjectGetError(keep) != 0) {
            AudioObjectFree(keep);
            code = QL_OUT_OF_MEMORY;
            break;
        }
        auto* buf = static_cast<int32_t*>(AudioObjectGetMemBuffer(keep));
        int64_t done = 0;
        for (AudioObject* s : { old, input }) {
            if (!s)
                continue;
            int64_t got = 0;
            const int rc = AudioObjectRead(s, buf + done, Remaining(s), &got);
            done += got;
            if (rc != 0 && rc != QL_END_OF_FILE) {
                std::printf("AudioObjectMixBuf(): got err = %d\n", rc);
                break;
            }
        }
        keep->totalSamples = done;
        if (AudioObjectListPush(fresh, keep) != 0) {
            AudioObjectFree(keep);
            code = QL_OUT_OF_MEMORY;
        }
    }
    FreeLeftovers(state->leftovers);
    AudioObjectListFree(state->leftovers);
    state->leftovers = fresh;
    if (code != 0)
        FreeLeftovers(fresh);
    return code;
}

} // namespace

int AudioObjectMixBuf(AudioObjectList* inputs, AudioObject* out, float gain, float* peak, int* clipped,
    AudioObjectMixState** state, int lastCall)
{
    const int32_t n = inputs ? AudioObjectListCount(inputs) : 0;
    if ((n == 0 && !lastCall) || !out || !state || !(gain >= -1.0f && gain <= 1.0f))
        return QL_CALLER_ERROR;
    if (!*state) {
        auto* s = static_cast<AudioObjectMixState*>(
            AudioObjectAllocZeroed(1, sizeof(AudioObjectMixState), __FILE__, __LINE__));
        if (!s || !(s->leftovers = AudioObjectListNew())) {
            AudioObjectDealloc(s, __FILE__);
            return QL_OUT_OF_MEMORY;
        }
        s->gain = gain;
        *state = s;
    }
    AudioObjectMixState* st = *state;
    st->samplesWritten = 0;
    if (peak)
        *peak = 0.0f;
    if (clipped)
        *clipped = 0;
    const int32_t kept = AudioObjectListCount(st->leftovers);
    if (n == 0) {
        int64_t rest = 0;
        for (int32_t i = 0; i < kept; ++i)
            rest += Remaining(static_cast<AudioObject*>(AudioObjectListItem(st->leftovers, i)));
        AudioObjectFinish(out);
        if (rest > 0)
            return QL_INTERNAL_ERROR;
        FreeLeftovers(st->leftovers);
        return 0;
    }
    auto finish = [&](int code) {
        if (lastCall)
            AudioObjectFinish(out);
        return code;
    };
    if (kept != 0 && kept != n)
        return finish(QL_CALLER_ERROR);

    const AudioObjectFormat* format = AudioObjectGetFormat(out);
    int64_t count = INT64_MAX;
    for (int32_t i = 0; i < n; ++i) {
        auto* input = static_cast<AudioObject*>(AudioObjectListItem(inputs, i));
        if (!input || !format || !AudioObjectFormatEqual(AudioObjectGetFormat(input), format))
            return finish(QL_CALLER_ERROR);
        count = std::min(count,
            Remaining(input) + Remaining(static_cast<AudioObject*>(AudioObjectListItem(st->leftovers, i))));
    }

    auto* acc = static_cast<double*>(AudioObjectAlloc(sizeof(double) * kChunk, __FILE__, __LINE__));
    auto* buf = static_cast<int32_t*>(AudioObjectAlloc(sizeof(int32_t) * kChunk, __FILE__, __LINE__));
    int code = acc && buf ? 0 : QL_OUT_OF_MEMORY;
    double top = 0.0;
    int64_t clips = 0;
    for (int64_t done = 0; done < count && code == 0;) {
        const int64_t len = std::min(kChunk, count - done);
        for (int32_t i = 0; i < n && code == 0; ++i) {
            code = ReadInput(static_cast<AudioObject*>(AudioObjectListItem(st->leftovers, i)),
                static_cast<AudioObject*>(AudioObjectListItem(inputs, i)), buf, len);
            if (i == 0)
                FirstFractions(acc, buf, len);
            else
                AddFractions(acc, buf, len);
        }
        if (code != 0)
            break;
        clips += ToSamples(acc, buf, len, gain, &top);
        int64_t wrote = 0;
        code = AudioObjectWrite(out, buf, len, &wrote);
        if (code == 0) {
            done += len;
            st->samplesWritten = done;
        }
    }
    AudioObjectDealloc(acc, __FILE__);
    AudioObjectDealloc(buf, __FILE__);
    if (peak)
        *peak = static_cast<float>(top);
    if (clipped)
        *clipped = static_cast<int>(std::min<int64_t>(clips, INT32_MAX));
    if (code != 0)
        return finish(code);

    bool more = false;
    for (int32_t i = 0; i < n; ++i)
        more = more || Remaining(static_cast<AudioObject*>(AudioObjectListItem(inputs, i))) > 0
            || Remaining(static_cast<AudioObject*>(AudioObjectListItem(st->leftovers, i))) > 0;
    if (more)
        code = KeepLeftovers(st, inputs, AudioObjectGetRate(out));
    else
        FreeLeftovers(st->leftovers);
    return finish(code);
}
