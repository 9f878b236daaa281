// The playback channel choice as plain functions the view's handlers call.
#include "engine/recorder/ChannelChoice.h"

// Turns a channel combo entry into a pair and side, and into its label; nothing here keeps state.
PlaybackChannelChoice ChannelChoiceForIndex(int index)
{
    if (index <= 0)
        return {};
    // Odd entries are left, even ones right: entry 3 gives pair 1, side 1, and entry 4 pair 1,
    // side 2.
    return { (index - 1) / 2, index % 2 == 1 ? 1 : 2 };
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
