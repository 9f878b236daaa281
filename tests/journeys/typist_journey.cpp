// The typist's day in edition 16: a recording opened and played; notes typed
// while it plays; a note clicked to go back to it; Slow and Fast with the pitch
// kept; VoiceBoost; a search by Find, Enter and Up; a note edited and another
// deleted; Close, and Open Last File bringing it all back. What comes out of
// the virtual card's output tells where in the recording playback was and at
// what speed.
#include "Journey.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace journey;

namespace {

constexpr double kSeconds = 90;
// 50 ms of output is enough to find its place in the sweep.
constexpr size_t kPiece = kRate / 20;

struct OutputMark {
    size_t samples = 0; // in the output file then
    double at = 0;      // on the session's clock
};

class Typist {
public:
    Typist()
        : s("typist")
    {
        recording = Sweep(kRate, 1, kSeconds, kSweepFrom, kSweepTo);
        WriteWav(s.Documents() / "Statement.wav", kRate, 1, recording);
    }

    fs::path Output() const { return s.Sound() / "output1.wav"; }

    // How much the output holds now.
    OutputMark Mark()
    {
        OutputMark m;
        m.at = s.Now();
        std::error_code ec;
        const uintmax_t size = fs::file_size(Output(), ec);
        m.samples = (!ec && size > 44) ? (size - 44) / 2 : 0;
        return m;
    }

    // Where in the recording the output was at a mark: the place of the
    // output's last 50 ms before it, searched near the sweep's frequency there.
    std::optional<double> PositionAt(const std::vector<int16_t>& out, const OutputMark& m, double* correlation)
    {
        if (m.samples < kPiece || m.samples > out.size())
            return std::nullopt;
        const std::vector<int16_t> piece(out.begin() + (m.samples - kPiece), out.begin() + m.samples);
        const double f = Frequency(out, kRate, m.samples - kPiece, kPiece);
        const double guess = SweepTimeOf(f, kSeconds, kSweepFrom, kSweepTo) * kRate;
        const size_t from = static_cast<size_t>(std::max(0.0, guess - kRate));
        const auto at = Locate(recording, piece, from, static_cast<size_t>(guess + kRate), correlation);
        if (!at)
            return std::nullopt;
        return (*at + kPiece) / kRate;
    }

    // The recording's seconds played per second of output between two marks,
    // told by the sweep's frequency every quarter second (a least-squares line).
    double Speed(const std::vector<int16_t>& out, const OutputMark& a, const OutputMark& b)
    {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (size_t i = a.samples; i + kRate / 5 <= b.samples && i + kRate / 5 <= out.size(); i += kRate / 4) {
            const double x = double(i) / kRate;
            const double y = SweepTimeOf(Frequency(out, kRate, i, kRate / 5), kSeconds, kSweepFrom, kSweepTo);
            n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
        }
        if (n < 3)
            return 0;
        return (n * sxy - sx * sy) / (n * sxx - sx * sx);
    }

    Session s;
    std::vector<int16_t> recording;
};

// The row of the notes list drawn selected (right of its text, where only the
// selection's colour is), or -1.
int SelectedRow(Session& s, int rows)
{
    const QImage screen = s.Screen();
    const auto [x, y] = s.FormPoint(form::kNotesList, 0, 0);
    for (int row = 0; row < rows; ++row)
        if (qGray(screen.pixel(x + 600, y + 6 + 13 * row)) < 160)
            return row;
    return -1;
}

// White pixels (the form's label text) in a place of the form.
int WhitePixels(Session& s, const FormPlace& place)
{
    const QImage screen = s.Screen();
    const auto [x0, y0] = s.FormPoint(place, 0, 0);
    const auto [x1, y1] = s.FormPoint(place, 1, 1);
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (screen.valid(x, y) && qGray(screen.pixel(x, y)) > 220)
                ++n;
    return n;
}

} // namespace

TEST(Journey, TheTypistsDay)
{
    Typist t;
    Session& s = t.s;
    const fs::path statement = s.Documents() / "Statement.wav";
    ASSERT_TRUE(s.Start(16, { statement.string() })) << "the recording opens";
    // It plays from its start at once.
    ASSERT_TRUE(s.WaitFor([&] { return t.Mark().samples > kRate; }, 15000)) << "playback reaches the output";
    s.Shot("playing");

    // Three notes typed while it plays; each gets the place playback was at
    // when its typing began.
    struct Typed {
        std::string title;
        OutputMark mark;
    };
    std::vector<Typed> typed;
    for (const char* title : { "Counsel objects", "Witness answers", "Typo note" }) {
        s.Pause(1500);
        s.TypeNote(title, [&] { typed.push_back({ title, t.Mark() }); });
    }
    s.Pause(500);
    s.Shot("three-notes-typed");
    auto out = ReadWav(t.Output());
    ASSERT_TRUE(out.has_value());
    ASSERT_EQ(out->rate, kRate);
    ASSERT_EQ(out->channels, 1);
    std::vector<double> typedAt;
    for (const Typed& n : typed) {
        double c = 0;
        const auto at = t.PositionAt(out->samples, n.mark, &c);
        ASSERT_TRUE(at.has_value()) << n.title;
        EXPECT_GT(c, 0.99) << "at Normal the output is the recording itself";
        typedAt.push_back(*at);
    }
    // The list shows them in order at their whole seconds.
    for (int row = 0; row < 3; ++row) {
        const auto shown = ParseTime(s.NoteRowTime(row));
        EXPECT_TRUE(shown.has_value()) << "row " << row;
        if (shown) {
            EXPECT_NEAR(*shown, typedAt[row], 1.0) << "row " << row;
        }
    }

    // A click on the first note goes back to it: display and playback move.
    s.ClickNoteRow(0);
    const OutputMark clicked = t.Mark();
    s.Pause(1200);
    const std::string display = s.TimeDisplay();
    const OutputMark after = t.Mark();
    s.Shot("first-note-clicked");
    out = ReadWav(t.Output());
    const auto afterAt = t.PositionAt(out->samples, after, nullptr);
    ASSERT_TRUE(afterAt.has_value());
    EXPECT_GE(*afterAt, typedAt[0] - 0.3) << "playback went back to the note";
    EXPECT_LE(*afterAt, typedAt[0] + (after.at - clicked.at) + 0.5) << "playback went back to the note";
    const auto shownAfter = ParseTime(display);
    EXPECT_TRUE(shownAfter.has_value()) << display;
    if (shownAfter) {
        // It shows the whole seconds of the time heard, read a moment before
        // the output's mark.
        EXPECT_LE(*shownAfter, *afterAt + 0.2) << "the time display follows: " << display;
        EXPECT_GE(*shownAfter, *afterAt - 1.5) << "the time display follows: " << display;
    }

    // Slow, Fast and Normal again: the output keeps growing in real time, and
    // the recording goes by at 1/1.95 and 1/0.55 of it (the time scales of
    // slow and fast playback), each at its own pitch.
    struct SpeedCase {
        const char* name;
        FormPlace radio;
        double expected;
    };
    const SpeedCase speeds[] = { { "Slow", form::kSlow, 1 / 1.95 }, { "Fast", form::kFast, 1 / 0.55 },
        { "Normal", form::kNormal, 1.0 } };
    std::vector<std::pair<OutputMark, OutputMark>> spans;
    for (const SpeedCase& c : speeds) {
        s.ClickForm(c.radio);
        s.Pause(1500);
        const OutputMark a = t.Mark();
        s.Pause(5000);
        spans.emplace_back(a, t.Mark());
        s.Shot(std::string("speed-") + c.name);
    }
    out = ReadWav(t.Output());
    for (size_t k = 0; k < spans.size(); ++k) {
        const auto& [a, b] = spans[k];
        const double outputSeconds = double(b.samples - a.samples) / kRate;
        const double grows = outputSeconds / (b.at - a.at);
        // The speed by the places the output's pieces come from in the
        // recording, and by the pitch heard: the two agree only when the pitch
        // is kept.
        const auto from = t.PositionAt(out->samples, a, nullptr), to = t.PositionAt(out->samples, b, nullptr);
        ASSERT_TRUE(from && to) << speeds[k].name;
        const double speed = (*to - *from) / outputSeconds;
        const double pitch = t.Speed(out->samples, a, b) / speed;
        EXPECT_NEAR(grows, 1.0, 0.15) << speeds[k].name << ": the output grows in real time";
        EXPECT_NEAR(speed, speeds[k].expected, 0.06 * speeds[k].expected)
            << speeds[k].name << ": recording seconds per output second";
        EXPECT_NEAR(pitch, 1.0, 0.03) << speeds[k].name << ": the pitch is kept";
        std::printf("[ figures ] %s: output grows %.3f x real time; the recording goes by at %.3f x; pitch %.3f of "
                    "the recording's\n",
            speeds[k].name, grows, speed, pitch);
    }

    // VoiceBoost on: what is heard is no longer the recording as it is.
    const OutputMark plainA = spans.back().first, plainB = spans.back().second;
    s.ClickForm(form::kVoiceBoost);
    s.Pause(1500);
    const OutputMark boostA = t.Mark();
    s.Pause(3000);
    const OutputMark boostB = t.Mark();
    s.Shot("voiceboost-on");
    s.ClickForm(form::kVoiceBoost);
    out = ReadWav(t.Output());
    auto likeness = [&](const OutputMark& a, const OutputMark& b) {
        double sum = 0;
        int n = 0;
        for (size_t i = a.samples + kPiece; i <= b.samples; i += kRate / 2, ++n) {
            double c = 0;
            t.PositionAt(out->samples, { i, 0 }, &c);
            sum += c;
        }
        return n ? sum / n : 0;
    };
    const double plainLike = likeness(plainA, plainB), boostLike = likeness(boostA, boostB);
    const double plainLevel = Rms(out->samples, plainA.samples, plainB.samples - plainA.samples);
    const double boostLevel = Rms(out->samples, boostA.samples, boostB.samples - boostA.samples);
    std::printf("[ figures ] likeness to the recording: plain %.4f, VoiceBoost %.4f; level plain %.0f, VoiceBoost "
                "%.0f\n",
        plainLike, boostLike, plainLevel, boostLevel);
    EXPECT_GT(plainLike, 0.99);
    EXPECT_TRUE(boostLike < 0.98 || std::abs(boostLevel / plainLevel - 1) > 0.1)
        << "VoiceBoost changes what is heard";

    // A search while playing: the hit is selected and playback goes on from
    // it (the list follows the sound past the notes, so from the last one Find
    // looks up, the direction at start).
    auto search = [&](const char* text) {
        s.ClickForm(form::kSearch);
        s.Key("ctrl+a");
        s.Type(text);
    };
    search("Witness");
    s.ClickForm(form::kFind);
    const double foundAt = s.Now();
    s.Pause(300);
    s.Shot("search-while-playing");
    EXPECT_EQ(SelectedRow(s, 3), 1) << "Find while playing selects the hit";
    s.Pause(900);
    const OutputMark playingOn = t.Mark();
    out = ReadWav(t.Output());
    const auto playingFrom = t.PositionAt(out->samples, playingOn, nullptr);
    ASSERT_TRUE(playingFrom.has_value());
    EXPECT_GE(*playingFrom, typedAt[1] - 0.3) << "playback goes on from the note found";
    EXPECT_LE(*playingFrom, typedAt[1] + (playingOn.at - foundAt) + 0.5) << "playback goes on from the note found";

    // Search, with playback stopped so that the selection is the search's
    // alone: from the last note, Find looks up, Up too, Down turns the
    // direction down, and Enter in the search field searches on in it; at the
    // end of the list "Not Found." shows and the selection stays.
    s.ClickStop(1000);
    s.ClickNoteRow(2);
    s.Pause(700);
    ASSERT_EQ(SelectedRow(s, 3), 2) << "the clicked note is selected";
    const int quietLabel = WhitePixels(s, form::kSearchResult);
    struct SearchStep {
        const char* text;
        const char* how; // "find", "up", "down" or "enter"
        int row; // the row selected afterwards
        bool notFound;
    };
    const SearchStep steps[] = {
        { "Witness", "find", 1, false },
        { "counsel", "up", 0, false },
        { "Typo", "enter", 0, true },
        { "Witness", "down", 1, false },
        { "Typo", "enter", 2, false },
        { "Typo", "find", 2, true },
    };
    for (const SearchStep& step : steps) {
        search(step.text);
        const std::string how = step.how;
        if (how == "enter")
            s.Key("Return");
        else
            s.ClickForm(how == "find" ? form::kFind : how == "up" ? form::kFindUp : form::kFindDown);
        s.Pause(700);
        const std::string name = std::string(step.text) + " by " + how;
        EXPECT_EQ(SelectedRow(s, 3), step.row) << name;
        const int label = WhitePixels(s, form::kSearchResult);
        if (step.notFound) {
            EXPECT_GT(label, quietLabel + 20) << name << ": \"Not Found.\" shows";
        } else {
            EXPECT_LE(label, quietLabel + 5) << name << ": no \"Not Found.\"";
        }
        s.Shot("search-" + std::string(step.text) + "-" + how);
    }
    // The typo note, found last, stays selected.

    // The selected typo note deleted; the first note's title edited.
    s.ClickForm(form::kDeleteNote);
    s.Pause(700);
    s.ClickNoteRow(0);
    s.Pause(500);
    s.ClickForm(form::kEditNote);
    ASSERT_TRUE(s.WaitWindow("Edit Note")) << "the note editor opens";
    s.ClickIn("Edit Note", { 36, 23, 277, 12 });
    s.Key("ctrl+a");
    s.Type("Counsel objects to the question");
    s.Shot("note-edited");
    s.ClickIn("Edit Note", { 205, 151, 50, 14 });
    EXPECT_TRUE(s.WaitGone("Edit Note"));

    // The panels open; Close closes the recording and every panel with it.
    s.ClickForm(form::kMarkers);
    s.ClickForm(form::kAgenda);
    EXPECT_TRUE(s.WaitWindow(" Markers")) << "the markers panel";
    EXPECT_TRUE(s.WaitWindow("Current Agenda Items")) << "the agenda panel";
    s.Shot("panels-open");
    // File > Close, once playback is stopped (the file commands wait for it).
    s.ClickStop(1000);
    s.Menu("File", 5);
    s.Pause(1500);
    EXPECT_TRUE(s.WaitGone(" Markers", 3000)) << "no panel is left open after Close";
    EXPECT_TRUE(s.WaitGone("Current Agenda Items", 3000)) << "no panel is left open after Close";
    s.Shot("closed");

    const auto file = ReadNotesFile(s.Documents() / "Statement.bkm");
    ASSERT_TRUE(file.has_value()) << "the notes file reads back";
    for (const Note& n : file->notes)
        std::printf("[ notes   ] %7.3f s \"%s\"\n", n.timeMs / 1000.0, n.title.c_str());
    EXPECT_EQ(file->notes.size(), 2u) << "the two notes kept, the typo deleted";
    const char* titles[] = { "Counsel objects to the question", "Witness answers" };
    for (size_t k = 0; k < 2 && k < file->notes.size(); ++k) {
        EXPECT_EQ(file->notes[k].title, titles[k]);
        EXPECT_NEAR(file->notes[k].timeMs / 1000.0, typedAt[k], kNoteTolerance) << titles[k];
        std::printf("[ figures ] note \"%s\": %.3f s, typed at %.3f s (error %+.3f s)\n", titles[k],
            file->notes[k].timeMs / 1000.0, typedAt[k], file->notes[k].timeMs / 1000.0 - typedAt[k]);
    }

    // File > Open Last File: the recording and its notes are back.
    s.Menu("File", 2);
    s.Pause(2500);
    s.Shot("open-last-file");
    for (int row = 0; row < 2; ++row) {
        const auto shown = ParseTime(s.NoteRowTime(row));
        EXPECT_TRUE(shown.has_value()) << "row " << row << " after Open Last File";
        if (shown) {
            EXPECT_NEAR(*shown, file->notes[row].timeMs / 1000.0, 1.0) << row;
        }
    }
    EXPECT_FALSE(ParseTime(s.NoteRowTime(2)).has_value()) << "no third row";
}
