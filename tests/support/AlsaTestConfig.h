// An ALSA configuration for tests on machines without sound hardware: the
// standard configuration plus two devices of ALSA's file plugin over its null
// plugin, one whose playback is written to a file and one whose capture is read
// from a file. Installed through ALSA_CONFIG_PATH for the whole test process.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "platform/sound/WaveDevice.h"

namespace alsatest {

// A long description, so the device names show the cut to 31 characters and
// the numbering of the two equal names that result.
constexpr const char* kDescription = "Tamberlyn File Device For The Tests";
constexpr const char* kPlayDevice = "tamberlyn_play";
constexpr const char* kCaptureDevice = "tamberlyn_capture";

// The folder of the configuration and its files; made once per process.
inline const testsupport::TempDir& Folder()
{
    static testsupport::TempDir dir;
    return dir;
}
inline std::string PlayedFile()
{
    return Folder().file("played.raw");
}
inline std::string CaptureSourceFile()
{
    return Folder().file("capture-source.raw");
}

// `extra` is appended to the configuration (the mixer tests' control devices).
inline void Install(const std::string& extra = "")
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    std::string conf = Folder().file("asound.conf");
    std::ofstream out(conf);
    out << "pcm." << kPlayDevice << " {\n type file\n slave.pcm \"null\"\n file \"" << PlayedFile()
        << "\"\n format \"raw\"\n hint { show on description \"" << kDescription << "\" }\n}\n";
    out << "pcm." << kCaptureDevice << " {\n type file\n slave.pcm \"null\"\n file \"/dev/null\"\n infile \""
        << CaptureSourceFile() << "\"\n format \"raw\"\n hint { show on description \"" << kDescription
        << "\" }\n}\n";
    out << extra;
    out.close();
    std::ofstream(CaptureSourceFile()).close(); // the capture device needs its source to open
    std::string path = "/usr/share/alsa/alsa.conf:" + conf;
    setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
    unsetenv("TAMBERLYN_VIRTUAL_SOUND");
}

// The device number of an ALSA device in a device list; -1 when absent.
inline int DeviceNumber(const std::vector<sound::DeviceInfo>& list, const char* id)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return static_cast<int>(i);
    return -1;
}

} // namespace alsatest
