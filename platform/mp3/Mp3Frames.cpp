// MPEG audio Layer III frame headers, the Xing/Info tag and the frame scan.
#include "platform/mp3/Mp3Frames.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/bytes/ByteOrder.h"

namespace {

using platform::ReadBE32;
using platform::WriteBE16;
using platform::WriteBE32;

// Turns raw MPEG Layer III bytes into frame sizes, stream properties and sample counts.
// Mp3ParseFrameHeader is the base: the chain search and the file scan step from frame to frame by
// the frameBytes it computes. Mp3ScanFile finds a trustworthy starting chain in a probe, reads a
// Xing/Info tag from the first frame if there is one, then walks the audio frames through a
// RegionReader and resynchronises where a header does not fit. FindTag locates the tag fields for
// both reading and patching, so the two agree on offsets.
const int kBitRatesV1[16] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 };
// Both tables hold kbit/s and are indexed by the four bit-rate bits of the header. Entries 0 and
// 15 have no usable rate; the parser rejects them before the lookup, so a zero never reaches the
// frame size.
const int kBitRatesV2[16] = { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 };
// MPEG-1 rates; the parser halves them for MPEG-2 and quarters them for MPEG-2.5, so 44100 gives
// 22050 and 11025.
const int kRatesV1[3] = { 44100, 48000, 32000 };

// CRC-16 with the reflected polynomial 0x8005 and a zero start, as the
// encoder's tag carries it.
uint16_t TagCrc(const uint8_t* bytes, size_t count)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        // Bits leave at the low end, so the polynomial appears bit-reversed as 0xA001.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

// Layout of the tag inside a frame: where its fields stand, or false.
struct TagLayout {
    int flagsOffset;
    int framesOffset;
    int bytesOffset;
    int extensionOffset;
};

bool FindTag(const uint8_t* frame, size_t count, const Mp3FrameHeader& header, TagLayout* layout)
{
    // The tag stands where the main data would begin, after header and side information: offset 36
    // in an MPEG-1 stereo frame, 21 in mono.
    size_t start = 4 + size_t(header.sideInfoBytes);
    if (count < start + 8 || size_t(header.frameBytes) < start + 8)
        return false;
    if (std::memcmp(frame + start, "Xing", 4) != 0 && std::memcmp(frame + start, "Info", 4) != 0)
        return false;
    uint32_t flags = ReadBE32(frame + start + 4);
    size_t p = start + 8;
    layout->flagsOffset = int(start + 4);
    layout->framesOffset = -1;
    layout->bytesOffset = -1;
    // Optional fields follow in flag order and take no room when absent, so each offset depends on
    // the flags before it. With all four set in MPEG-1 stereo, frames stand at 44, bytes at 48 and
    // the extension at 44 + 4 + 4 + 100 + 4 = 156.
    if (flags & 1) {
        layout->framesOffset = int(p);
        p += 4;
    }
    if (flags & 2) {
        layout->bytesOffset = int(p);
        p += 4;
    }
    if (flags & 4)
        p += 100;
    if (flags & 8)
        p += 4;
    // Both limits matter: count guards the buffer, frameBytes keeps the fields from running into
    // the next frame.
    if (p > count || p > size_t(header.frameBytes))
        return false;
    // The encoder's extension: nine characters of encoder name (the first one
    // not zero), then its fields; delay and padding end 24 bytes in. Decoders
    // take it without checking its checksum, and so do we.
    layout->extensionOffset = -1;
    if (p + 24 <= count && p + 24 <= size_t(header.frameBytes) && frame[p] != 0)
        layout->extensionOffset = int(p);
    return true;
}

} // namespace

// Reads b[0] to b[3] without a length, so callers must have four bytes at hand. On false, *out is
// left untouched.
bool Mp3ParseFrameHeader(const uint8_t* b, Mp3FrameHeader* out)
{
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return false;
    int versionBits = (b[1] >> 3) & 3;
    int layerBits = (b[1] >> 1) & 3;
    int rateIndex = b[2] >> 4;
    int sampleRateIndex = (b[2] >> 2) & 3;
    // Refuses the reserved version, other layers, free-format and invalid bit rates, and the
    // reserved emphasis. Sample-rate index 3 must go too, as it would read past kRatesV1.
    if (versionBits == 1 || layerBits != 1 || rateIndex == 0 || rateIndex == 15 || sampleRateIndex == 3
        || (b[3] & 3) == 2)
        return false;
    Mp3FrameHeader h {};
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    int divisor = h.version == 1 ? 1 : h.version == 2 ? 2 : 4;
    h.sampleRate = kRatesV1[sampleRateIndex] / divisor;
    h.channels = (b[3] >> 6) == 3 ? 1 : 2;
    // MPEG-2 and MPEG-2.5 share the second table.
    h.bitRate = (h.version == 1 ? kBitRatesV1[rateIndex] : kBitRatesV2[rateIndex]) * 1000;
    int padding = (b[2] >> 1) & 1;
    if (h.version == 1) {
        h.samplesPerFrame = 1152;
        // The division rounds down and the padding bit adds the odd byte: 128000 bit/s at 44100 Hz
        // gives 417, or 418 when padded. The largest result is 1441, at 320000 bit/s and 32000 Hz.
        h.frameBytes = 144 * h.bitRate / h.sampleRate + padding;
        h.sideInfoBytes = h.channels == 1 ? 17 : 32;
    } else {
        h.samplesPerFrame = 576;
        h.frameBytes = 72 * h.bitRate / h.sampleRate + padding;
        h.sideInfoBytes = h.channels == 1 ? 9 : 17;
    }
    *out = h;
    return true;
}

bool Mp3SameStream(const Mp3FrameHeader& a, const Mp3FrameHeader& b)
{
    // Bit rate and channel count are left out of the comparison, so a variable bit rate stream
    // still counts as one stream.
    return a.version == b.version && a.sampleRate == b.sampleRate;
}

bool Mp3ParseInfoTag(const uint8_t* frame, size_t count, const Mp3FrameHeader& header, Mp3InfoTag* out)
{
    *out = Mp3InfoTag {};
    // Zero would be a valid-looking offset, so absent fields are marked -1 even when no tag is
    // found.
    out->framesOffset = out->bytesOffset = out->extensionOffset = -1;
    TagLayout layout;
    if (!FindTag(frame, count, header, &layout))
        return false;
    out->present = true;
    out->framesOffset = layout.framesOffset;
    out->bytesOffset = layout.bytesOffset;
    out->extensionOffset = layout.extensionOffset;
    if (layout.framesOffset >= 0) {
        out->hasFrames = true;
        out->frames = ReadBE32(frame + layout.framesOffset);
    }
    if (layout.bytesOffset >= 0)
        out->bytes = ReadBE32(frame + layout.bytesOffset);
    if (layout.extensionOffset >= 0) {
        const uint8_t* d = frame + layout.extensionOffset + 21;
        out->hasEncoderInfo = true;
        // Two 12-bit numbers share three bytes: 24 05 10 (hex) gives delay 0x240 = 576 and padding
        // 0x510 = 1296.
        out->delay = (d[0] << 4) | (d[1] >> 4);
        out->padding = ((d[1] & 0x0F) << 8) | d[2];
    }
    return true;
}

bool Mp3PatchInfoTag(
    uint8_t* frame, size_t count, const Mp3FrameHeader& header, uint32_t frames, uint32_t bytes, int padding)
{
    TagLayout layout;
    if (!FindTag(frame, count, header, &layout))
        return false;
    if (layout.framesOffset >= 0)
        WriteBE32(frame + layout.framesOffset, frames);
    if (layout.bytesOffset >= 0)
        WriteBE32(frame + layout.bytesOffset, bytes);
    if (layout.extensionOffset >= 0) {
        uint8_t* e = frame + layout.extensionOffset;
        // The field has 12 bits; values outside 0 to 4095 are clamped so they cannot spill into
        // the delay.
        if (padding < 0)
            padding = 0;
        if (padding > 0xFFF)
            padding = 0xFFF;
        // The high four bits of this byte are the low bits of the delay and must survive.
        e[22] = uint8_t((e[22] & 0xF0) | (padding >> 8));
        e[23] = uint8_t(padding);
        const size_t crcAt = size_t(layout.extensionOffset) + 34;
        if (crcAt + 2 <= count && crcAt + 2 <= size_t(header.frameBytes)) {
            WriteBE32(e + 28, bytes); // music length: the whole stream, tag frame included
            // The checksum covers everything in the frame before itself, so it has to be computed
            // after all the other fields are written.
            uint16_t crc = TagCrc(frame, crcAt);
            WriteBE16(e + 34, crc);
        }
    }
    return true;
}

int64_t Mp3Id3v2Length(const uint8_t* b, size_t count)
{
    if (count < 10 || std::memcmp(b, "ID3", 3) != 0 || b[3] == 0xFF || b[4] == 0xFF)
        return 0;
    int64_t size = 0;
    for (int i = 6; i < 10; ++i) {
        if (b[i] & 0x80)
            return 0;
        // Each size byte carries seven bits: 00 00 02 01 gives 2 * 128 + 1 = 257, and 267 with the
        // ten header bytes. The result may exceed count, since only the header is examined.
        size = (size << 7) | b[i];
    }
    const bool footer = b[3] >= 4 && (b[5] & 0x10);
    return 10 + size + (footer ? 10 : 0);
}

int64_t Mp3FindFrameChain(const uint8_t* bytes, size_t count, size_t searchLimit, int needed, bool atEnd)
{
    for (size_t start = 0; start + 4 <= count && start <= searchLimit; ++start) {
        Mp3FrameHeader first;
        if (!Mp3ParseFrameHeader(bytes + start, &first))
            continue;
        size_t pos = start;
        int found = 0;
        Mp3FrameHeader h = first;
        while (true) {
            ++found;
            pos += size_t(h.frameBytes);
            // The last frame needed is judged by its header alone; its body may reach beyond
            // count.
            if (found >= needed)
                return int64_t(start);
            if (pos == count && atEnd)
                return int64_t(start);
            if (pos + 4 > count)
                break;
            // Each header is compared with the first of the chain, not with its neighbour. A
            // mismatch drops this start, and the search moves on by one byte.
            if (!Mp3ParseFrameHeader(bytes + pos, &h) || !Mp3SameStream(first, h))
                break;
        }
    }
    return -1;
}

namespace {

// Sequential reader over [start, end) of a file, with a window of bytes.
class RegionReader {
public:
    RegionReader(FILE* file, int64_t end)
        : m_file(file)
        , m_end(end)
    {
    }

    // Makes bytes [pos, pos + count) available; false when the region or file ends first.
    const uint8_t* At(int64_t pos, size_t count)
    {
        if (pos < 0 || pos + int64_t(count) > m_end)
            return nullptr;
        // A returned pointer lasts only until a later call refills the buffer, so callers parse
        // what they need before asking for more.
        if (pos >= m_base && pos + int64_t(count) <= m_base + int64_t(m_buffer.size()))
            return m_buffer.data() + (pos - m_base);
        // Reading a whole window ahead lets the scan's many four-byte requests be served from
        // memory. Trimming to the region's end still leaves at least count bytes, by the check
        // above.
        size_t want = std::max<size_t>(count, kWindow);
        if (pos + int64_t(want) > m_end)
            want = size_t(m_end - pos);
        m_buffer.resize(want);
        if (fseeko(m_file, pos, SEEK_SET) != 0) {
            m_failed = true;
            return nullptr;
        }
        size_t got = fread(m_buffer.data(), 1, want, m_file);
        m_buffer.resize(got);
        m_base = pos;
        if (got < count) {
            // Only a real read error counts as failure; a file that ends early just yields null.
            m_failed = ferror(m_file) != 0;
            return nullptr;
        }
        return m_buffer.data();
    }
    bool failed() const { return m_failed; }

private:
    static constexpr size_t kWindow = 1 << 16;
    FILE* m_file;
    int64_t m_end;
    int64_t m_base = 0;
    std::vector<uint8_t> m_buffer;
    bool m_failed = false;
};

} // namespace

bool Mp3ScanFile(FILE* file, int64_t start, int64_t end, Mp3Scan* out)
{
    *out = Mp3Scan {};
    if (!file || start < 0 || end <= start)
        return false;
    RegionReader reader(file, end);

    // The first chain, within the first 8192 bytes of junk.
    size_t probeBytes = size_t(std::min<int64_t>(end - start, 8192 + 4 * 1441));
    // The probe reaches 13956 bytes at most: a chain starting at the 8192 limit still has room for
    // its frames, each 1441 bytes or less.
    const uint8_t* probe = reader.At(start, probeBytes);
    if (!probe)
        return false;
    int64_t first
        = Mp3FindFrameChain(probe, probeBytes, 8192, MP3_CHAIN_FRAMES, start + int64_t(probeBytes) == end);
    if (first < 0)
        return false;
    out->firstFrame = start + first;
    Mp3ParseFrameHeader(probe + first, &out->header);
    Mp3FrameHeader stream = out->header;

    int64_t pos = out->firstFrame;
    const uint8_t* frame = reader.At(pos, size_t(stream.frameBytes));
    if (frame && Mp3ParseInfoTag(frame, size_t(stream.frameBytes), stream, &out->tag)) {
        out->tagFrameBytes = stream.frameBytes;
        pos += stream.frameBytes;
    }
    out->audioStart = pos;
    out->audioEnd = pos;
    // The tag frame may have a different bit rate from the audio, so the reported header is taken
    // from the first audio frame.
    bool haveAudioHeader = false;

    while (true) {
        const uint8_t* b = reader.At(pos, 4);
        if (!b)
            break;
        Mp3FrameHeader h;
        if (Mp3ParseFrameHeader(b, &h) && Mp3SameStream(stream, h)) {
            // audioEnd stays after the last complete frame.
            if (pos + h.frameBytes > end)
                break; // an incomplete last frame is not audio
            if (!haveAudioHeader) {
                out->header = h;
                out->constantBitRate = true;
                haveAudioHeader = true;
            } else if (h.bitRate != out->header.bitRate) {
                out->constantBitRate = false;
            }
            pos += h.frameBytes;
            out->frames += 1;
            out->audioBytes += h.frameBytes;
            out->audioEnd = pos;
            continue;
        }
        // Damaged stretch: look for the next header that another one follows.
        int64_t next = pos + 1;
        bool found = false;
        while (true) {
            const uint8_t* c = reader.At(next, 4);
            if (!c)
                break;
            Mp3FrameHeader g, g2;
            if (Mp3ParseFrameHeader(c, &g) && Mp3SameStream(stream, g)) {
                int64_t after = next + g.frameBytes;
                // One matching header in damaged data may be chance, so a candidate needs a second
                // header behind it, or must end exactly at the region's end.
                if (after == end) {
                    found = true;
                    break;
                }
                const uint8_t* d = reader.At(after, 4);
                if (d && Mp3ParseFrameHeader(d, &g2) && Mp3SameStream(stream, g2)) {
                    found = true;
                    break;
                }
            }
            ++next;
        }
        // No further frame, for instance in a trailing metadata tag: the walk ends and audioEnd
        // excludes these bytes.
        if (!found)
            break;
        pos = next;
    }
    // Running into the region's end is the normal way out; a read error instead makes the whole
    // scan fail, although *out is partly filled.
    if (reader.failed())
        return false;
    // A tag frame without any audio after it still counts as a valid, empty stream.
    if (out->frames == 0 && out->tagFrameBytes == 0)
        return false;
    if (!haveAudioHeader)
        out->header = stream;

    int64_t spf = out->header.samplesPerFrame;
    out->samples = out->frames * spf;
    // The tag's delay and padding are trimmed by the decoder when the tag
    // describes these very frames.
    out->gapless = out->tag.present && out->tag.hasEncoderInfo && out->tag.hasFrames
        && int64_t(out->tag.frames) == out->frames
        && out->samples > int64_t(out->tag.delay) + out->tag.padding;
    // For 100 frames of 1152 samples, delay 576 and padding 1296, 115200 becomes 113328. The
    // condition above keeps the result positive.
    if (out->gapless)
        out->samples -= out->tag.delay + out->tag.padding;
    return true;
}
