// The playback channel choice as plain functions the view and the monitor
// dialog call.
#include "engine/recordarray/ChannelChoice.h"

#include "engine/recordarray/RecordArray.h"

std::vector<std::string> ChannelComboEntries(int stereoFiles)
{
    std::vector<std::string> entries = { "Stereo", "Left", "Right" };
    // The mix has entries of its own: one pair of entries per array device.
    for (int pair = 1; pair < stereoFiles && pair < CRecordArray::kRecorders; ++pair) {
        entries.push_back("Chan. " + std::to_string(2 * pair - 1));
        entries.push_back("Chan. " + std::to_string(2 * pair));
    }
    return entries;
}

PlaybackChannelChoice ChannelChoiceForIndex(int index)
{
    if (index <= 0)
        return {};
    const int pair = (index - 1) / 2;
    return { pair, index % 2 == 1 ? 1 : 2, pair };
}

std::string ChannelPairFile(const std::string& base, int pair)
{
    return CRecordArray::DeviceFileName(base, pair);
}

const char* ChannelLabelForIndex(int index)
{
    static const char* const kChannels[] = { "(Channel 1)", "(Channel 2)", "(Channel 3)", "(Channel 4)",
        "(Channel 5)", "(Channel 6)", "(Channel 7)", "(Channel 8)", "(Channel 9)", "(Channel 10)", "(Channel 11)",
        "(Channel 12)" };
    if (index == 1)
        return "(Left Mix Channel)";
    if (index == 2)
        return "(Right Mix Channel)";
    if (index >= 3 && index <= 14)
        return kChannels[index - 3];
    return "(Stereo Mix)";
}

int ToggledChannelSide(int side)
{
    return side == 1 ? 2 : 1;
}
