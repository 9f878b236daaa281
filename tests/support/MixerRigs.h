// Two mixer rigs for the mixer tests: the virtual mixer with state files the
// test writes, and ALSA through the test control plugin. Each offers a mixer
// with a single-select list (Line, Mic, Mix; Mix without controls) and one
// with a multiple-select list (Line, CD, Mic; CD with a switch only), both with
// speakers (Master volume and mute, Wave volume).
#pragma once

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/VirtualMixer.h"
#include "platform/sound/WaveDevice.h"
#include "AlsaTestConfig.h"

namespace mixertest {

inline const char* kMuxState = "destination 0x4 \"Speakers\" 2\n"
                               "control volume \"Master Volume\" 40000\n"
                               "control mute \"Master Mute\" 0\n"
                               "source 0x1008 \"Wave\"\n"
                               "control volume \"Wave Volume\" 40000\n"
                               "destination 0x7 \"Recording Control\" 2\n"
                               "control volume \"Recording Volume\" 40000\n"
                               "control onoff \"Recording Switch\" 1\n"
                               "control mux \"Recording Source\" \"Line\" 1 \"Mic\" 0 \"Mix\" 0\n"
                               "source 0x1002 \"Line\"\n"
                               "control volume \"Line Volume\" 10000\n"
                               "source 0x1003 \"Mic\"\n"
                               "control volume \"Mic Volume\" 30000\n"
                               "source 0x1000 \"Mix\"\n";

inline const char* kMixerState = "destination 0x4 \"Speakers\" 2\n"
                                 "control volume \"Master Volume\" 40000\n"
                                 "control mute \"Master Mute\" 0\n"
                                 "source 0x1008 \"Wave\"\n"
                                 "control volume \"Wave Volume\" 40000\n"
                                 "destination 0x7 \"Recording Control\" 2\n"
                                 "control volume \"Recording Volume\" 40000\n"
                                 "control mixer \"Recording Sources\" \"Line\" 1 \"CD\" 0 \"Mic\" 0\n"
                                 "source 0x1002 \"Line\"\n"
                                 "control volume \"Line Volume\" 10000\n"
                                 "control onoff \"Line Switch\" 1\n"
                                 "source 0x1005 \"CD\"\n"
                                 "control onoff \"CD Switch\" 0\n"
                                 "source 0x1003 \"Mic\"\n"
                                 "control volume \"Mic Volume\" 30000\n"
                                 "control onoff \"Mic Switch\" 0\n";

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The mixer number of a mixer name; -1 when absent.
inline int MixerNumber(const std::string& name)
{
    for (unsigned i = 0; i < sound::Mixer::Count(); ++i) {
        sound::MixerCaps caps;
        if (sound::Mixer::Caps(i, caps) == sound::MixerResult::Ok && caps.name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// The virtual card in a folder of the test's own; the mux mixer is that of
// recording device 0, the mixer mixer that of recording device 1.
class VirtualRig {
public:
    VirtualRig()
    {
        setenv("TAMBERLYN_VIRTUAL_SOUND", m_dir.path().c_str(), 1);
        WriteText(StateFile(true, 0), kMuxState);
        WriteText(StateFile(true, 1), kMixerState);
    }
    ~VirtualRig() { unsetenv("TAMBERLYN_VIRTUAL_SOUND"); }
    std::filesystem::path StateFile(bool input, int device) const
    {
        return sound::virtualmixer::StateFile(m_dir.path(), input, device);
    }
    int MuxMixer() const { return 0; }
    int MixerMixer() const { return 1; }
    const std::filesystem::path& folder() const { return m_dir.path(); }

private:
    testsupport::TempDir m_dir;
};

// ALSA's test configuration with the control plugin on both of its devices:
// "mux" on the play device, "mixer" on the capture device.
class AlsaRig {
public:
    AlsaRig()
    {
        unsetenv("TAMBERLYN_VIRTUAL_SOUND");
        std::string extra = std::string("ctl_type.tamberlyn_test { lib \"") + TAMBERLYN_TEST_CTL_PLUGIN + "\" }\n"
            + "ctl." + alsatest::kPlayDevice + " { type tamberlyn_test variant \"mux\" }\n" + "ctl."
            + alsatest::kCaptureDevice + " { type tamberlyn_test variant \"mixer\" }\n";
        alsatest::Install(extra);
        unsetenv("TAMBERLYN_VIRTUAL_SOUND");
    }
    // Mixers are named as their devices: the play device's (first) and the
    // capture device's (numbered).
    std::string DeviceName(const char* id) const
    {
        auto ins = sound::ListInputDevices();
        const int n = alsatest::DeviceNumber(ins, id);
        return n < 0 ? std::string() : ins[n].name;
    }
    int MuxMixer() const { return MixerNumber(DeviceName(alsatest::kPlayDevice)); }
    int MixerMixer() const { return MixerNumber(DeviceName(alsatest::kCaptureDevice)); }

    // Another program's handle onto a test card.
    class Ctl {
    public:
        explicit Ctl(const char* device) { snd_ctl_open(&m_ctl, device, 0); }
        ~Ctl()
        {
            if (m_ctl)
                snd_ctl_close(m_ctl);
        }
        bool ok() const { return m_ctl != nullptr; }
        std::vector<long> Get(const char* name, unsigned count)
        {
            snd_ctl_elem_value_t* v;
            snd_ctl_elem_value_alloca(&v);
            Id(v, name);
            std::vector<long> out;
            if (snd_ctl_elem_read(m_ctl, v) == 0)
                for (unsigned i = 0; i < count; ++i)
                    out.push_back(snd_ctl_elem_value_get_integer(v, i));
            return out;
        }
        void Set(const char* name, const std::vector<long>& values)
        {
            snd_ctl_elem_value_t* v;
            snd_ctl_elem_value_alloca(&v);
            Id(v, name);
            for (size_t i = 0; i < values.size(); ++i)
                snd_ctl_elem_value_set_integer(v, static_cast<unsigned>(i), values[i]);
            snd_ctl_elem_write(m_ctl, v);
        }
        unsigned GetEnum(const char* name)
        {
            snd_ctl_elem_value_t* v;
            snd_ctl_elem_value_alloca(&v);
            Id(v, name);
            snd_ctl_elem_read(m_ctl, v);
            return snd_ctl_elem_value_get_enumerated(v, 0);
        }
        void SetEnum(const char* name, unsigned item)
        {
            snd_ctl_elem_value_t* v;
            snd_ctl_elem_value_alloca(&v);
            Id(v, name);
            snd_ctl_elem_value_set_enumerated(v, 0, item);
            snd_ctl_elem_write(m_ctl, v);
        }
        // Every element's values, to compare before and after.
        std::string Dump()
        {
            std::string out;
            snd_ctl_elem_list_t* list;
            snd_ctl_elem_list_alloca(&list);
            snd_ctl_elem_list(m_ctl, list);
            const unsigned count = snd_ctl_elem_list_get_count(list);
            snd_ctl_elem_list_alloc_space(list, count);
            snd_ctl_elem_list(m_ctl, list);
            for (unsigned i = 0; i < snd_ctl_elem_list_get_used(list); ++i) {
                snd_ctl_elem_value_t* v;
                snd_ctl_elem_value_alloca(&v);
                snd_ctl_elem_value_set_numid(v, snd_ctl_elem_list_get_numid(list, i));
                snd_ctl_elem_read(m_ctl, v);
                out += snd_ctl_elem_list_get_name(list, i);
                for (unsigned k = 0; k < 2; ++k)
                    out += " " + std::to_string(snd_ctl_elem_value_get_integer(v, k));
                out += "\n";
            }
            snd_ctl_elem_list_free_space(list);
            return out;
        }

    private:
        void Id(snd_ctl_elem_value_t* v, const char* name)
        {
            snd_ctl_elem_value_set_interface(v, SND_CTL_ELEM_IFACE_MIXER);
            snd_ctl_elem_value_set_name(v, name);
        }
        snd_ctl_t* m_ctl = nullptr;
    };
};

// Collects what the mixers post, through the notification sink.
class Posts {
public:
    struct Post {
        uintptr_t window;
        uint32_t message;
        uintptr_t wParam;
    };
    Posts()
    {
        sound::SetMixerNotifySink([this](uintptr_t w, uint32_t m, uintptr_t p) {
            std::lock_guard lock(m_mutex);
            m_posts.push_back({ w, m, p });
        });
    }
    ~Posts() { sound::SetMixerNotifySink(nullptr); }
    // Waits until at least n posts arrived (at most two seconds), then a
    // little longer for any that should not come, and returns them all.
    std::vector<Post> Wait(size_t n)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (Count() < n && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::lock_guard lock(m_mutex);
        return m_posts;
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_posts.clear();
    }

private:
    size_t Count()
    {
        std::lock_guard lock(m_mutex);
        return m_posts.size();
    }
    std::mutex m_mutex;
    std::vector<Post> m_posts;
};

} // namespace mixertest
