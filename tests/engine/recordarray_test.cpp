// The record array: seven recorders with their indexes, per-device file names
// of a fourteen-channel recording, and the forms over an empty array.
#include <gtest/gtest.h>

#include "base/editions/Editions.h"
#include "engine/recordarray/RecordArray.h"
#include "engine/recordtypes/RecordingTypes.h"

TEST(RecordArray, FourteenChannelFileNamesInEdition16)
{
    const int saved = EditionCode;
    InitTamberlynFeatures(16);
    CRecordArray array;
    array.InitRecordArrayObjects(80000);
    RecordingTypeState s;
    SetRecordingType(s, RECTYPE_14CH, nullptr, array.All());
    array.SetRecordFileCount(s.m_recordFileCount);
    array.RecordArraySetFileNames("/rec/Court.wav");
    const char* expected[] = { "/rec/Court.wav", "/rec/Court(3-4).wav", "/rec/Court(5-6).wav", "/rec/Court(7-8).wav",
        "/rec/Court(9-10).wav", "/rec/Court(11-12).wav", "/rec/Court(13-14).wav" };
    ASSERT_EQ(array.RecordFileCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(array.At(i)->GetFileName(), expected[i]);
        EXPECT_EQ(array.At(i)->GetArrayIndex(), i);
        EXPECT_EQ(array.At(i)->GetCaptureChannelsSetting(), 2);
    }
    InitTamberlynFeatures(saved);
}

TEST(RecordArray, EmptyArrayForms)
{
    CRecordArray array;
    EXPECT_EQ(array.RecordArrayOpenOutputFiles(), 1);
    EXPECT_EQ(array.RecordArrayPrepareRecording(0), 1);
    EXPECT_EQ(array.RecordArrayStopRecording(), 0);
    EXPECT_EQ(array.RecordArrayGetCurrentTime(), 0.0f);
    array.RecordArraySetFileNames("a.wav");
    EXPECT_EQ(array.RecordBaseName(), "a.wav");
}
