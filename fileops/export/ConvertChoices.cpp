// The Convert command's and MP3 dialogs' texts, lists and names.
#include "fileops/export/ConvertChoices.h"

#include <cstdio>

#include "base/helpers/PathHelpers.h"

namespace convertchoices {

namespace {

// Turns plain numbers and names into the texts, list lines and settings that the convert and
// export dialogs need, keeping no state between calls. The two describe functions join a rate text
// with the width and channel texts, and values outside the known ones show a question mark or a
// plain Hz number instead of failing. The name functions work on strings alone and do not look at
// the disk.
std::string Width(int bytesPerSample)
{
    return bytesPerSample == 1 ? ", 8-bit" : bytesPerSample == 2 ? ", 16-bit" : ", ?-bit";
}

std::string Channels(int channels)
{
    return channels == 1 ? ", mono" : channels == 2 ? ", stereo" : ", ?-channel";
}

std::string Hz(int rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d Hz.", rate);
    return text;
}

// Only the last dot counts, so "a.b.wav" gives "a.b"; a name without a dot is returned whole.
std::string BaseName(const std::string& path)
{
    std::string name = GetFileNamePart(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

std::string DescribeSourceFormat(int rate, int bytesPerSample, int channels, int fileType)
{
    std::string s = rate == 22050 ? "22.05 kHz." : rate == 44100 ? "44.1 kHz." : Hz(rate);
    s += Width(bytesPerSample) + Channels(channels);
    switch (fileType) {
    case 1: return s + ", AIFF file.";
    case 2: return s + ", WAV file.";
    case 4: return s + ", AU file.";
    case 256: return s + ", MP3 file.";
    default: return s + ", unknown file.";
    }
}

std::string DescribeMp3Input(int rate, int bytesPerSample, int channels)
{
    std::string s = rate == 8000 ? "8.0 kHz."
        : rate == 22050          ? "22.05 kHz."
        : rate == 32000          ? "32.0 kHz."
        : rate == 44100          ? "44.1 kHz."
                                 : Hz(rate);
    return s + Width(bytesPerSample) + Channels(channels);
}

// Three files give "Stereo", "Channels 1-2" and "Channels 3-4": pair n needs more than n files.
// Zero files give an empty list, one file gives "Stereo" alone, and from seven files on the list
// stops growing.
std::vector<std::string> ChannelPairLines(int fileCount)
{
    std::vector<std::string> lines;
    if (fileCount >= 1)
        lines.push_back("Stereo");
    for (int n = 1; n <= 6 && fileCount > n; ++n)
        lines.push_back("Channels " + std::to_string(2 * n - 1) + "-" + std::to_string(2 * n));
    return lines;
}

bool ChannelPairListEnabled(int defaultRecordingType, int fileCount)
{
    return defaultRecordingType != 1 && fileCount > 2;
}

// Any value other than the stereo, left and right radios gives an averaged mono output. Rate and
// sample width keep the struct's defaults.
ConvertOutput OutputForRadio(int radio)
{
    ConvertOutput out;
    out.channels = radio == CONVERT_STEREO ? 2 : 1;
    out.monoMix = radio == CONVERT_LEFT ? 1 : radio == CONVERT_RIGHT ? 2 : 0;
    return out;
}

// 8000 gives 0, 11025 and 22050 give 1, and 44100 gives 2; the second limit lies just above 22050
// to keep that rate in the middle class.
int CodecIndex(int rate)
{
    return rate < 9000 ? 0 : rate < 22100 ? 1 : 2;
}

std::string ConvertDefaultName(const std::string& playFileName)
{
    std::string name = playFileName;
    const std::string ext = GetFileExtension(name);
    name.resize(name.size() - ext.size());
    return name + "_converted";
}

std::string OutputDefaultName(const std::string& name, const std::string& extension)
{
    if (name.find("_converted") != std::string::npos || name.find("_Imported") != std::string::npos)
        return name;
    const std::string dotted = extension.empty() || extension[0] == '.' ? extension : "." + extension;
    // substr(1) would throw on an empty string, so an empty extension is passed through.
    const std::string bare = dotted.empty() ? dotted : dotted.substr(1);
    std::string out = name;
    // An empty string is found in every name, so emptiness is tested first.
    if (!bare.empty() && out.find(bare) != std::string::npos) {
        const std::string ext = GetFileExtension(out);
        out.resize(out.size() - ext.size());
        out += "Copy";
    }
    ReplaceFileExtension(out, dotted);
    return out;
}

// Folder and extension do not count, but letter case does: "talk.wav" and "talk.mp3" match,
// "Talk.wav" does not.
bool SameBaseName(const std::string& chosen, const std::string& current)
{
    return BaseName(chosen) == BaseName(current);
}

} // namespace convertchoices
