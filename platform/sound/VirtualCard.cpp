// The virtual sound card: playback devices that write WAV files, capture
// devices that read them or make a tone, both paced by the program's clock.
#include "platform/sound/VirtualCard.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <deque>
#include <fstream>
#include <mutex>
#include <set>
#include <vector>

#include "platform/bytes/ByteOrder.h"
#include "platform/riff/Riff.h"
#include "platform/sound/CaptureQueue.h"
#include "platform/sys/Clock.h"

#include <fcntl.h>
#include <unistd.h>

namespace sound::virtualcard {

namespace {

namespace riff = platform::riff;

bool FormatUsable(const WaveFormat& f)
{
    if (f.channels < 1 || f.channels > 8 || f.rate < 1000 || f.rate > 384000)
        return false;
    if (f.blockAlign != f.channels * (f.bitsPerSample / 8))
        return false;
    if (f.tag == kTagPcm)
        return f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24
            || f.bitsPerSample == 32;
    if (f.tag == kTagALaw || f.tag == kTagMuLaw)
        return f.bitsPerSample == 8;
    return false;
}

bool SameFormat(const WaveFormat& a, const WaveFormat& b)
{
    return a.tag == b.tag && a.channels == b.channels && a.rate == b.rate
        && a.bitsPerSample == b.bitsPerSample;
}

// The value of silence in a sample of this format.
uint8_t SilenceByte(const WaveFormat& f)
{
    if (f.tag == kTagMuLaw)
        return 0xFF;
    if (f.tag == kTagALaw)
        return 0xD5;
    return f.bitsPerSample == 8 ? 0x80 : 0x00;
}

// Paces a device by the clock: how many frames have come due since the last
// call, counted from the moment the device started running.
class Pacer {
public:
    explicit Pacer(uint32_t rate)
        : m_rate(rate)
    {
    }
    void Start()
    {
        m_anchorMs = sys::NowMs();
        m_frames = 0;
    }
    uint64_t Due()
    {
        uint64_t now = sys::NowMs();
        uint64_t total = now > m_anchorMs ? (now - m_anchorMs) * m_rate / 1000 : 0;
        uint64_t due = total - std::min(total, m_frames);
        m_frames += due;
        return due;
    }

private:
    uint32_t m_rate;
    uint64_t m_anchorMs = 0;
    uint64_t m_frames = 0;
};

// A WAV file being written: the header is rewritten with the sizes after every
// block, so the file is whole at any moment. Written by position on a plain
// descriptor: a block costs two writes (its samples, then the header), which
// matters at a hundred blocks a second.
class WavWriter {
public:
    ~WavWriter() { Close(); }
    bool Open(const std::filesystem::path& path, const WaveFormat& f)
    {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_fd < 0)
            return false;
        m_fmt.tag = f.tag;
        m_fmt.channels = f.channels;
        m_fmt.rate = f.rate;
        m_fmt.bytesPerSecond = f.bytesPerSecond;
        m_fmt.blockAlign = f.blockAlign;
        m_fmt.bitsPerSample = f.bitsPerSample;
        m_dataBytes = 0;
        return m_ok = WriteHeader();
    }
    bool Append(const uint8_t* data, size_t bytes)
    {
        if (m_fd < 0 || !m_ok)
            return false;
        if (bytes > 0xFFFFFFFFu - 36 - m_dataBytes)
            return m_ok = false;
        if (!WriteAt(data, bytes, riff::kWaveHeaderBytes + m_dataBytes))
            return m_ok = false;
        m_dataBytes += static_cast<uint32_t>(bytes);
        return m_ok = WriteHeader();
    }
    // Closes the file; false when that fails (a write that failed earlier
    // was reported then, and the header still matches what was written).
    bool Close()
    {
        bool ok = true;
        if (m_fd >= 0) {
            if (m_dataBytes & 1) {
                const uint8_t pad = 0;
                ok = WriteAt(&pad, 1, riff::kWaveHeaderBytes + m_dataBytes);
            }
            ok = ::close(m_fd) == 0 && ok;
            m_fd = -1;
        }
        return ok;
    }

private:
    bool WriteHeader()
    {
        uint8_t h[riff::kWaveHeaderBytes];
        riff::MakeWaveHeader(h, m_fmt, 36 + m_dataBytes + (m_dataBytes & 1), m_dataBytes);
        return WriteAt(h, sizeof h, 0);
    }
    bool WriteAt(const uint8_t* data, size_t bytes, uint64_t at)
    {
        while (bytes > 0) {
            const ssize_t n = ::pwrite(m_fd, data, bytes, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            bytes -= static_cast<size_t>(n);
            at += static_cast<uint64_t>(n);
        }
        return true;
    }

    int m_fd = -1;
    riff::WaveFmt m_fmt;
    uint32_t m_dataBytes = 0;
    bool m_ok = false;
};

// The samples of a WAV file, read as they are needed.
class WavReader {
public:
    ~WavReader()
    {
        if (m_file)
            std::fclose(m_file);
    }
    // Opens the file and reads its format; false when it is missing or not a
    // WAV file we understand.
    bool Open(const std::filesystem::path& path)
    {
        m_file = std::fopen(path.c_str(), "rb");
        if (!m_file)
            return false;
        if (riff::ReadHead(m_file, "WAVE") != riff::Head::Form)
            return false;
        uint32_t size = 0;
        if (!riff::FindChunk(m_file, "fmt ", &size))
            return false;
        uint8_t fmt[40] = {};
        const uint32_t read = std::min<uint32_t>(size, sizeof fmt);
        if (size < riff::kFmtBytes || std::fread(fmt, 1, read, m_file) != read)
            return false;
        const riff::WaveFmt head = riff::ParseFmt(fmt);
        uint16_t tag = head.tag;
        if (tag == 0xFFFE && size >= 26)
            tag = platform::ReadLE16(fmt + 24); // the sub-format's tag
        m_format = MakeWaveFormat(tag, head.channels, head.rate, head.bitsPerSample);
        if (!riff::SkipRest(m_file, size, read) || !riff::FindChunk(m_file, "data", &size))
            return false;
        m_dataLeft = size;
        return FormatUsable(m_format);
    }
    const WaveFormat& format() const { return m_format; }
    // Reads up to `bytes`; what the file no longer has is left to the caller.
    // Passes over up to `bytes` of the samples.
    void Skip(uint64_t bytes)
    {
        uint64_t n = std::min(bytes, m_dataLeft);
        if (n && std::fseek(m_file, static_cast<long>(n), SEEK_CUR) != 0)
            n = m_dataLeft;
        m_dataLeft -= n;
    }
    size_t Read(uint8_t* out, size_t bytes)
    {
        size_t want = std::min<uint64_t>(bytes, m_dataLeft);
        size_t got = want ? std::fread(out, 1, want, m_file) : 0;
        m_dataLeft -= got;
        if (got < want)
            m_dataLeft = 0;
        return got;
    }

private:
    FILE* m_file = nullptr;
    WaveFormat m_format;
    uint64_t m_dataLeft = 0;
};

// The files of the playback devices open now, one entry per open device.
std::mutex gOpenOutputsMutex;
std::multiset<std::string> gOpenOutputs;

class VirtualOutput : public OutputDevice {
public:
    VirtualOutput(const WaveFormat& f)
        : m_format(f)
    {
    }
    // A device that opens once refuses while it is open elsewhere.
    bool Open(const std::filesystem::path& path, bool once)
    {
        {
            std::lock_guard lock(gOpenOutputsMutex);
            if (once && gOpenOutputs.count(path.string()))
                return false;
            gOpenOutputs.insert(path.string());
            m_path = path.string();
        }
        if (m_writer.Open(path, m_format))
            return true;
        Release();
        return false;
    }
    ~VirtualOutput() override
    {
        m_writer.Close();
        Release();
    }

    Result Poll() override
    {
        std::lock_guard lock(m_mutex);
        CatchUp();
        return m_failed ? Result::Failed : Result::Ok;
    }
    Result Write(WaveBuffer* buffer) override
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return Result::NotOpen;
        CatchUp();
        if (m_failed)
            return Result::Failed;
        buffer->done.store(false);
        if (m_queue.empty()) {
            m_pacer.Start();
            m_offset = 0;
        }
        m_queue.push_back(buffer);
        return Result::Ok;
    }
    Result Reset() override
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return Result::NotOpen;
        CatchUp();
        for (WaveBuffer* b : m_queue)
            b->done.store(true);
        m_queue.clear();
        m_played = 0;
        return Result::Ok;
    }
    uint64_t PlayedFrames() override
    {
        std::lock_guard lock(m_mutex);
        CatchUp();
        return m_format.blockAlign ? m_played / m_format.blockAlign : 0;
    }
    Result Close() override
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return Result::NotOpen;
        CatchUp();
        if (!m_queue.empty())
            return Result::StillPlaying;
        m_closed = true;
        Release();
        return m_writer.Close() ? Result::Ok : Result::Failed;
    }

private:
    void Release()
    {
        std::lock_guard lock(gOpenOutputsMutex);
        if (m_path.empty())
            return;
        gOpenOutputs.erase(gOpenOutputs.find(m_path));
        m_path.clear();
    }

    // Plays what the clock says has been played since the last call.
    void CatchUp()
    {
        if (m_queue.empty())
            return;
        uint64_t bytes = m_pacer.Due() * m_format.blockAlign;
        while (!m_queue.empty()) {
            WaveBuffer* b = m_queue.front();
            size_t take = std::min<uint64_t>(bytes, b->length - m_offset);
            if (take && !m_writer.Append(b->data + m_offset, take))
                m_failed = true;
            m_offset += take;
            m_played += take;
            bytes -= take;
            if (m_offset < b->length)
                break;
            b->done.store(true);
            m_queue.pop_front();
            m_offset = 0;
        }
    }

    std::mutex m_mutex;
    WaveFormat m_format;
    WavWriter m_writer;
    std::deque<WaveBuffer*> m_queue;
    size_t m_offset = 0; // bytes of the front buffer already played
    uint64_t m_played = 0; // bytes played since the open or the last reset
    Pacer m_pacer { m_format.rate };
    bool m_failed = false;
    bool m_closed = false;
    std::string m_path; // while it counts as open
};

class VirtualInput : public InputDevice {
public:
    VirtualInput(const WaveFormat& f, std::unique_ptr<WavReader> source)
        : m_format(f)
        , m_source(std::move(source))
    {
        // Without a file the input is a 1 kHz tone at a quarter of full scale
        // in every channel. Its phase repeats every second, so one second of
        // it is worked out here, at the open: a recording then takes no sine
        // per sample on its audio thread.
        if (!m_source) {
            m_tone.resize(m_format.rate);
            for (uint32_t frame = 0; frame < m_format.rate; ++frame) {
                const double v = 0.25 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(frame) / m_format.rate);
                m_tone[frame] = static_cast<int32_t>(std::lround(v * 2147483647.0));
            }
        }
    }

    void Poll() override
    {
        std::lock_guard lock(m_mutex);
        CatchUp();
    }
    Result AddBuffer(WaveBuffer* buffer) override
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return Result::NotOpen;
        CatchUp();
        m_queue.Add(buffer);
        return Result::Ok;
    }
    Result Start() override
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return Result::NotOpen;
        if (!m_running) {
            m_running = true;
            m_pacer.Start();
        }
        return Result::Ok;
    }
    Result Stop() override
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return Result::NotOpen;
        CatchUp();
        m_running = false;
        m_queue.FinishPartial();
        return Result::Ok;
    }
    Result Reset() override
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return Result::NotOpen;
        CatchUp();
        m_running = false;
        m_queue.FinishAll();
        return Result::Ok;
    }
    Result Close() override
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return Result::NotOpen;
        m_running = false;
        m_queue.Clear();
        m_closed = true;
        return Result::Ok;
    }
    bool TakeLost() override
    {
        std::lock_guard lock(m_mutex);
        CatchUp();
        bool lost = m_lost;
        m_lost = false;
        return lost;
    }

private:
    // Makes `frames` frames of the source into `out`.
    void Produce(uint8_t* out, uint64_t frames)
    {
        size_t bytes = frames * m_format.blockAlign;
        size_t got = m_source ? m_source->Read(out, bytes) : 0;
        if (m_source) {
            std::memset(out + got, SilenceByte(m_format), bytes - got);
            return;
        }
        // The tone, read from the second worked out at the open.
        int bytesPerSample = m_format.bitsPerSample / 8;
        for (uint64_t i = 0; i < frames; ++i, ++m_toneFrame) {
            const int32_t s = m_tone[m_toneFrame % m_format.rate];
            for (int c = 0; c < m_format.channels; ++c) {
                uint32_t u = static_cast<uint32_t>(s);
                if (bytesPerSample == 1)
                    u ^= 0x80000000u;
                for (int k = 0; k < bytesPerSample; ++k)
                    *out++ = static_cast<uint8_t>(u >> (8 * (4 - bytesPerSample + k)));
            }
        }
    }

    // Records what the clock says has been recorded since the last call.
    void CatchUp()
    {
        if (!m_running)
            return;
        uint64_t frames = m_pacer.Due();
        while (frames > 0) {
            if (m_queue.empty()) {
                // Nowhere to put them: the samples are lost, the source goes on.
                if (m_source)
                    m_source->Skip(frames * m_format.blockAlign);
                m_toneFrame += frames;
                frames = 0;
                m_lost = true;
                break;
            }
            WaveBuffer* b = m_queue.front();
            uint64_t room = (b->length - m_queue.filled()) / m_format.blockAlign;
            uint64_t n = std::min(room, frames);
            Produce(b->data + m_queue.filled(), n);
            m_queue.Filled(n * m_format.blockAlign, m_format.blockAlign);
            frames -= n;
        }
    }

    std::mutex m_mutex;
    WaveFormat m_format;
    std::unique_ptr<WavReader> m_source; // null: the tone
    CaptureQueue m_queue;
    Pacer m_pacer { m_format.rate };
    uint64_t m_toneFrame = 0;
    std::vector<int32_t> m_tone; // one second of the tone, by frame
    bool m_running = false;
    bool m_lost = false;
    bool m_closed = false;
};

// The device names listed in the folder's "unplugged" file, one a line.
std::vector<std::string> Unplugged()
{
    std::vector<std::string> names;
    const char* value = std::getenv(kVirtualCardVariable);
    if (!value || !*value)
        return names;
    std::ifstream in(std::filesystem::path(value) / "unplugged");
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            names.push_back(line);
    return names;
}

// Names and buses given in the folder's "devices" file: lines of
// "<input|output> <n>", a tab, the name, and optionally a tab and "usb".
struct GivenDevice {
    std::string name;
    bool usbBus = false;
};

std::optional<GivenDevice> Given(const std::string& kind, int n)
{
    const char* value = std::getenv(kVirtualCardVariable);
    if (!value || !*value)
        return std::nullopt;
    std::ifstream in(std::filesystem::path(value) / "devices");
    const std::string key = kind + " " + std::to_string(n);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || line.substr(0, tab) != key)
            continue;
        GivenDevice g;
        const size_t second = line.find('\t', tab + 1);
        g.name = line.substr(tab + 1, second == std::string::npos ? std::string::npos : second - tab - 1);
        g.usbBus = second != std::string::npos && line.substr(second + 1) == "usb";
        return g;
    }
    return std::nullopt;
}

std::vector<DeviceInfo> List(const char* prefix, int count)
{
    std::vector<DeviceInfo> list;
    const auto unplugged = Unplugged();
    const std::string kind = std::string(prefix) == "Virtual Input" ? "input" : "output";
    for (int i = 1; i <= count; ++i) {
        DeviceInfo d;
        d.name = std::string(prefix) + " " + std::to_string(i);
        if (auto given = Given(kind, i)) {
            d.name = CutName(given->name);
            d.usbBus = given->usbBus;
        }
        if (std::find(unplugged.begin(), unplugged.end(), d.name) != unplugged.end())
            continue;
        d.id = std::to_string(i);
        for (uint32_t rate : { 11025u, 22050u, 44100u, 48000u, 96000u })
            for (int ch = 1; ch <= 2; ++ch)
                for (int bits : { 8, 16 })
                    d.formats |= StandardFormatBit(rate, ch, bits);
        list.push_back(d);
    }
    return list;
}

// The device number of the card for a caller's number; -1 when there is none.
int DeviceIndex(int device, int count)
{
    if (device == kDefaultDevice)
        return 1;
    return device >= 0 && device < count ? device + 1 : -1;
}

} // namespace

std::optional<std::filesystem::path> Folder()
{
    const char* value = std::getenv(kVirtualCardVariable);
    if (!value || !*value)
        return std::nullopt;
    return std::filesystem::path(value);
}

std::vector<DeviceInfo> ListOutputs()
{
    return List("Virtual Output", kOutputDevices);
}

std::vector<DeviceInfo> ListInputs()
{
    return List("Virtual Input", kInputDevices);
}

std::filesystem::path OutputFile(const std::filesystem::path& folder, int device)
{
    return folder / ("output" + std::to_string(DeviceIndex(device, kOutputDevices)) + ".wav");
}

std::filesystem::path InputFile(const std::filesystem::path& folder, int device)
{
    return folder / ("input" + std::to_string(DeviceIndex(device, kInputDevices)) + ".wav");
}

Result QueryOutput(const std::filesystem::path&, int device, const WaveFormat& format)
{
    if (DeviceIndex(device, kOutputDevices) < 0)
        return Result::NoDriver;
    return FormatUsable(format) ? Result::Ok : Result::BadFormat;
}

Result OpenOutput(const std::filesystem::path& folder, int device, const WaveFormat& format,
    std::unique_ptr<OutputDevice>& out)
{
    Result r = QueryOutput(folder, device, format);
    if (r != Result::Ok)
        return r;
    auto dev = std::make_unique<VirtualOutput>(format);
    std::error_code ec;
    const bool once = std::filesystem::exists(folder / "opens-once", ec);
    if (!dev->Open(OutputFile(folder, device), once))
        return Result::Failed;
    out = std::move(dev);
    return Result::Ok;
}

namespace {

// Whether the capture device can record the format; the reader of its file,
// when it has one, is left in `source`.
Result CheckInput(const std::filesystem::path& folder, int device, const WaveFormat& format,
    std::unique_ptr<WavReader>& source)
{
    if (DeviceIndex(device, kInputDevices) < 0)
        return Result::NoDriver;
    if (!FormatUsable(format))
        return Result::BadFormat;
    std::filesystem::path path = InputFile(folder, device);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return format.tag == kTagPcm ? Result::Ok : Result::BadFormat; // the tone is linear PCM
    source = std::make_unique<WavReader>();
    if (!source->Open(path))
        return Result::Failed;
    return SameFormat(source->format(), format) ? Result::Ok : Result::BadFormat;
}

} // namespace

Result QueryInput(const std::filesystem::path& folder, int device, const WaveFormat& format)
{
    std::unique_ptr<WavReader> source;
    return CheckInput(folder, device, format, source);
}

Result OpenInput(const std::filesystem::path& folder, int device, const WaveFormat& format,
    std::unique_ptr<InputDevice>& out)
{
    std::unique_ptr<WavReader> source;
    Result r = CheckInput(folder, device, format, source);
    if (r != Result::Ok)
        return r;
    out = std::make_unique<VirtualInput>(format, std::move(source));
    return Result::Ok;
}

} // namespace sound::virtualcard
