// The journeys' harness: the real program on an X server of its own with the
// virtual sound card and private folders, driven only from outside (X input
// through xdotool, later starts with command words, files on disk) and judged
// by what a user sees (window titles, screenshots of the form) and what is on
// disk. Every step leaves a PNG of the screen in the journey's folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QImage>

#include "ReadSamples.h"
#include "TestSupport.h"

namespace journey {

namespace fs = std::filesystem;

using testsupport::ReadFileBytes;

// The rate of the journeys' inputs and of the recordings they make.
constexpr int kRate = 22050;
// The sweep the journeys' long inputs and recordings are made of.
constexpr double kSweepFrom = 200, kSweepTo = 2000;
// A note takes the time of the moment its first key went out, to within this.
constexpr double kNoteTolerance = 0.2;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A control's place in the main form, in dialog units (from the form template).
struct FormPlace {
    int x, y, w, h;
};

// Places of the main form's controls a user reaches.
namespace form {
constexpr FormPlace kRecord { 8, 10, 60, 25 };
constexpr FormPlace kStop { 74, 10, 60, 25 };
constexpr FormPlace kPlay { 140, 10, 60, 25 };
constexpr FormPlace kPause { 206, 10, 60, 25 };
constexpr FormPlace kTime { 278, 18, 66, 12 };
constexpr FormPlace kFileName { 129, 55, 181, 13 };
constexpr FormPlace kNormal { 244, 134, 37, 10 };
constexpr FormPlace kSlow { 281, 134, 31, 10 };
constexpr FormPlace kFast { 313, 134, 29, 10 };
constexpr FormPlace kVoiceBoost { 354, 134, 50, 10 };
constexpr FormPlace kChannel { 7, 131, 66, 12 };
constexpr FormPlace kEditNote { 8, 160, 28, 14 };
constexpr FormPlace kDeleteNote { 42, 160, 28, 14 };
constexpr FormPlace kFind { 80, 160, 28, 14 };
constexpr FormPlace kFindUp { 113, 160, 11, 14 };
constexpr FormPlace kFindDown { 126, 160, 11, 14 };
constexpr FormPlace kSearch { 145, 160, 260, 14 };
constexpr FormPlace kAgenda { 414, 160, 42, 14 };
constexpr FormPlace kMarkers { 466, 160, 42, 14 };
constexpr FormPlace kNotesList { 8, 180, 435, 95 };
constexpr FormPlace kSearchResult { 159, 272, 60, 8 };
constexpr FormPlace kNoteTime { 8, 281, 51, 14 };
constexpr FormPlace kNewNote { 62, 281, 394, 14 };
constexpr FormPlace kAddNote { 466, 281, 47, 14 };
constexpr FormPlace kOpen { 414, 55, 42, 26 };
constexpr FormPlace kBegin { 8, 98, 42, 23 };
constexpr FormPlace kNew { 463, 55, 42, 26 };
constexpr FormPlace kBackup { 464, 10, 42, 25 };
} // namespace form

// The digits, colons and points drawn dark on light in the dialog font.
std::string ReadDigits(const QImage& region);

// Seconds given as "h:mm:ss.t" (or "m:ss"), or nullopt when the text is not a time.
std::optional<double> ParseTime(const std::string& text);

// A sound file as its header tells it: rate, channels and samples.
struct Wav : testsupport::Sound16 {
    // One channel's samples.
    std::vector<int16_t> Channel(int c) const;
};
std::optional<Wav> ReadWav(const fs::path& path);
// A 16-bit PCM WAV file of the samples (interleaved).
void WriteWav(const fs::path& path, int rate, int channels, const std::vector<int16_t>& samples);

// Whether a WAV file's header tells its length: the RIFF size and the data
// chunk's size each reach the file's end.
struct HeaderLength {
    bool riff = false;
    bool data = false;
    bool Whole() const { return riff && data; }
};
HeaderLength WavHeaderLength(const fs::path& file);

// Every file under the folder, at any depth.
std::set<fs::path> FilesUnder(const fs::path& folder);

// The length of an audio file as ffprobe tells it, or -1.
double ProbeSeconds(const fs::path& file);
// An audio file decoded to 16-bit PCM by ffmpeg into `scratch`, and read.
std::optional<Wav> Decode(const fs::path& file, const fs::path& scratch);

// The main frequency of a stretch of mono samples (counted by zero crossings
// of the signal).
double Frequency(const std::vector<int16_t>& samples, int rate, size_t from, size_t count);
// Where a piece of samples sits in a longer run, searched between the
// positions [from, to]: the position of best normalised correlation (given in
// *correlation, 1 for the same samples at any level).
std::optional<double> Locate(const std::vector<int16_t>& within, const std::vector<int16_t>& piece, size_t from,
    size_t to, double* correlation = nullptr);
double Rms(const std::vector<int16_t>& samples, size_t from, size_t count);

// A rising sweep from f0 to f1 Hz over `seconds`: the frequency at a moment
// tells its time, so a recording's offset and its running time can be read off
// the samples.
std::vector<int16_t> Sweep(int rate, int channels, double seconds, double f0, double f1, double amplitude = 0.5);
std::vector<int16_t> Tone(int rate, int channels, double seconds, double freq, double amplitude = 0.5);
// Where the sweep of `Sweep(rate, ..., seconds, f0, f1)` has frequency f: seconds into it.
double SweepTimeOf(double f, double seconds, double f0, double f1);

// Follows a recording's file as it grows, to tell when its first sample was
// taken: the file holds at most what has been recorded, so each look gives a
// latest possible start; the earliest of them is within a look's interval of
// the true start once the writer has flushed right before a look.
class GrowthWatch {
public:
    // `now` gives the session's clock; the file is 16-bit PCM of `bytesPerSecond`.
    GrowthWatch(fs::path file, double bytesPerSecond, std::function<double()> now);
    ~GrowthWatch();
    // The moment of the first sample on the session's clock (nullopt before the
    // file has grown).
    std::optional<double> Start() const;
    // The samples in the file now, in seconds.
    double Seconds() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// One note of a notes file as the program writes it.
struct Note {
    uint32_t timeMs = 0;
    uint16_t kind = 0;
    std::string label, text, title;
};
// The notes and agenda lists of a notes file (nullopt when it cannot be read).
struct NotesFile {
    std::vector<Note> notes;
    std::vector<Note> agenda;
};
std::optional<NotesFile> ReadNotesFile(const fs::path& path);
// The first note of that title, or null.
const Note* FindNote(const std::vector<Note>& notes, const std::string& title);

// Program built for the edition: the path CMake gives it.
std::string Program(int edition);

// The program's session: its X server, folders and process.
class Session {
public:
    // `name` names the journey's screenshot folder.
    explicit Session(const std::string& name);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const fs::path& Root() const { return m_root; }
    fs::path Home() const { return m_root / "home"; }
    // The program's default recording folder.
    fs::path Documents() const { return Home() / "Documents"; }
    // The virtual card's folder.
    fs::path Sound() const { return m_root / "sound"; }
    const std::string& Display() const { return m_display; }

    // Starts the program of `edition` with the arguments and waits for its main
    // window; false when it does not show within the time.
    bool Start(int edition, const std::vector<std::string>& arguments = {});
    // The usual beginning of a journey: yesterday's recording "Earlier.wav"
    // (two seconds of a tone) in the recording folder, the program of
    // `edition` started on it, and a moment for it to start playing; false
    // when the main window does not show.
    bool StartOnEarlierRecording(int edition);
    // A later start of the same program; its exit code, or -1.
    int SecondStart(const std::vector<std::string>& arguments);
    bool Running();
    // Waits for the program's end; its exit code, or -1 (killed, or still running).
    int WaitExit(int timeoutMs);
    void Kill(int signal);

    // The main window's place on the screen (the program's widest window whose
    // title starts with "Tamberlyn ").
    std::optional<Rect> MainWindow();
    // The top-level window whose title starts with `title`, when one is shown.
    std::optional<Rect> Window(const std::string& title);
    bool WaitWindow(const std::string& title, int timeoutMs = 10000);
    // The title of a shown box or dialog (a titled window other than the main
    // window and its panels), when there is one.
    std::optional<std::string> Box();
    bool WaitGone(const std::string& title, int timeoutMs = 10000);
    std::vector<std::string> Titles();
    // The main window's title.
    std::string MainTitle();

    // Input through the X server's test extension.
    void Click(int x, int y, int button = 1, int count = 1);
    void ClickForm(const FormPlace& place, double fx = 0.5, double fy = 0.5, int count = 1);
    // A click on a control of the shown dialog of that title (its template's place).
    bool ClickIn(const std::string& title, const FormPlace& place);
    // A click on row `row` (from 0) of the main form's notes list.
    void ClickNoteRow(int row, int count = 1);
    // The time column of the notes list's row, read from the screen.
    std::string NoteRowTime(int row);
    // The point in screen pixels of a place in the main form.
    std::pair<int, int> FormPoint(const FormPlace& place, double fx = 0.5, double fy = 0.5);
    void Keys(const std::vector<std::string>& keys);
    void Key(const std::string& key) { Keys({ key }); }
    void Type(const std::string& text);
    // Opens a menu of the menu bar by a click on its title and clicks its item
    // `item` (from 0, every item counted, separators not).
    void Menu(const std::string& title, int item);

    // A click on Stop, then `settleMs` for the program to stop.
    void ClickStop(int settleMs = 800);
    // File > New by its button: the name typed (the screen shot as `shot`
    // when named) and Return. The new recording's file once it is there, or
    // nullopt (with the step that failed reported).
    std::optional<fs::path> NewRecording(const std::string& name, const std::string& shot = {});
    // Stop clicked while recording: Yes to the confirmation when it shows
    // within `askMs` (shot as `shot` when named), then a moment to stop.
    // Whether the confirmation showed and went.
    bool StopRecording(const std::string& shot = {}, int askMs = 4000);
    // A note typed into the New Note field and entered. A note is timed by
    // its first key: `firstKeySent` runs as soon as that key has gone to the
    // X server. The moment it went, on the session's clock.
    double TypeNote(const std::string& title, const std::function<void()>& firstKeySent = {});
    // The program's boxes (other than its main window and panels) answered
    // with Return, each shot first, until none shows within `firstMs` (the
    // first) or `nextMs` (the later ones), at most `most`; how many there were.
    int AnswerBoxes(const std::string& step, int most = 4, int firstMs = 4000, int nextMs = 1500, int settleMs = 700);
    // Boxes still open left with Escape (each shot as `shot` first), so that
    // the next step starts from the main window.
    void LeaveBoxes(const std::string& shot);

    // The screen now; a step's screenshot saved as <n>-<step>.png.
    QImage Screen();
    QImage Shot(const std::string& step);
    // The time display's text, read from the screen.
    std::string TimeDisplay();
    // When the last screen was taken, on the session's clock (copying it out
    // takes a while under the sanitizers).
    double GrabbedAt() const { return m_grabbedAt; }
    // Waits until the condition holds, checking every 50 ms.
    bool WaitFor(const std::function<bool()>& condition, int timeoutMs);
    // Waits and lets the program run.
    static void Pause(int ms);
    // Seconds since the session began.
    double Now() const;

private:
    void StartXServer();
    std::vector<std::string> Environment() const;
    int Spawn(const std::vector<std::string>& argv, bool wait, int timeoutMs = 30000);

    std::string m_name;
    fs::path m_root;
    fs::path m_shots;
    std::string m_program;
    std::string m_display;
    int m_xserver = -1;
    int m_pid = -1;
    int m_exitCode = -2;
    int m_step = 0;
    void* m_x = nullptr; // the test's own connection to the X server
    double m_start = 0;
    double m_grabbedAt = 0;
};

} // namespace journey
