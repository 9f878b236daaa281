// The note editor's preview on the virtual sound card: Play sends the recording
// from the note's time to the card, and OK or Cancel stop it.
#include "TransportFixture.h"

#include "notes/ui/CEditBookmark.h"
#include "platform/win/UserInput.h"

namespace user = platform::win::user;

namespace {

constexpr int kRate = 22050;

// Every sample of second s holds 100 * s, so the output tells where it came from.
std::vector<int16_t> SecondsStamped(int seconds)
{
    std::vector<int16_t> v;
    for (int s = 0; s < seconds; ++s)
        v.insert(v.end(), kRate, static_cast<int16_t>(100 * s));
    return v;
}

int16_t FirstPlayedSample(const std::filesystem::path& card)
{
    const std::vector<uint8_t> out = testsupport::ReadFileBytes(sound::virtualcard::OutputFile(card, 0).string());
    if (out.size() < 46)
        return -1;
    return static_cast<int16_t>(out[44] | out[45] << 8);
}

using NoteEditorPreview = TransportTest;

TEST_F(NoteEditorPreview, PlayFromTheNoteTimeThenOkOrCancelStops)
{
    OpenView(EDITION_POMBREY);
    ApplyType(RECTYPE_MEETING);
    const std::string path = folder.file("hearing.wav");
    wavfixture::Write(path, kRate, 1, 16, wavfixture::Bytes(SecondsStamped(60)));
    OpenRecording(path);

    for (int closeWith : { IDOK, IDCANCEL }) {
        SCOPED_TRACE(closeWith == IDOK ? "OK" : "Cancel");
        script->ExpectDialog(239, [&](CDialog& d) {
            user::ClickId(d, 1240);
            EXPECT_EQ(view->m_isPlaying.load(), 1);
            EXPECT_TRUE(RunUntil([&] { return FirstPlayedSample(card.path()) >= 0; }, 2000));
            user::ClickId(d, closeWith);
        });
        CEditBookmark editor(view.get());
        editor.SetPreviewView(view.get());
        NoteEditFields fields;
        fields.time = "0:00:30.0";
        fields.title = "Adjourned";
        editor.SetNote(fields);
        EXPECT_EQ(editor.DoModal(), closeWith);
        EXPECT_EQ(view->m_isPlaying.load(), 0);
        EXPECT_EQ(FirstPlayedSample(card.path()), 3000);
    }
    EXPECT_TRUE(script->AllAnswered());
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

} // namespace
