// Memory streams, the pointer list and handler lookup.
#include <gtest/gtest.h>

#include <vector>

#include "audioTranslate/formatHandlers.h"

namespace {

// Runs left-justified 32-bit samples through streams that store them in memory in narrower or
// companded codings, then checks counts, error codes and the stored values. Format supplies the
// sample layout at a fixed 8000 Hz, and a stream given a null buffer owns its storage, while one
// given a caller's buffer stays within it. A written stream is read back by reopening it, which
// shares the buffer, so the reader is freed before the writer. The remaining tests cover the
// pointer list, handler lookup and heap wrappers without any sample data.
AudioObjectFormat Format(int bytes, int style, int channels)
{
    // Brace initialisation rejects a narrowing from int to int16_t, so the byte count needs the
    // cast.
    AudioObjectFormat f { 8000.0f, static_cast<int16_t>(bytes), style, channels };
    return f;
}

TEST(MemStream, OwnedWriteStreamGrowsByDoubling)
{
    const AudioObjectFormat f = Format(4, QL_STYLE_SIGNED, 1);
    AudioObject* s = AudioObjectNewMemWrite(&f, nullptr, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(AudioObjectGetError(s), 0);
    // Capacity counts samples, not bytes: the 4098 expected below could not hold 1025 four-byte
    // samples, which take 4100 bytes.
    EXPECT_EQ(s->memCapacity, 1024);
    // One sample more than the initial 1024 forces a single growth. Multiplying by 65537 puts the
    // index in both 16-bit halves, so losing either half would show.
    std::vector<int32_t> in(1025);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<int32_t>(i * 65537);
    ASSERT_EQ(AudioObjectMemWriteSamples(s, in.data(), 1025), 0);
    // 4098 is 2 * (1024 + 1025): the old capacity plus the incoming count, doubled, not just 2 *
    // 1024.
    EXPECT_EQ(s->memCapacity, 4098);
    EXPECT_EQ(AudioObjectGetSamples(s), 1025);
    EXPECT_EQ(static_cast<int32_t*>(AudioObjectGetMemBuffer(s))[1024], in[1024]);

    // Emptied for reuse with its own buffer: no new allocation.
    void* buffer = AudioObjectGetMemBuffer(s);
    ASSERT_EQ(AudioObjectSetMemBuffer(s, buffer, 10), 0);
    EXPECT_EQ(AudioObjectGetMemBuffer(s), buffer);
    // The 10 passed above is room, not content, so the stream counts as empty.
    EXPECT_EQ(AudioObjectGetSamples(s), 0);
    AudioObjectFree(s);
}

TEST(MemStream, ReadOverCallersBufferThenEnd)
{
    const AudioObjectFormat f = Format(2, QL_STYLE_SIGNED, 2);
    std::vector<int16_t> frames(20);
    for (int i = 0; i < 20; ++i)
        frames[i] = static_cast<int16_t>(i - 10);
    AudioObject* s = AudioObjectNewMemRead(&f, frames.data(), 10);
    ASSERT_EQ(AudioObjectGetError(s), 0);
    std::vector<int32_t> out(64);
    // Starting at -1 shows that the read really sets the count.
    int64_t got = -1;
    // Asking for more than is there is no error. The count comes back in samples, 20 for 10 stereo
    // frames.
    EXPECT_EQ(AudioObjectRead(s, out.data(), 64, &got), 0);
    ASSERT_EQ(got, 20);
    EXPECT_EQ(out[0], -10 * 65536);
    EXPECT_EQ(out[19], 9 * 65536);
    // At the end a block read succeeds with a count of 0, whereas the single-sample read below
    // returns QL_END_OF_FILE.
    EXPECT_EQ(AudioObjectRead(s, out.data(), 64, &got), 0);
    EXPECT_EQ(got, 0);
    int32_t one = 0;
    EXPECT_EQ(AudioObjectReadOne(s, &one), QL_END_OF_FILE);
    // Frame 8 starts at sample 16 in stereo, which holds 16 - 10 = 6.
    ASSERT_EQ(AudioObjectSeekFrame(s, 8), 0);
    EXPECT_EQ(AudioObjectGetPositionFrame(s), 8);
    EXPECT_EQ(AudioObjectReadOne(s, &one), 0);
    EXPECT_EQ(one, 6 * 65536);
    // The stream has 10 frames, so 11 lies past the end and the seek is refused.
    EXPECT_EQ(AudioObjectSeekFrame(s, 11), QL_FAILURE);
    AudioObjectFree(s);
}

TEST(MemStream, ReopenSharesTheBuffer)
{
    const AudioObjectFormat f = Format(2, QL_STYLE_SIGNED, 1);
    AudioObject* w = AudioObjectNewMemWrite(&f, nullptr, 0);
    std::vector<int32_t> in(300);
    for (int i = 0; i < 300; ++i)
        in[i] = (i - 150) << 16;
    ASSERT_EQ(AudioObjectMemWriteSamples(w, in.data(), 300), 0);
    AudioObject* r = nullptr;
    // The reader gets its own position over the writer's storage. The low 16 bits of each input
    // are zero, so two-byte storage loses nothing and the exact comparison below holds.
    ASSERT_EQ(AudioObjectMemReopen(w, &r), 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(AudioObjectGetKind(r), QL_KIND_MEM_READ);
    EXPECT_EQ(AudioObjectGetFrames(r), 300);
    EXPECT_EQ(AudioObjectGetMemBuffer(r), AudioObjectGetMemBuffer(w));
    std::vector<int32_t> out(300);
    int64_t got = 0;
    ASSERT_EQ(AudioObjectRead(r, out.data(), 300, &got), 0);
    EXPECT_EQ(out, in);
    AudioObjectFree(r); // the buffer stays with w (the sanitizer sees any double free)
    // Reading through w after r is gone shows that the reader did not release the shared buffer.
    // The last value is 299 - 150 = 149.
    EXPECT_EQ(static_cast<int16_t*>(AudioObjectGetMemBuffer(w))[299], 149);

    AudioObject* bad = nullptr;
    EXPECT_EQ(AudioObjectMemReopen(nullptr, &bad), QL_CALLER_ERROR);
    EXPECT_EQ(bad, nullptr);
    AudioObjectFree(w);
}

TEST(MemStream, FullCallersBufferKeepsWhatFitsAndReportsIt)
{
    const AudioObjectFormat f = Format(2, QL_STYLE_SIGNED, 1);
    // The buffer has four elements but the stream is told of three, so the fourth is a guard that
    // must keep 0x5555.
    std::vector<int16_t> buffer(4, 0x5555);
    AudioObject* s = AudioObjectNewMemWrite(&f, buffer.data(), 3);
    ASSERT_EQ(AudioObjectGetError(s), 0);
    const int32_t in[5] = { 1 << 16, 2 << 16, 3 << 16, 4 << 16, 5 << 16 };
    EXPECT_EQ(AudioObjectMemWriteSamples(s, in, 2), 0);
    // Three samples arrive with room for one: the first is stored, the call fails, and the error
    // stays on the stream.
    EXPECT_EQ(AudioObjectMemWriteSamples(s, in + 2, 3), QL_CALLER_ERROR);
    EXPECT_EQ(AudioObjectGetError(s), QL_CALLER_ERROR);
    EXPECT_EQ(AudioObjectGetSamples(s), 3);
    EXPECT_EQ(buffer, (std::vector<int16_t> { 1, 2, 3, 0x5555 }));
    AudioObjectFree(s);
}

TEST(MemStream, RoundTripsInEveryMemoryCoding)
{
    // Narrow codings keep only the top bits, so 0x12345678 in two bytes returns 0x12340000.
    // Companded codings return the middle of a step: mu-law 1000 plus its bias of 132 is 1132,
    // which decodes as 1120 - 132 = 988, and A-law puts 1000 in the step from 992 to 1023, giving
    // 1008.
    struct {
        int bytes, style;
        bool swap;
        int32_t value, expect;
    } cases[] = {
        { 4, QL_STYLE_SIGNED, false, 0x12345678, 0x12345678 },
        { 4, QL_STYLE_SIGNED, true, -7, -7 },
        { 2, QL_STYLE_UNSIGNED, true, -0x7fff0000, -0x7fff0000 },
        { 2, -1, false, 0x12345678, 0x12340000 },
        { 1, QL_STYLE_UNSIGNED, false, -0x01000000, -0x01000000 },
        { 1, QL_STYLE_SIGNED, false, 0x7f000000, 0x7f000000 },
        { 1, QL_STYLE_ULAW, false, 1000 << 16, 988 << 16 },
        { 1, QL_STYLE_ALAW, false, -(1000 << 16), -(1008 << 16) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << "/" << c.style << "/" << c.swap);
        const AudioObjectFormat f = Format(c.bytes, c.style, 1);
        AudioObject* w = AudioObjectNewMemWrite(&f, nullptr, 4);
        // The flag is set on the writer alone, so a swapped case passes only if the reopened
        // stream reads the bytes in the same order.
        w->byteSwap = c.swap;
        ASSERT_EQ(AudioObjectMemWriteSamples(w, &c.value, 1), 0);
        AudioObject* r = nullptr;
        ASSERT_EQ(AudioObjectMemReopen(w, &r), 0);
        int32_t back = 0;
        EXPECT_EQ(AudioObjectReadOne(r, &back), 0);
        EXPECT_EQ(back, c.expect);
        AudioObjectFree(r);
        AudioObjectFree(w);
    }
}

TEST(MemStream, UnsupportedCodingsAndBadArguments)
{
    const AudioObjectFormat threeBytes = Format(3, QL_STYLE_SIGNED, 1);
    AudioObject* s = AudioObjectNewMemWrite(&threeBytes, nullptr, 4);
    const int32_t v = 1;
    // A three-byte coding is refused at the write, and the sample count stays 0.
    EXPECT_EQ(AudioObjectMemWriteSamples(s, &v, 1), QL_UNSUPPORTED_FORMAT);
    EXPECT_EQ(AudioObjectGetSamples(s), 0);
    AudioObjectFree(s);

    // A count no buffer could hold is refused before any size is worked out from it.
    const AudioObjectFormat mono = Format(2, QL_STYLE_SIGNED, 1);
    AudioObject* w = AudioObjectNewMemWrite(&mono, nullptr, 0);
    // One good sample goes in first, so the check after the refusal also shows that earlier
    // content survives.
    ASSERT_EQ(AudioObjectMemWriteSamples(w, &v, 1), 0);
    EXPECT_EQ(AudioObjectMemWriteSamples(w, &v, INT64_MAX), QL_CALLER_ERROR);
    EXPECT_EQ(AudioObjectGetSamples(w), 1);
    AudioObjectFree(w);

    const AudioObjectFormat noChannels = Format(2, QL_STYLE_SIGNED, -1);
    struct {
        const AudioObjectFormat* format;
        int64_t frames;
    } bad[] = { { nullptr, 1 }, { &mono, -1 }, { &noChannels, 4 } };
    for (const auto& b : bad) {
        AudioObject* r = AudioObjectNewMemRead(b.format, nullptr, b.frames);
        // A refused construction still returns an object carrying the error, which the caller has
        // to free.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(AudioObjectGetError(r), QL_CALLER_ERROR);
        AudioObjectFree(r);
    }
}

TEST(PointerList, GrowsAndIndexesSafely)
{
    AudioObjectList* list = AudioObjectListNew();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->capacity, 16);
    int items[17];
    for (int i = 0; i < 17; ++i)
        ASSERT_EQ(AudioObjectListPush(list, &items[i]), 0);
    // The seventeenth push overflows the 16 slots and doubles them.
    EXPECT_EQ(list->capacity, 32);
    EXPECT_EQ(AudioObjectListCount(list), 17);
    EXPECT_EQ(AudioObjectListItem(list, 16), &items[16]);
    // Index 17 is inside the capacity of 32 but past the count, and the count is the limit that
    // matters.
    EXPECT_EQ(AudioObjectListItem(list, 17), nullptr);
    EXPECT_EQ(AudioObjectListItem(list, -1), nullptr);
    EXPECT_EQ(AudioObjectListPush(nullptr, items), QL_CALLER_ERROR);
    // The items live on the stack, so the list may free only its own storage.
    AudioObjectListFree(list);
}

TEST(HandlerTable, LookupByNameAndCode)
{
    AudioObject* s = AudioObjectNewRecord();
    struct {
        const char* name;
        int code;
    } names[] = { { "WAV", 0 }, { "Mem", 0 }, { "raw", 0 }, { "sd2", QL_UNSUPPORTED_FORMAT },
        { "xyz", QL_UNSUPPORTED_FORMAT } };
    for (const auto& n : names) {
        ASSERT_EQ(AudioObjectSetHandlerName(s, n.name), 0);
        EXPECT_EQ(AudioObjectFindHandler(s), n.code) << n.name;
    }
    struct {
        int16_t code;
        int result;
    } codes[] = { { QL_FORMAT_WAV, 0 }, { QL_FORMAT_AIFC, QL_UNSUPPORTED_FORMAT },
        { QL_FORMAT_RA, QL_UNSUPPORTED_FORMAT }, { 3, QL_UNSUPPORTED_FORMAT }, { QL_FORMAT_RAW, 0 } };
    for (const auto& c : codes) {
        s->requestedCode = c.code;
        EXPECT_EQ(AudioObjectSelectHandler(s), c.result) << c.code;
        // The stream's error follows the latest lookup: the successful raw entry at the end clears
        // the failure before it.
        EXPECT_EQ(AudioObjectGetError(s), c.result);
    }
    // Swapping returns the code being replaced, which is QL_FORMAT_RAW only because raw ends the
    // table above.
    EXPECT_EQ(AudioObjectSwapFormatCode(s, QL_FORMAT_MP3), QL_FORMAT_RAW);
    EXPECT_EQ(AudioObjectFindHandler(nullptr), QL_INTERNAL_ERROR);
    AudioObjectFree(s);
}

TEST(AllocationWrappers, PassToTheHeap)
{
    auto* p = static_cast<int*>(AudioObjectAllocZeroed(4, sizeof(int), __FILE__, __LINE__));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[3], 0);
    p = static_cast<int*>(AudioObjectRealloc(p, 64 * sizeof(int), __FILE__, __LINE__));
    ASSERT_NE(p, nullptr);
    // Touches the last element of the enlarged block, so one that is too short shows under a
    // memory checker.
    p[63] = 1;
    AudioObjectDealloc(p, __FILE__);
    AudioObjectDealloc(nullptr, __FILE__);
}

} // namespace
