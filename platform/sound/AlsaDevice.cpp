// The ALSA back end: device hints, format queries, and the driver threads that
// move the callers' buffers to and from ALSA.
#include "platform/sound/AlsaDevice.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "platform/sound/CaptureQueue.h"

namespace sound::alsa {

namespace {

// How long ALSA's own ring holds, and how much the driver moves at a time.
constexpr unsigned kRingUs = 100000;
constexpr unsigned kPeriodUs = 20000;
// The longest a driver thread waits on ALSA before it looks at its requests.
constexpr int kWaitMs = 100;

bool PcmFormat(const WaveFormat& f, snd_pcm_format_t* out)
{
    if (f.tag == kTagMuLaw && f.bitsPerSample == 8)
        *out = SND_PCM_FORMAT_MU_LAW;
    else if (f.tag == kTagALaw && f.bitsPerSample == 8)
        *out = SND_PCM_FORMAT_A_LAW;
    else if (f.tag != kTagPcm)
        return false;
    else if (f.bitsPerSample == 8)
        *out = SND_PCM_FORMAT_U8;
    else if (f.bitsPerSample == 16)
        *out = SND_PCM_FORMAT_S16_LE;
    else if (f.bitsPerSample == 24)
        *out = SND_PCM_FORMAT_S24_3LE;
    else if (f.bitsPerSample == 32)
        *out = SND_PCM_FORMAT_S32_LE;
    else
        return false;
    return f.channels > 0 && f.rate > 0 && f.blockAlign == f.channels * (f.bitsPerSample / 8);
}

Result OpenError(int err)
{
    if (err == -ENOENT || err == -ENODEV || err == -ENXIO)
        return Result::NoDriver;
    if (err == -ENOMEM)
        return Result::NoMemory;
    return Result::Failed;
}

// Sets the hardware parameters for the format; BadFormat when the device will
// not take it. With `resample` off the rate must be one the device plays as it
// is.
Result SetFormat(snd_pcm_t* pcm, const WaveFormat& f, bool resample, bool full)
{
    snd_pcm_format_t format;
    if (!PcmFormat(f, &format))
        return Result::BadFormat;
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    if (snd_pcm_hw_params_any(pcm, hw) < 0)
        return Result::Failed;
    if (snd_pcm_hw_params_set_rate_resample(pcm, hw, resample ? 1 : 0) < 0
        || snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0
        || snd_pcm_hw_params_set_format(pcm, hw, format) < 0
        || snd_pcm_hw_params_set_channels(pcm, hw, f.channels) < 0
        || snd_pcm_hw_params_set_rate(pcm, hw, f.rate, 0) < 0)
        return Result::BadFormat;
    if (!full)
        return Result::Ok;
    unsigned ring = kRingUs, period = kPeriodUs;
    int dir = 0;
    snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &ring, &dir);
    snd_pcm_hw_params_set_period_time_near(pcm, hw, &period, &dir);
    if (snd_pcm_hw_params(pcm, hw) < 0)
        return Result::Failed;
    return Result::Ok;
}

Result Query(const std::string& name, snd_pcm_stream_t stream, const WaveFormat& format, bool resample)
{
    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, name.c_str(), stream, SND_PCM_NONBLOCK);
    if (err < 0)
        return OpenError(err);
    Result r = SetFormat(pcm, format, resample, false);
    snd_pcm_close(pcm);
    return r;
}

bool WantedHint(const std::string& name)
{
    static const char* const skipped[]
        = { "null", "hw:", "plughw:", "front:", "rear:", "center_lfe:", "side:", "surround",
              "iec958:", "hdmi:", "dmix:", "dsnoop:", "usbstream:", "lavrate", "samplerate", "speexrate",
              "jack", "oss", "upmix", "vdownmix" };
    for (const char* s : skipped)
        if (name.rfind(s, 0) == 0)
            return false;
    return !name.empty();
}

uint32_t StandardFormats(const std::string& name, snd_pcm_stream_t stream)
{
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, name.c_str(), stream, SND_PCM_NONBLOCK) < 0)
        return 0;
    uint32_t formats = 0;
    for (uint32_t rate : { 11025u, 22050u, 44100u, 48000u, 96000u })
        for (int ch = 1; ch <= 2; ++ch)
            for (int bits : { 8, 16 })
                if (SetFormat(pcm, MakeWaveFormat(kTagPcm, ch, rate, bits), true, false) == Result::Ok)
                    formats |= StandardFormatBit(rate, ch, bits);
    snd_pcm_close(pcm);
    return formats;
}

// Whether the card a hint names ("...:CARD=<id>,...") sits on the USB bus: its
// sysfs device belongs to the usb subsystem.
bool OnUsbBus(const std::string& hint)
{
    const size_t at = hint.find("CARD=");
    if (at == std::string::npos)
        return false;
    const std::string card = hint.substr(at + 5, hint.find(',', at) - (at + 5));
    const int index = snd_card_get_index(card.c_str());
    if (index < 0)
        return false;
    char link[512];
    const std::string path = "/sys/class/sound/card" + std::to_string(index) + "/device/subsystem";
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
    if (n <= 0)
        return false;
    const std::string target(link, static_cast<size_t>(n));
    return target.size() >= 4 && target.compare(target.size() - 4, 4, "/usb") == 0;
}

std::vector<DeviceInfo> List(snd_pcm_stream_t stream, bool withFormats)
{
    std::vector<DeviceInfo> list;
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0)
        return list;
    const char* unwanted = stream == SND_PCM_STREAM_PLAYBACK ? "Input" : "Output";
    for (void** h = hints; *h; ++h) {
        char* name = snd_device_name_get_hint(*h, "NAME");
        char* desc = snd_device_name_get_hint(*h, "DESC");
        char* ioid = snd_device_name_get_hint(*h, "IOID");
        if (name && WantedHint(name) && !(ioid && std::strcmp(ioid, unwanted) == 0)) {
            DeviceInfo d;
            d.id = name;
            std::string shown = desc && *desc ? desc : name;
            d.name = CutName(shown.substr(0, shown.find('\n')));
            d.usbBus = OnUsbBus(d.id);
            if (withFormats)
                d.formats = StandardFormats(d.id, stream);
            list.push_back(d);
        }
        free(name);
        free(desc);
        free(ioid);
    }
    snd_device_name_free_hint(hints);
    return list;
}

// What both driver threads share: the device, the queue of the caller's
// buffers, and requests the thread carries out on ALSA itself (so the handle
// is only ever used by one thread).
class Driver {
protected:
    enum class Request { None, Start, Stop, Reset, Quit };

    ~Driver() = default;

    // Opens the device in blocking mode with the format; notes the period.
    Result OpenPcm(const std::string& name, snd_pcm_stream_t stream, const WaveFormat& f, bool resample)
    {
        int err = snd_pcm_open(&m_pcm, name.c_str(), stream, 0);
        if (err < 0) {
            m_pcm = nullptr;
            return OpenError(err);
        }
        Result r = SetFormat(m_pcm, f, resample, true);
        if (r != Result::Ok)
            return r;
        snd_pcm_hw_params_t* hw;
        snd_pcm_hw_params_alloca(&hw);
        snd_pcm_hw_params_current(m_pcm, hw);
        snd_pcm_uframes_t period = 0;
        int dir = 0;
        snd_pcm_hw_params_get_period_size(hw, &period, &dir);
        m_periodFrames = std::max<snd_pcm_uframes_t>(period, 64);
        m_blockAlign = f.blockAlign;
        return Result::Ok;
    }

    // Asks the driver thread to carry out a request and waits until it has.
    void Ask(Request request)
    {
        std::unique_lock lock(m_mutex);
        m_request = request;
        uint64_t ticket = ++m_asked;
        m_wake.notify_all();
        m_answered.wait(lock, [&] { return m_done >= ticket; });
    }
    // The driver thread's side: called with the lock held.
    void Answer()
    {
        m_request = Request::None;
        m_done = m_asked;
        m_answered.notify_all();
    }
    bool Closed()
    {
        std::lock_guard lock(m_mutex);
        return m_closed;
    }
    void Join()
    {
        if (m_thread.joinable()) {
            Ask(Request::Quit);
            m_thread.join();
        }
        if (m_pcm) {
            snd_pcm_close(m_pcm);
            m_pcm = nullptr;
        }
    }

    snd_pcm_t* m_pcm = nullptr;
    uint32_t m_blockAlign = 1;
    snd_pcm_uframes_t m_periodFrames = 1024;
    std::mutex m_mutex;
    std::condition_variable m_wake; // the driver thread waits here
    std::condition_variable m_answered; // callers wait here for a request
    Request m_request = Request::None;
    uint64_t m_asked = 0;
    uint64_t m_done = 0;
    bool m_failed = false; // the device went away or broke; guarded by m_mutex
    bool m_closed = false;
    std::thread m_thread;
};

class AlsaOutput : public OutputDevice, private Driver {
public:
    Result Open(const std::string& name, const WaveFormat& f, bool resample)
    {
        Result r = OpenPcm(name, SND_PCM_STREAM_PLAYBACK, f, resample);
        if (r != Result::Ok)
            return r;
        snd_pcm_sw_params_t* sw;
        snd_pcm_sw_params_alloca(&sw);
        // Start as soon as anything is written: a short last block must play
        // even when it does not fill ALSA's ring.
        if (snd_pcm_sw_params_current(m_pcm, sw) < 0
            || snd_pcm_sw_params_set_start_threshold(m_pcm, sw, 1) < 0 || snd_pcm_sw_params(m_pcm, sw) < 0)
            return Result::Failed;
        m_rate = f.rate;
        m_thread = std::thread([this] { Run(); });
        return Result::Ok;
    }
    ~AlsaOutput() override { Join(); }

    Result Poll() override
    {
        std::lock_guard lock(m_mutex);
        return m_failed ? Result::Failed : Result::Ok;
    }

    Result Write(WaveBuffer* buffer) override
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return Result::NotOpen;
        if (m_failed)
            return Result::Failed;
        buffer->done.store(false);
        m_queue.push_back({ buffer, 0, 0 });
        m_wake.notify_all();
        return Result::Ok;
    }
    Result Reset() override
    {
        if (Closed())
            return Result::NotOpen;
        Ask(Request::Reset);
        return Result::Ok;
    }
    uint64_t PlayedFrames() override
    {
        std::lock_guard lock(m_mutex);
        return m_closed ? 0 : Played();
    }
    Result Close() override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_closed)
                return Result::NotOpen;
            if (!m_queue.empty() && !m_failed)
                return Result::StillPlaying;
        }
        Join();
        std::lock_guard lock(m_mutex);
        m_closed = true;
        return Result::Ok;
    }

private:
    struct Queued {
        WaveBuffer* buffer;
        size_t written; // bytes handed to ALSA
        uint64_t endFrame; // frame count at its end, once all of it is written
    };

    // Marks done, in order, every buffer whose last frame has been played.
    void MarkPlayed(uint64_t played)
    {
        while (!m_queue.empty()) {
            Queued& q = m_queue.front();
            if (q.written < q.buffer->length || q.endFrame > played)
                break;
            q.buffer->done.store(true);
            m_queue.pop_front();
        }
    }
    void DropAll()
    {
        for (Queued& q : m_queue)
            q.buffer->done.store(true);
        m_queue.clear();
    }
    // The frames ALSA has really played so far.
    uint64_t Played()
    {
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_state(m_pcm) != SND_PCM_STATE_RUNNING || snd_pcm_delay(m_pcm, &delay) < 0 || delay < 0)
            return m_framesWritten;
        return m_framesWritten - std::min<uint64_t>(m_framesWritten, static_cast<uint64_t>(delay));
    }

    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_request != Request::None || !m_queue.empty(); });
            if (m_request == Request::Quit) {
                lock.unlock();
                snd_pcm_drop(m_pcm);
                lock.lock();
                DropAll();
                Answer();
                return;
            }
            if (m_request == Request::Reset) {
                lock.unlock();
                snd_pcm_drop(m_pcm);
                snd_pcm_prepare(m_pcm);
                lock.lock();
                m_framesWritten = 0;
                DropAll();
                Answer();
                continue;
            }
            if (m_request != Request::None)
                Answer();
            if (m_failed) {
                DropAll();
                continue;
            }
            // The first buffer with bytes not yet handed to ALSA.
            Queued* next = nullptr;
            for (Queued& q : m_queue)
                if (q.written < q.buffer->length) {
                    next = &q;
                    break;
                }
            if (!next) {
                // All written: wait while ALSA plays it out, then mark it done.
                uint64_t played = Played();
                MarkPlayed(played);
                if (m_queue.empty())
                    continue;
                uint64_t left = m_framesWritten - played;
                auto ms = std::clamp<uint64_t>(left * 1000 / m_rate, 2, kWaitMs);
                m_wake.wait_for(lock, std::chrono::milliseconds(ms));
                continue;
            }
            WaveBuffer* buffer = next->buffer;
            size_t offset = next->written;
            size_t frames = std::min<size_t>(
                (buffer->length - offset + m_blockAlign - 1) / m_blockAlign, m_periodFrames);
            size_t bytes = std::min<size_t>(frames * m_blockAlign, buffer->length - offset);
            lock.unlock();
            snd_pcm_sframes_t n = 0;
            int ready = snd_pcm_wait(m_pcm, kWaitMs);
            if (ready < 0)
                n = ready;
            else if (ready > 0 && bytes >= m_blockAlign)
                n = snd_pcm_writei(m_pcm, buffer->data + offset, bytes / m_blockAlign);
            bool underrun = n == -EPIPE;
            if (n < 0 && n != -EAGAIN && snd_pcm_recover(m_pcm, static_cast<int>(n), 1) < 0) {
                lock.lock();
                m_failed = true;
                continue;
            }
            lock.lock();
            if (underrun)
                MarkPlayed(m_framesWritten); // ALSA ran dry: all it had was played
            if (bytes < m_blockAlign) {
                n = 0;
                next->written = buffer->length; // a stray partial frame is not played
            }
            if (n > 0) {
                // `next` still stands: callers only append, and only this
                // thread takes buffers off, never one not yet all written.
                m_framesWritten += static_cast<uint64_t>(n);
                next->written += static_cast<size_t>(n) * m_blockAlign;
                if (buffer->length - next->written < m_blockAlign)
                    next->written = buffer->length;
            }
            for (Queued& q : m_queue)
                if (q.written >= q.buffer->length && q.endFrame == 0)
                    q.endFrame = m_framesWritten;
            MarkPlayed(Played());
        }
    }

    std::deque<Queued> m_queue;
    uint64_t m_framesWritten = 0;
    uint32_t m_rate = 8000;
};

class AlsaInput : public InputDevice, private Driver {
public:
    Result Open(const std::string& name, const WaveFormat& f)
    {
        Result r = OpenPcm(name, SND_PCM_STREAM_CAPTURE, f, true);
        if (r != Result::Ok)
            return r;
        m_thread = std::thread([this] { Run(); });
        return Result::Ok;
    }
    ~AlsaInput() override { Join(); }

    Result AddBuffer(WaveBuffer* buffer) override
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return Result::NotOpen;
        if (m_failed)
            return Result::Failed;
        m_queue.Add(buffer);
        m_wake.notify_all();
        return Result::Ok;
    }
    Result Start() override { return Control(Request::Start); }
    Result Stop() override { return Control(Request::Stop); }
    Result Reset() override { return Control(Request::Reset); }
    Result Close() override
    {
        if (Closed())
            return Result::NotOpen;
        Join(); // the driver thread quits as from a reset: every buffer handed back
        std::lock_guard lock(m_mutex);
        m_closed = true;
        return Result::Ok;
    }
    bool TakeLost() override
    {
        std::lock_guard lock(m_mutex);
        bool lost = m_lost;
        m_lost = false;
        return lost;
    }

private:
    Result Control(Request request)
    {
        if (Closed())
            return Result::NotOpen;
        Ask(request);
        std::lock_guard lock(m_mutex);
        return m_failed && request == Request::Start ? Result::Failed : Result::Ok;
    }

    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Waiting for a free buffer lets ALSA's ring fill; when it
            // overflows the next read says so and the loss is reported.
            m_wake.wait(lock,
                [&] { return m_request != Request::None || (m_running && !m_queue.empty() && !m_failed); });
            Request request = m_request;
            if (request != Request::None) {
                lock.unlock();
                if (request == Request::Start) {
                    int err = snd_pcm_prepare(m_pcm);
                    if (err >= 0)
                        err = snd_pcm_start(m_pcm);
                    lock.lock();
                    m_running = err >= 0;
                    m_failed = err < 0;
                } else {
                    snd_pcm_drop(m_pcm);
                    lock.lock();
                    m_running = false;
                    if (request == Request::Stop)
                        m_queue.FinishPartial();
                    else
                        m_queue.FinishAll();
                }
                Answer();
                if (request == Request::Quit)
                    return;
                continue;
            }
            WaveBuffer* buffer = m_queue.front();
            size_t room = (buffer->length - m_queue.filled()) / m_blockAlign;
            if (room == 0) {
                m_queue.FinishFront();
                continue;
            }
            uint8_t* into = buffer->data + m_queue.filled();
            size_t frames = std::min<size_t>(room, m_periodFrames);
            lock.unlock();
            snd_pcm_sframes_t n = 0;
            int ready = snd_pcm_wait(m_pcm, kWaitMs);
            if (ready < 0)
                n = ready;
            else if (ready > 0)
                n = snd_pcm_readi(m_pcm, into, frames);
            bool overrun = n == -EPIPE;
            bool broken = false;
            if (n < 0 && n != -EAGAIN) {
                broken = snd_pcm_recover(m_pcm, static_cast<int>(n), 1) < 0 || snd_pcm_start(m_pcm) < 0;
                n = 0;
            }
            lock.lock();
            if (overrun)
                m_lost = true;
            if (broken) {
                // Hand everything back; the caller finds out when it queues a
                // buffer again and the device refuses it.
                m_failed = true;
                m_running = false;
                m_queue.FinishAll();
                continue;
            }
            // A Stop or Reset that came meanwhile has already handed the
            // buffer back; what was read for it then is not kept.
            if (n > 0 && m_running && !m_queue.empty() && m_queue.front() == buffer)
                m_queue.Filled(static_cast<size_t>(n) * m_blockAlign, m_blockAlign);
        }
    }

    CaptureQueue m_queue;
    bool m_running = false;
    bool m_lost = false;
};

} // namespace

std::vector<DeviceInfo> ListOutputs(bool withFormats)
{
    return List(SND_PCM_STREAM_PLAYBACK, withFormats);
}

std::vector<DeviceInfo> ListInputs(bool withFormats)
{
    return List(SND_PCM_STREAM_CAPTURE, withFormats);
}

Result QueryOutput(const std::string& pcm, const WaveFormat& format, bool mapped)
{
    return Query(pcm, SND_PCM_STREAM_PLAYBACK, format, mapped);
}

Result OpenOutput(
    const std::string& pcm, const WaveFormat& format, bool mapped, std::unique_ptr<OutputDevice>& out)
{
    auto dev = std::make_unique<AlsaOutput>();
    Result r = dev->Open(pcm, format, mapped);
    if (r == Result::Ok)
        out = std::move(dev);
    return r;
}

Result QueryInput(const std::string& pcm, const WaveFormat& format)
{
    return Query(pcm, SND_PCM_STREAM_CAPTURE, format, true);
}

Result OpenInput(const std::string& pcm, const WaveFormat& format, std::unique_ptr<InputDevice>& out)
{
    auto dev = std::make_unique<AlsaInput>();
    Result r = dev->Open(pcm, format);
    if (r == Result::Ok)
        out = std::move(dev);
    return r;
}

} // namespace sound::alsa
