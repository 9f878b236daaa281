// The clerk's hearing in edition 16: a new recording named in File > New,
// a minute of a known input recorded while notes are typed, marker keys pressed
// and agenda items added; the time display read on the way; Stop answered Yes.
// Judged by the recording against its input, and each note's time in the list
// on the screen and in the notes file against the moment it was made.
#include "Journey.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace journey;

namespace {

constexpr double kInputSeconds = 90;
constexpr double kRecordSeconds = 60;

struct Moment {
    std::string what;
    double at = 0; // on the session's clock
};

// The frame offset at which `recorded` repeats `input` (the capture delay), as
// the best match of a stretch five seconds in; the share of the overlap that
// matches exactly is given in *equalShare.
long CaptureDelay(const std::vector<int16_t>& recorded, const std::vector<int16_t>& input, double* equalShare)
{
    const long probe = 5 * kRate, span = kRate / 2;
    long best = 0;
    long bestCost = -1;
    for (long d = -kRate; d <= kRate; ++d) {
        if (probe + d < 0 || probe + d + span > long(recorded.size()) || probe + span > long(input.size()))
            continue;
        long cost = 0;
        for (long i = 0; i < span && (bestCost < 0 || cost < bestCost); i += 7)
            cost += std::abs(recorded[probe + d + i] - input[probe + i]);
        if (bestCost < 0 || cost < bestCost)
            bestCost = cost, best = d;
    }
    long equal = 0, total = 0;
    for (long i = std::max(0L, -best); i + best < long(recorded.size()) && i < long(input.size()); ++i, ++total)
        equal += std::abs(recorded[i + best] - input[i]) <= 1;
    *equalShare = total ? double(equal) / total : 0;
    return best;
}

} // namespace

TEST(Journey, TheClerksHearing)
{
    Session s("clerk");
    const auto input = Sweep(kRate, 1, kInputSeconds, kSweepFrom, kSweepTo);
    WriteWav(s.Sound() / "input1.wav", kRate, 1, input);

    // Yesterday's recording, which the program opens and plays at its start.
    ASSERT_TRUE(s.StartOnEarlierRecording(16)) << "the main window shows";
    EXPECT_EQ(s.MainTitle().rfind("Tamberlyn Pombrey", 0), 0u) << s.MainTitle();
    s.Shot("started-with-earlier-recording");
    // Its playback is stopped (Stop is disabled once it has reached its end).
    s.ClickStop(1000);

    // File > New "Hearing 1" (the New button is the same command).
    const auto made = s.NewRecording("Hearing 1", "new-file-name");
    ASSERT_TRUE(made.has_value()) << "the new recording's file";
    const fs::path wav = *made;
    s.Shot("ready-to-record");

    // Record, and follow the file's growth to know when its first sample was taken.
    GrowthWatch watch(wav, 2.0 * kRate, [&] { return s.Now(); });
    s.Pause(300);
    const double recordClicked = s.Now();
    s.ClickForm(form::kRecord);
    auto at = [&](double seconds) {
        while (s.Now() < recordClicked + seconds)
            s.Pause(10);
    };
    std::vector<Moment> notes, markers;
    std::vector<std::pair<double, std::string>> displays; // (clock, text)
    auto typeNote = [&](const std::string& title) { notes.push_back({ title, s.TypeNote(title) }); };
    auto readDisplay = [&] {
        const std::string text = s.TimeDisplay();
        displays.emplace_back(s.GrabbedAt(), text);
    };

    at(4);
    s.Shot("recording");
    typeNote("Opening statement");
    at(10);
    readDisplay();
    s.Shot("display-at-10s");
    at(14);
    s.Key("F1");
    markers.push_back({ "F1", s.Now() });
    at(20);
    typeNote("Witness called");
    // Two agenda items added through Agenda > Edit Agenda.
    at(24);
    s.Menu("Agenda", 2);
    EXPECT_TRUE(s.WaitWindow("Edit Agenda")) << "Agenda > Edit Agenda opens its dialog";
    for (const char* item : { "Call to order", "Adjournment" }) {
        s.ClickIn("Edit Agenda", { 14, 153, 84, 14 }); // Add New Item
        EXPECT_TRUE(s.WaitWindow("Edit Agenda Item")) << item;
        // The title field comes with a hint in it: replaced by the title.
        s.ClickIn("Edit Agenda Item", { 36, 7, 217, 12 });
        s.Key("ctrl+a");
        s.Type(item);
        s.ClickIn("Edit Agenda Item", { 145, 109, 50, 14 }); // OK
        EXPECT_TRUE(s.WaitGone("Edit Agenda Item")) << item;
    }
    s.Shot("agenda-items-added");
    s.ClickIn("Edit Agenda", { 283, 244, 50, 14 }); // OK
    EXPECT_TRUE(s.WaitGone("Edit Agenda"));
    at(40);
    readDisplay();
    s.Shot("display-at-40s");
    at(44);
    s.Key("F2");
    markers.push_back({ "F2", s.Now() });
    at(50);
    typeNote("Closing remarks");
    at(kRecordSeconds);
    ASSERT_TRUE(s.StopRecording("stop-asks", 10000)) << "Stop asks before it stops, and Yes stops";
    s.Shot("stopped");

    // The recording: 22050 Hz mono, a minute long, the input sample for sample.
    const auto recorded = ReadWav(wav);
    ASSERT_TRUE(recorded.has_value()) << "the recording reads as a WAV file";
    EXPECT_EQ(recorded->rate, kRate);
    EXPECT_EQ(recorded->channels, 1);
    EXPECT_NEAR(recorded->Seconds(), kRecordSeconds, 2.0);
    double equalShare = 0;
    const long delay = CaptureDelay(recorded->samples, input, &equalShare);
    EXPECT_GT(equalShare, 0.999) << "the recording is the input after a fixed delay of " << delay << " frames";
    EXPECT_LT(std::abs(delay), kRate / 2) << "capture delay in frames";
    // The sweep's frequency at 30 s into the recording tells the same time.
    const double f30 = Frequency(recorded->samples, kRate, 30 * kRate - kRate / 20, kRate / 10);
    EXPECT_NEAR(SweepTimeOf(f30, kInputSeconds, kSweepFrom, kSweepTo) + double(delay) / kRate, 30.0, 0.3);

    const std::optional<double> start = watch.Start();
    ASSERT_TRUE(start.has_value()) << "the file grew while recording";
    // The first sample was taken after the click (give the click 50 ms), and soon.
    EXPECT_GT(*start, recordClicked - 0.05);
    EXPECT_LT(*start, recordClicked + 3);
    std::printf("[ figures ] recording %.2f s, capture delay %ld frames, start %.3f s after the click\n",
        recorded->Seconds(), delay, *start - recordClicked);

    // The time display at 10 s and 40 s.
    ASSERT_EQ(displays.size(), 2u);
    for (const auto& [t, text] : displays) {
        const auto shown = ParseTime(text);
        EXPECT_TRUE(shown.has_value()) << "time display reads \"" << text << "\"";
        if (shown) {
            // Within the display's refresh and the screen's copy.
            EXPECT_NEAR(*shown, t - *start, 0.5) << "time display \"" << text << "\"";
            std::printf("[ figures ] time display \"%s\" at %.2f s of recording\n", text.c_str(), t - *start);
        }
    }

    // The notes file beside the recording: every typed note and marker at the
    // moment it was made, and the two agenda items.
    const auto file = ReadNotesFile(s.Documents() / "Hearing 1.bkm");
    ASSERT_TRUE(file.has_value()) << "the notes file reads back";
    for (const Note& n : file->notes)
        std::printf("[ notes   ] %7.3f s kind %u \"%s\" label \"%s\"\n", n.timeMs / 1000.0, n.kind, n.title.c_str(),
            n.label.c_str());
    for (const Moment& m : notes) {
        const Note* n = FindNote(file->notes, m.what);
        EXPECT_NE(n, nullptr) << "note \"" << m.what << "\" is in the notes file whole";
        if (!n)
            continue;
        const double expected = m.at - *start;
        EXPECT_NEAR(n->timeMs / 1000.0, expected, kNoteTolerance) << "note \"" << m.what << "\"";
        std::printf("[ figures ] note \"%s\": %.3f s, made at %.3f s (error %+.3f s)\n", m.what.c_str(),
            n->timeMs / 1000.0, expected, n->timeMs / 1000.0 - expected);
    }
    // A marker key with no label set makes an untitled note at once.
    std::vector<const Note*> untitled;
    for (const Note& n : file->notes)
        if (n.title.empty())
            untitled.push_back(&n);
    EXPECT_EQ(untitled.size(), markers.size()) << "one note for each marker key";
    for (size_t k = 0; k < markers.size() && k < untitled.size(); ++k) {
        const double expected = markers[k].at - *start;
        EXPECT_NEAR(untitled[k]->timeMs / 1000.0, expected, kNoteTolerance) << markers[k].what;
        std::printf("[ figures ] marker %s: %.3f s, pressed at %.3f s (error %+.3f s)\n", markers[k].what.c_str(),
            untitled[k]->timeMs / 1000.0, expected, untitled[k]->timeMs / 1000.0 - expected);
    }
    EXPECT_EQ(file->agenda.size(), 2u) << "the agenda items";
    if (file->agenda.size() == 2) {
        EXPECT_EQ(file->agenda[0].title, "Call to order");
        EXPECT_EQ(file->agenda[1].title, "Adjournment");
    }

    // The list on the screen shows each note at its time (to the second): the
    // rows are the file's notes in order.
    s.Shot("notes-list");
    for (size_t row = 0; row < file->notes.size() && row < 12; ++row) {
        const auto shown = ParseTime(s.NoteRowTime(static_cast<int>(row)));
        ASSERT_TRUE(shown.has_value()) << "row " << row << " reads \"" << s.NoteRowTime(static_cast<int>(row)) << "\"";
        EXPECT_NEAR(*shown, file->notes[row].timeMs / 1000.0, 1.0) << "row " << row << ": " << file->notes[row].title;
    }
}
