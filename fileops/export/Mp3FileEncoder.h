// The MP3 encoder and the file its frames go to, as the MP3 export and the
// archive's MP3 sections share them: the encoder opened and configured, an
// output format chosen, blocks of 16-bit samples encoded and written in order,
// the encoder drained after the last block and its header frame put over the
// start of the file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sndxio.h"

namespace exportjobs {

// The top 16 bits of a 32-bit sample, as the encoder takes it.
inline int16_t Top16(int32_t v)
{
    return static_cast<int16_t>(v >> 16);
}

class Mp3FileEncoder {
public:
    // Writes `size` bytes at `offset` of the file `fd`; 0 or errno.
    using WriteFn = int (*)(int fd, uint64_t offset, const void* data, size_t size);
    static constexpr int kOutputBufferBytes = 12288;

    enum Result {
        Done,
        Cancelled,
        EncodeFailed, // the encoder refused a block
        WriteFailed,  // writing the frames failed: writeError holds errno
    };

    // Opens the encoder for `rate` and `channels` and hands it the intensity,
    // downmix and VBR choices (vbrQuality 0: constant bit rate).
    // OpenFailed when the encoder refuses rate or channels.
    enum OpenResult { Opened, OpenFailed, ConfigurationFailed };
    OpenResult Open(int rate, int channels, int allowIntensity, int allowDownmix, int vbrQuality);

    // The encoder's output formats (null before Open) and the choice of one.
    const Mp3EncOutputFormatList* OutputFormats();
    bool SetOutputFormat(const Mp3EncOutputFormat& format);

    // Opens `path` for the frames, written through `write`; 0 or errno. With
    // a variable bit rate the header frame's place comes first.
    int CreateOutput(const std::string& path, WriteFn write);

    // Encodes one block; after the last one (`last`) drains the encoder.
    // Checked between passes, a set `cancel` ends the block at once.
    Result Encode(const std::vector<int16_t>& pcm, bool last, const std::atomic<bool>& cancel);

    // Puts the header frame of a variable bit rate over the start of the file
    // and closes it: Done or WriteFailed.
    Result Finish();

    int writeError = 0;

private:
    bool Put(const uint8_t* data, size_t size, uint64_t at);

    sndxio::Encoder m_encoder;
    sndxio::Fd m_file;
    WriteFn m_write = nullptr;
    int m_vbrQuality = 0;
    uint64_t m_written = 0;
    std::vector<uint8_t> m_frames = std::vector<uint8_t>(kOutputBufferBytes);
};

// Writes through the files layer's positioned write.
int WriteFramesAt(int fd, uint64_t offset, const void* data, size_t size);

} // namespace exportjobs
