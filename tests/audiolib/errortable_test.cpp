// The error texts are looked up by number, including codes nothing produces.
#include <gtest/gtest.h>

#include <cstring>

#include "sndxio.h"

TEST(ErrorTable, KnownTextsByCode)
{
    struct { int code; const char* text; } cases[] = {
        {0, "Success"}, {6, "File input or output error"}, {12, "End of file"},
        {13, "Dropped samples"}, {23, "Wrong codec version"},
        {37, "Specified format not supported by sound device"}, {51, "Network error"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(AudioObjectErrorTable[c.code], c.text) << c.code;
}

TEST(ErrorTable, EveryEntryHasText)
{
    for (int i = 0; i < QL_ERROR_COUNT; ++i) {
        ASSERT_NE(AudioObjectErrorTable[i], nullptr) << i;
        EXPECT_GT(std::strlen(AudioObjectErrorTable[i]), 0u) << i;
    }
}
