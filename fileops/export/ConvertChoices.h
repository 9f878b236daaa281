// The choices of the Convert command and of the MP3 export dialogs, without
// any window: the source-format texts, the channel-pair lines, the output
// format an OK gives, the codec index, the proposed output names and the
// checks an output path must pass.
#pragma once

#include <string>
#include <vector>

namespace convertchoices {

// "44.1 kHz., 16-bit, stereo, WAV file." and the like (file type 1 AIFF, 2 WAV,
// 4 AU, 256 MP3).
std::string DescribeSourceFormat(int rate, int bytesPerSample, int channels, int fileType);
// The MP3 dialog's input format: "8.0 kHz., 16-bit, mono" and the like.
std::string DescribeMp3Input(int rate, int bytesPerSample, int channels);

// "Stereo", then "Channels 1-2" up to "Channels 11-12" by the recording's file
// count; the list is enabled only for a multi-device recording of more than
// two files whose default recording type is not 1.
std::vector<std::string> ChannelPairLines(int fileCount);
bool ChannelPairListEnabled(int defaultRecordingType, int fileCount);

// The radios of the Convert dialog.
enum ConvertRadio { CONVERT_MONO = 1022, CONVERT_STEREO = 1023, CONVERT_LEFT = 1024, CONVERT_RIGHT = 1025 };
struct ConvertOutput {
    int rate = 22050;
    int bytesPerSample = 2;
    int channels = 1;
    int monoMix = 0; // 0 average, 1 left, 2 right
};
ConvertOutput OutputForRadio(int radio);

// 0 below 9000 Hz, 1 below 22100 Hz, else 2.
int CodecIndex(int rate);

// The play file name's base with "_converted".
std::string ConvertDefaultName(const std::string& playFileName);
// The output-name dialog's default name for a requested extension ("wav" or
// ".mp3"): names with "_converted" or "_Imported" stay; others lose an
// extension that is the requested one and get "Copy"; then the extension
// becomes the requested one.
std::string OutputDefaultName(const std::string& name, const std::string& extension);
// The chosen file's base name is the current file's (the question is asked again).
bool SameBaseName(const std::string& chosen, const std::string& current);

} // namespace convertchoices
