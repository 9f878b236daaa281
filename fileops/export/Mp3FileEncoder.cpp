/*
 * Turns blocks of 16-bit samples into MP3 frames and writes them at a tracked position in a file.
 * The calls build on each other: Open, SetOutputFormat, CreateOutput, Encode for each block with
 * `last` set on the final one, then Finish. Frames and the header frame share the buffer m_frames,
 * so its content has to be written before the encoder is called again. Writes go through Put,
 * which leaves the outcome in writeError.
 */
#include "fileops/export/Mp3FileEncoder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>

#include "platform/files/SafeFiles.h"

namespace exportjobs {

namespace {

// Passes that neither take input nor give output before the encoder counts
// as stuck.
constexpr int kMaxEmptyPasses = 200;

} // namespace

int WriteFramesAt(int fd, uint64_t offset, const void* data, size_t size)
{
    return platform::WriteAllAt(fd, offset, std::string_view(static_cast<const char*>(data), size));
}

Mp3FileEncoder::OpenResult Mp3FileEncoder::Open(
    int rate, int channels, int allowIntensity, int allowDownmix, int vbrQuality)
{
    m_encoder.reset(mp3EncOpen(rate, channels, 0));
    if (!m_encoder)
        return OpenFailed;
    Mp3EncConfiguration* config = mp3EncGetConfiguration(m_encoder.get());
    if (!config)
        return ConfigurationFailed;
    config->allowIntensity = allowIntensity;
    config->allowDownmix = allowDownmix;
    config->vbrQuality = vbrQuality;
    if (!mp3EncSetConfiguration(m_encoder.get(), config))
        return ConfigurationFailed;
    m_vbrQuality = vbrQuality;
    return Opened;
}

const Mp3EncOutputFormatList* Mp3FileEncoder::OutputFormats()
{
    return mp3EncGetOutputFormats(m_encoder.get());
}

bool Mp3FileEncoder::SetOutputFormat(const Mp3EncOutputFormat& format)
{
    return mp3EncSetOutputFormat(m_encoder.get(), &format) != 0;
}

// There is no O_CREAT, so the file must already exist; a missing one comes back as errno.
int Mp3FileEncoder::CreateOutput(const std::string& path, WriteFn write)
{
    m_write = write;
    m_written = 0;
    m_file.reset(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!m_file.valid())
        return errno;
    if (m_vbrQuality != 0) {
        const int header = mp3EncGetVbrHeader(m_encoder.get(), m_frames.data(), kOutputBufferBytes);
        if (header > 0) {
            if (!Put(m_frames.data(), static_cast<size_t>(header), 0))
                return writeError;
            // Frames start behind the header, which leaves offset 0 for Finish to write over.
            m_written = static_cast<uint64_t>(header);
        }
    }
    return 0;
}

bool Mp3FileEncoder::Put(const uint8_t* data, size_t size, uint64_t at)
{
    if (size == 0)
        return true;
    writeError = m_write(m_file.get(), at, data, size);
    return writeError == 0;
}

Mp3FileEncoder::Result Mp3FileEncoder::Encode(
    const std::vector<int16_t>& pcm, bool last, const std::atomic<bool>& cancel)
{
    size_t offset = 0;
    const size_t bytes = pcm.size() * 2;
    int emptyPasses = 0;
    for (;;) {
        if (cancel.load())
            return Cancelled;
        const size_t left = bytes - offset * 2;
        if (left == 0 && !last)
            return Done;
        int32_t consumed = 0;
        const int produced = mp3EncEncodeFrame(m_encoder.get(), left ? pcm.data() + offset : nullptr,
            static_cast<int32_t>(left), &consumed, m_frames.data(), kOutputBufferBytes, 0, 0);
        if (produced < 0)
            return EncodeFailed;
        // The count is in bytes and must stay within the block and on a whole sample: with 100
        // bytes left and 51 reported, 50 count and offset moves on by 25 samples.
        consumed = std::clamp<int32_t>(consumed, 0, static_cast<int32_t>(left)) & ~1;
        offset += static_cast<size_t>(consumed) / 2;
        if (!Put(m_frames.data(), static_cast<size_t>(produced), m_written))
            return WriteFailed;
        m_written += static_cast<uint64_t>(produced);
        // Only a last block gets here with nothing left; the passes with null input go on until
        // the encoder has no more frames to give.
        if (left == 0 && produced == 0)
            return Done;
        // A pass that takes or gives anything restarts the count, so only 201 empty passes in a
        // row fail.
        if (produced == 0 && consumed == 0) {
            if (++emptyPasses > kMaxEmptyPasses)
                return EncodeFailed;
        } else {
            emptyPasses = 0;
        }
    }
}

Mp3FileEncoder::Result Mp3FileEncoder::Finish()
{
    if (m_vbrQuality != 0) {
        const int header = mp3EncGetVbrHeader(m_encoder.get(), m_frames.data(), kOutputBufferBytes);
        if (header > 0 && !Put(m_frames.data(), static_cast<size_t>(header), 0))
            return WriteFailed;
    }
    m_file.reset();
    return Done;
}

} // namespace exportjobs
