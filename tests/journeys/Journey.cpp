/*
 * Drives the built program from outside as a user would and measures what it shows and writes. A
 * Session owns a scratch folder, a private X server and the program's process: its constructor
 * makes folder and server, Start launches the program and waits for the main window, and the
 * destructor takes it all down. Clicks and keys go out through xdotool, while window titles,
 * places and pixels come back over the session's own X connection. Helpers read digits off screen
 * grabs, parse stored notes lists, and generate, decode and measure sound, and a watcher thread
 * dates a recording by the growth of its file.
 */
#include "Journey.h"
#include "WavFixture.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. The X server gets the environment unchanged; the
// programs started by Spawn get the edited copy made by Environment.
extern char** environ;

namespace journey {

namespace {

// Seconds on the steady clock, so a change of the wall time cannot stretch or cut a timeout. Its
// zero point is arbitrary: only differences mean something.
double Clock()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Display* X(void* p) { return static_cast<Display*>(p); }

// Prefers the UTF-8 title, falls back to the older window name, and gives an empty string when the
// window has neither.
std::string Title(Display* d, Window w)
{
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    // Success is also the answer for a property that is not there, so the data pointer decides.
    // The length is counted in 32-bit units: 1024 allows 4096 bytes.
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success
        && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// The viewable top-level windows (children of the root: there is no window
// manager on the server) with their titles, topmost last.
std::vector<std::pair<Window, std::string>> TopLevels(Display* d)
{
    std::vector<std::pair<Window, std::string>> out;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        // Besides unmapped windows this passes over one that vanished after the listing, as the
        // query on it then returns zero.
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable)
            continue;
        out.emplace_back(children[i], Title(d, children[i]));
    }
    if (children)
        XFree(children);
    return out;
}

// A window the program closes on its own (a box, a progress dialog) can go
// between the listing of the windows and a query on it: the query then fails
// and the window is passed over, where Xlib's own handler would end the test.
// Any other error is printed.
int PassOverVanishedWindows(Display* d, XErrorEvent* e)
{
    // These are the errors a query on a vanished window can raise. Returning from the handler lets
    // the failed Xlib call hand its failure value to the caller.
    if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch)
        return 0;
    char text[256] = {};
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error on the journey's display: %s (request %d)\n", text, e->request_code);
    return 0;
}

Rect Geometry(Display* d, Window w)
{
    // Cleared first, so that a window that is gone shows up with size 0, which the size tests of
    // MainWindow and Box turn away.
    XWindowAttributes a {};
    XGetWindowAttributes(d, w, &a);
    int x = 0, y = 0;
    Window child;
    // The attributes give a place relative to the parent; clicks and screen grabs need it relative
    // to the root window.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return { x, y, a.width, a.height };
}

// Reads the fields of an archived notes list, as stored.
class ArchiveReader {
public:
    // Keeps a reference to the bytes, not a copy: the vector must outlive the reader.
    ArchiveReader(const std::vector<uint8_t>& bytes, size_t at)
        : m_b(bytes)
        , m_at(at)
    {
    }
    bool ok() const { return m_ok; }
    size_t at() const { return m_at; }
    uint8_t Byte() { return static_cast<uint8_t>(Unsigned(1)); }
    uint16_t Word() { return static_cast<uint16_t>(Unsigned(2)); }
    uint32_t Dword() { return static_cast<uint32_t>(Unsigned(4)); }
    // A count below 0xFFFF takes one word; 0xFFFF announces a double word. So 3 is stored as 03
    // 00, and 70000 as FF FF 70 11 01 00.
    uint32_t Count()
    {
        const uint16_t w = Word();
        return w == 0xFFFF ? Dword() : w;
    }
    std::string String()
    {
        // The length grows in steps: a byte, after FF a word, after FFFF a double word. A word of
        // FFFE instead marks two-byte characters and starts the length anew, so FF FE FF 05
        // announces five wide characters.
        uint64_t n = Byte();
        bool wide = false;
        if (n == 0xFF) {
            n = Word();
            if (n == 0xFFFE) {
                wide = true;
                n = Byte();
                if (n == 0xFF)
                    n = Word();
            }
            if (n == 0xFFFF)
                n = Dword();
        }
        std::string s;
        // The test of m_ok ends the loop at the end of the input, or a damaged length could keep
        // it running for billions of rounds.
        for (uint64_t i = 0; i < n && m_ok; ++i) {
            const uint32_t c = wide ? Word() : Byte();
            // Anything beyond ASCII becomes one '?' per stored unit, so such titles cannot be told
            // apart exactly.
            s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        return s;
    }
    std::vector<std::string> Strings()
    {
        std::vector<std::string> v(Count());
        for (auto& s : v)
            s = String();
        return v;
    }
    std::vector<uint32_t> Dwords()
    {
        std::vector<uint32_t> v(Count());
        for (auto& x : v)
            x = Dword();
        return v;
    }
    // Stored as 16-bit values but widened, so that the result has the same type as that of Dwords.
    std::vector<uint32_t> Words()
    {
        std::vector<uint32_t> v(Count());
        for (auto& x : v)
            x = Word();
        return v;
    }
    // Going past the end marks the reader as failed and leaves it standing at the end.
    void Skip(size_t n)
    {
        if (m_at + n > m_b.size())
            m_ok = false;
        m_at = std::min(m_at + n, m_b.size());
    }

private:
    uint64_t Unsigned(int bytes)
    {
        // A read that does not fit consumes nothing and gives 0. The failure mark stays set, so a
        // caller can read a whole record and ask ok() once at the end.
        if (m_at + bytes > m_b.size()) {
            m_ok = false;
            return 0;
        }
        uint64_t v = 0;
        // Least significant byte first: 34 12 reads as 0x1234.
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(m_b[m_at + i]) << (8 * i);
        m_at += bytes;
        return v;
    }
    const std::vector<uint8_t>& m_b;
    size_t m_at;
    bool m_ok = true;
};

// One list of the version-13 record: its notes; the reader stands after it.
std::optional<std::vector<Note>> ReadList(ArchiveReader& r)
{
    // A list of another version has another layout, so it is refused before any field is read.
    if (r.Word() != 13)
        return std::nullopt;
    // The fields have no index, only an order. Those not needed must still be read, or the next
    // field would start at the wrong byte.
    r.Strings(); // default texts
    const auto times = r.Dwords();
    const auto kinds = r.Words();
    const auto labels = r.Strings();
    const auto texts = r.Strings();
    const auto titles = r.Strings();
    r.Dwords(); // wall times
    const uint16_t schema = r.Word();
    // The length of this fixed block depends on the schema word before it: 68 bytes for 1, 72 for
    // 2, and 76 for any other value.
    r.Skip(schema == 1 ? 68 : schema == 2 ? 72 : 76);
    r.String(); // title
    r.Words();
    r.Words();
    r.Words();
    r.Strings(); // marker labels
    r.Dword();
    r.Words();
    r.Words();
    r.Dword(); // edition
    r.String(); // version
    // Every note needs a time, a kind and a title, so these lists must be equally long. Labels and
    // texts may be shorter; the missing ones become empty strings below.
    if (!r.ok() || kinds.size() != times.size() || titles.size() != times.size())
        return std::nullopt;
    std::vector<Note> notes;
    for (size_t i = 0; i < times.size(); ++i)
        notes.push_back({ times[i], static_cast<uint16_t>(kinds[i]), i < labels.size() ? labels[i] : "",
            i < texts.size() ? texts[i] : "", titles[i] });
    return notes;
}

void EnsureGuiApplication()
{
    // Fonts and text drawing in Qt need an application object. One that already exists is used as
    // it is.
    if (QGuiApplication::instance())
        return;
    // Qt keeps referring to argc and argv for the life of the application, so they are static. The
    // offscreen platform lets the test process draw without a display of its own.
    static int argc = 3;
    static char arg0[] = "journey", arg1[] = "-platform", arg2[] = "offscreen";
    static char* argv[] = { arg0, arg1, arg2, nullptr };
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// The ink of a pixel (0 for the field's white, up to 255 for black).
int Ink(QRgb p) { return 255 - qGray(p); }

// Columns whose darkest pixel reaches this belong to a glyph; the lighter
// columns between two glyphs are their antialiased edges.
constexpr int kGlyphColumn = 100;
// Lower than the limit for columns, so that a lightly inked top or bottom row still counts towards
// a glyph's height. The comparison is strict: ink 61 counts, 60 does not.
constexpr int kGlyphRow = 60;

// The part of `image` between columns [x0, x1) cut to the rows that hold ink.
QImage CutRows(const QImage& image, int x0, int x1)
{
    // The limits start crossed over. If no row holds ink they stay so, and the result is a null
    // image that callers must test for.
    int t = image.height(), b = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (Ink(image.pixel(x, y)) > kGlyphRow)
                t = std::min(t, y), b = std::max(b, y);
    if (b < t)
        return {};
    // Both row limits are inclusive, hence the 1: ink in rows 4 to 11 gives a height of 8.
    return image.copy(x0, t, x1 - x0, b - t + 1);
}

// The runs of glyph columns of an image: [begin, end) pairs.
std::vector<std::pair<int, int>> GlyphRuns(const QImage& image)
{
    std::vector<std::pair<int, int>> runs;
    int begin = -1;
    // Goes one column past the right edge, where the darkness stays 0, so that a run touching the
    // edge is closed too.
    for (int x = 0; x <= image.width(); ++x) {
        int dark = 0;
        for (int y = 0; x < image.width() && y < image.height(); ++y)
            dark = std::max(dark, Ink(image.pixel(x, y)));
        if (dark >= kGlyphColumn && begin < 0)
            begin = x;
        else if (dark < kGlyphColumn && begin >= 0) {
            // The end is the first light column: dark columns 3, 4 and 5 give the pair (3, 6).
            runs.emplace_back(begin, x);
            begin = -1;
        }
    }
    return runs;
}

// The time display's characters as the dialog font draws them, at quarter-pixel
// steps of their place (the screen's glyphs sit at any fraction of a pixel).
const std::vector<std::pair<char, QImage>>& TimeGlyphs()
{
    // Drawn once, on first use, and kept: twelve characters at four offsets make at most 48
    // models.
    static const std::vector<std::pair<char, QImage>> glyphs = [] {
        EnsureGuiApplication();
        std::vector<std::pair<char, QImage>> out;
        // Family and size have to agree with the program's own text, since the match compares ink
        // pixel by pixel. Qt substitutes another font without an error when this one is not
        // installed.
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(11);
        for (char c : std::string("0123456789:.")) {
            for (double offset : { 0.0, 0.25, 0.5, 0.75 }) {
                QImage image(24, 20, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter p(&image);
                p.setFont(font);
                p.setPen(Qt::black);
                p.drawText(QPointF(4 + offset, 14), QString(QChar(c)));
                p.end();
                const auto runs = GlyphRuns(image);
                // A character whose columns all stay below the glyph limit at this offset gives no
                // model; its other offsets still can.
                if (runs.empty())
                    continue;
                // Spans from the first run to the last, so that a character broken into several
                // runs still makes one model.
                const QImage glyph = CutRows(image, runs.front().first, runs.back().second);
                if (!glyph.isNull())
                    out.emplace_back(c, glyph);
            }
        }
        return out;
    }();
    return glyphs;
}

// How unlike two glyph images are: their ink compared pixel by pixel from the
// top left, with a cost for every pixel of difference in size.
double Unlike(const QImage& a, const QImage& b)
{
    // A pixel of difference in size costs 300, more than the 255 of one wholly wrong pixel, so a
    // model of the right size is strongly preferred.
    double cost = 300.0 * (std::abs(a.width() - b.width()) + std::abs(a.height() - b.height()));
    const int w = std::max(a.width(), b.width()), h = std::max(a.height(), b.height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels outside the smaller image count as white, so ink that sticks out adds to the
            // cost.
            const int ia = (x < a.width() && y < a.height()) ? Ink(a.pixel(x, y)) : 0;
            const int ib = (x < b.width() && y < b.height()) ? Ink(b.pixel(x, y)) : 0;
            cost += std::abs(ia - ib);
        }
    return cost;
}

// Reads the digits of a region: runs of glyph columns, each matched to the
// nearest drawn character.
std::string ReadDigitsImpl(const QImage& region)
{
    std::string text;
    // One run is taken for one character: glyphs that touch on the screen are read as a single
    // one.
    for (const auto& [x0, x1] : GlyphRuns(region)) {
        const QImage glyph = CutRows(region, x0, x1);
        if (glyph.isNull())
            continue;
        // There is no limit on the cost, so any mark is read as its nearest character. Whether the
        // text makes sense is for the caller to check, as NoteRowTime does with ParseTime.
        double best = 1e18;
        char bestChar = '?';
        for (const auto& [c, model] : TimeGlyphs()) {
            const double cost = Unlike(model, glyph);
            if (cost < best)
                best = cost, bestChar = c;
        }
        text.push_back(bestChar);
    }
    return text;
}

} // namespace

std::string ReadDigits(const QImage& region) { return ReadDigitsImpl(region); }

// Reads times with at least one colon, each field worth sixty of the next: "1:02.5" gives 1 * 60 +
// 2.5 = 62.5, and "1:00:00" gives 3600.
std::optional<double> ParseTime(const std::string& text)
{
    double total = 0;
    std::string part;
    int fields = 0;
    // The added colon closes the last field, so that it goes through the same branch as the
    // others.
    for (char c : text + ":") {
        if (c == ':') {
            // Refuses an empty text as well as a colon at either end or doubled.
            if (part.empty())
                return std::nullopt;
            // A field of a lone point gets this far, and std::stod throws on it.
            try {
                total = total * 60 + std::stod(part);
            } catch (...) {
                return std::nullopt;
            }
            part.clear();
            ++fields;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            part.push_back(c);
        } else {
            return std::nullopt;
        }
    }
    // A number without a colon is not taken for a time.
    if (fields < 2)
        return std::nullopt;
    return total;
}

std::vector<int16_t> Wav::Channel(int c) const
{
    std::vector<int16_t> out;
    // With a step of 0 the loop below would not end.
    if (channels <= 0)
        return out;
    // Samples are interleaved: for stereo, channel 1 is made of the samples 1, 3, 5 and so on.
    // Channels count from 0.
    for (size_t i = c; i < samples.size(); i += channels)
        out.push_back(samples[i]);
    return out;
}

std::optional<Wav> ReadWav(const fs::path& path)
{
    auto sound = testsupport::ReadSound16(path.string());
    if (!sound)
        return std::nullopt;
    return Wav { std::move(*sound) };
}

// Writes 16-bit samples, which must already be interleaved when there is more than one channel.
void WriteWav(const fs::path& path, int rate, int channels, const std::vector<int16_t>& samples)
{
    wavfixture::Write(path.string(), rate, channels, 16, wavfixture::Bytes(samples));
}

namespace {
// Does not check the range: the caller must know that four bytes follow `at`.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
} // namespace

// Tells whether the two lengths stored in a WAV header agree with the real size of the file. A
// file under 44 bytes gives the result as HeaderLength starts out.
HeaderLength WavHeaderLength(const fs::path& file)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(file);
    HeaderLength header;
    if (bytes.size() < 44)
        return header;
    // The outer length leaves out its own first 8 bytes: a file of 1044 bytes must store 1036.
    header.riff = Le32(bytes, 4) == bytes.size() - 8;
    // The first chunk follows the 12 bytes of the outer header. Each step passes a chunk's 8-byte
    // head and its contents; the size test keeps the reads inside the file.
    size_t at = 12;
    while (at + 8 <= bytes.size() && std::memcmp(&bytes[at], "data", 4))
        at += 8 + Le32(bytes, at + 4);
    // The sound must reach exactly to the end of the file: with the data chunk at 36 in a file of
    // 1044 bytes, the stored length must be 1000.
    header.data = at + 8 <= bytes.size() && Le32(bytes, at + 4) == bytes.size() - at - 8;
    return header;
}

// Lists regular files at any depth, without folders. Being a sorted set, two listings can be
// compared directly.
std::set<fs::path> FilesUnder(const fs::path& folder)
{
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(entry.path());
    return files;
}

// Gives -1 both when ffprobe fails and when it prints nothing. The output options reduce its
// answer to the bare number.
double ProbeSeconds(const fs::path& file)
{
    std::string out;
    if (testsupport::RunTool(
            { "ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file.string() }, &out)
        != 0)
        return -1;
    return out.empty() ? -1 : std::atof(out.c_str());
}

std::optional<Wav> Decode(const fs::path& file, const fs::path& scratch)
{
    // The scratch file is overwritten without a question. ffmpeg chooses the container by its
    // extension, and ReadWav has to be able to read the result.
    if (testsupport::RunTool({ "ffmpeg", "-nostdin", "-v", "error", "-y", "-i", file.string(), "-acodec",
            "pcm_s16le", scratch.string() })
        != 0)
        return std::nullopt;
    return ReadWav(scratch);
}

double Frequency(const std::vector<int16_t>& samples, int rate, size_t from, size_t count)
{
    if (from >= samples.size())
        return 0;
    // Cut to the samples there are, so that a very large count means "to the end" and the sum
    // below cannot overflow.
    count = std::min(count, samples.size() - from);
    // Rising zero crossings, placed between samples by linear interpolation.
    int crossings = 0;
    double first = 0, last = 0;
    for (size_t i = from + 1; i < from + count; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            // Between -100 and 300 the zero lies 100 / 400 = 0.25 of a sample after the first.
            // Without this the result would be coarse for short stretches.
            const double at = double(i - 1) + double(-samples[i - 1]) / double(samples[i] - samples[i - 1]);
            if (!crossings)
                first = at;
            last = at;
            ++crossings;
        }
    // One crossing spans no full period, so no frequency can be told.
    if (crossings < 2 || last <= first)
        return 0;
    // The crossings enclose one period fewer than their number: 11 of them over 1000 samples at
    // 44100 Hz give 10 * 44100 / 1000 = 441 Hz.
    return double(crossings - 1) * rate / (last - first);
}

double Rms(const std::vector<int16_t>& samples, size_t from, size_t count)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < samples.size() && i < from + count; ++i, ++n)
        sum += double(samples[i]) * samples[i];
    // Divides by the samples actually read, so a range running past the end is not diluted; an
    // empty one gives 0.
    return n ? std::sqrt(sum / n) : 0;
}

// A tone whose frequency moves evenly from f0 to f1, the same in every channel. The amplitude is a
// share of full scale: 1 peaks at 32767, the largest value a sample holds.
std::vector<int16_t> Sweep(int rate, int channels, double seconds, double f0, double f1, double amplitude)
{
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> out(frames * channels);
    const double k = (f1 - f0) / seconds;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // The phase is the integral of the frequency f0 + k * t, hence the half. From 200 to 1000
        // Hz in 4 seconds k is 200, and at 2 seconds the tone stands at 600 Hz.
        const double v = amplitude * 32767 * std::sin(2 * M_PI * (f0 * t + k * t * t / 2));
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

std::vector<int16_t> Tone(int rate, int channels, double seconds, double freq, double amplitude)
{
    return Sweep(rate, channels, seconds, freq, freq, amplitude);
}

// The inverse of Sweep: tells from a measured frequency which moment of the sweep it belongs to.
// For 600 Hz in a sweep from 200 to 1000 Hz over 4 seconds this is 400 / 800 * 4 = 2. The two ends
// must differ.
double SweepTimeOf(double f, double seconds, double f0, double f1) { return (f - f0) / (f1 - f0) * seconds; }

// Shared with the watching thread, which holds a reference to it, so it stays at one heap address.
// The file, the rate and the clock are set before the thread starts and need no lock; `start` and
// `seconds` are guarded by the mutex.
struct GrowthWatch::State {
    fs::path file;
    double bytesPerSecond;
    std::function<double()> now;
    std::atomic<bool> stop { false };
    mutable std::mutex mutex;
    std::optional<double> start;
    double seconds = 0;
    std::thread thread;
};

// Has to be watching before the first samples are written, since the first size it sees is taken
// for the bare header.
GrowthWatch::GrowthWatch(fs::path file, double bytesPerSecond, std::function<double()> now)
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.file = std::move(file);
    s.bytesPerSecond = bytesPerSecond;
    // Called on the watching thread, so it must not depend on the thread that made the watch.
    s.now = std::move(now);
    s.thread = std::thread([&s] {
        std::optional<uintmax_t> header;
        uintmax_t last = 0;
        while (!s.stop) {
            std::error_code ec;
            const uintmax_t size = fs::file_size(s.file, ec);
            const double t = s.now();
            if (!ec && !header)
                header = size; // the file as made, before the first sample
            // Only a new size says anything: between two writes the file stands still while the
            // clock runs on.
            if (!ec && header && size > *header && size != last) {
                last = size;
                // With 88200 bytes a second, 44100 bytes beyond the header are half a second of
                // sound; seen at 10.6, they put the start at 10.1.
                const double seconds = double(size - *header) / s.bytesPerSecond;
                std::lock_guard lock(s.mutex);
                s.seconds = seconds;
                // Buffering and polling make data appear late, which moves an estimate later, so
                // the earliest one is kept.
                if (!s.start || t - seconds < *s.start)
                    s.start = t - seconds;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

GrowthWatch::~GrowthWatch()
{
    // The thread must be joined before the state it uses is freed, and destroying a thread that
    // was not joined would end the process.
    m_state->stop = true;
    m_state->thread.join();
}

// Empty until the file has grown beyond its header.
std::optional<double> GrowthWatch::Start() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->start;
}

double GrowthWatch::Seconds() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->seconds;
}

// Slides the piece over the sound and returns the offset of the best normalised correlation, which
// a change of volume does not alter: a copy at half loudness still scores 1. The work is the
// length of the range times that of the piece, so keep the range narrow.
std::optional<double> Locate(const std::vector<int16_t>& within, const std::vector<int16_t>& piece, size_t from,
    size_t to, double* correlation)
{
    if (piece.empty() || within.size() < piece.size())
        return std::nullopt;
    // The last offset at which the whole piece still fits. The test above keeps this subtraction
    // from wrapping round.
    to = std::min(to, within.size() - piece.size());
    double pieceEnergy = 0;
    for (int16_t v : piece)
        pieceEnergy += double(v) * v;
    double best = -2;
    size_t bestAt = 0;
    for (size_t at = from; at <= to; ++at) {
        double dot = 0, energy = 0;
        for (size_t i = 0; i < piece.size(); ++i) {
            dot += double(piece[i]) * within[at + i];
            energy += double(within[at + i]) * within[at + i];
        }
        // Silence has no energy to divide by and counts as no likeness.
        const double c = (energy > 0 && pieceEnergy > 0) ? dot / std::sqrt(energy * pieceEnergy) : 0;
        if (c > best)
            best = c, bestAt = at;
    }
    if (correlation)
        *correlation = best;
    // Still at its starting value of -2, which means that the range held no offset to try.
    if (best < -1)
        return std::nullopt;
    return double(bestAt);
}

std::optional<NotesFile> ReadNotesFile(const fs::path& path)
{
    // A file that cannot be read is empty here, and an empty record does not read.
    const std::vector<uint8_t> b = ReadFileBytes(path);
    ArchiveReader r(b, 0);
    NotesFile file;
    auto notes = ReadList(r);
    if (!notes)
        return std::nullopt;
    file.notes = *notes;
    // A file may end after its notes; the agenda is then empty. If anything follows, it must read
    // as a second list, or the whole file is refused.
    if (r.at() < b.size()) {
        auto agenda = ReadList(r);
        if (!agenda)
            return std::nullopt;
        file.agenda = *agenda;
    }
    return file;
}

// Of several notes with the same title the first is returned. The pointer leads into the caller's
// vector and holds only while that is unchanged.
const Note* FindNote(const std::vector<Note>& notes, const std::string& title)
{
    for (const Note& n : notes)
        if (n.title == title)
            return &n;
    return nullptr;
}

// The paths are fixed by the build, one for each edition that has journeys; any other number
// throws.
std::string Program(int edition)
{
    switch (edition) {
    case 13:
        return JOURNEY_PROGRAM_13;
    case 16:
        return JOURNEY_PROGRAM_16;
    default:
        throw std::invalid_argument("no program of that edition");
    }
}

Session::Session(const std::string& name)
    : m_name(name)
{
    m_start = Clock();
    std::random_device rd;
    const fs::path base = fs::temp_directory_path();
    // create_directory answers false for a folder that exists, so a name already taken is passed
    // over and journeys running side by side do not share one.
    for (int attempt = 0; attempt < 100 && m_root.empty(); ++attempt) {
        const fs::path candidate = base / ("tamberlyn-journey-" + name + "-" + std::to_string(rd()));
        if (fs::create_directory(candidate))
            m_root = candidate;
    }
    if (m_root.empty())
        throw std::runtime_error("no folder for the journey");
    for (const char* sub : { "home", "home/Documents", "config", "runtime", "sound" })
        fs::create_directories(m_root / sub);
    ::chmod((m_root / "runtime").c_str(), 0700);
    // The pictures lie outside the scratch folder and outlive the session. Those of an earlier run
    // under the same name are removed first.
    m_shots = fs::path(JOURNEY_SHOTS) / name;
    fs::remove_all(m_shots);
    fs::create_directories(m_shots);
    StartXServer();
}

Session::~Session()
{
    // Running() also collects the exit status. The signal is sent only if the process has not been
    // collected, since its number could by then belong to another one.
    if (m_pid > 0 && Running()) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    // Closed while the server still lives: Xlib ends the whole process when it uses a broken
    // connection.
    if (m_x)
        XCloseDisplay(X(m_x));
    if (m_xserver > 0) {
        ::kill(m_xserver, SIGTERM);
        ::waitpid(m_xserver, nullptr, 0);
    }
    std::error_code ec;
    // The form with an error code does not throw, which matters in a destructor.
    fs::remove_all(m_root, ec);
}

void Session::StartXServer()
{
    int fds[2];
    if (::pipe(fds))
        throw std::runtime_error("pipe");
    const std::string fd = std::to_string(fds[1]);
    // The server picks a free display number itself and writes it to the given descriptor, so
    // several journeys can run at once.
    std::vector<std::string> argv { "Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp" };
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed) {
        ::close(fds[0]);
        throw std::runtime_error("Xvfb does not start");
    }
    m_xserver = pid;
    std::string number;
    pollfd p { fds[0], POLLIN, 0 };
    char c;
    // Ends at the newline, after 15 seconds of silence, or at the end of the pipe. The last needs
    // this process's own write end closed, as done above, so that a server that dies is noticed at
    // once.
    while (::poll(&p, 1, 15000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number.push_back(c);
    ::close(fds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb gives no display");
    m_display = ":" + number;
    m_x = XOpenDisplay(m_display.c_str());
    if (!m_x)
        throw std::runtime_error("cannot open the journey's display");
    // Xlib has one error handler for the whole process, so this serves every session in it.
    XSetErrorHandler(PassOverVanishedWindows);
}

std::vector<std::string> Session::Environment() const
{
    // A map keeps one entry per name, so the values set below replace inherited ones instead of
    // standing beside them.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const size_t eq = kv.find('=');
        if (eq != std::string::npos)
            env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    // Inherited, these could send the program to another platform plugin or to the user's own
    // desktop and session bus instead of the private display.
    env.erase("QT_QPA_PLATFORM");
    env.erase("DBUS_SESSION_BUS_ADDRESS");
    env.erase("WAYLAND_DISPLAY");
    env["DISPLAY"] = m_display;
    env["HOME"] = Home().string();
    env["XDG_CONFIG_HOME"] = (m_root / "config").string();
    env["XDG_RUNTIME_DIR"] = (m_root / "runtime").string();
    env["TAMBERLYN_VIRTUAL_SOUND"] = Sound().string();
    // A program killed on purpose leaves no leak report to fail on.
    env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1";
    std::vector<std::string> out;
    for (const auto& [k, v] : env)
        out.push_back(k + "=" + v);
    return out;
}

// Without `wait` it returns the process number, and the caller has to collect the process. With
// `wait` it returns the exit code, or -1 if the start failed, the time ran out or a signal ended
// it.
int Session::Spawn(const std::vector<std::string>& argvIn, bool wait, int timeoutMs)
{
    std::vector<std::string> argv = argvIn, env = Environment();
    std::vector<char*> args, envp;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Relative file names then land in the scratch home, not in the folder the tests run from.
    posix_spawn_file_actions_addchdir_np(&actions, Home().c_str());
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    if (!wait)
        return pid;
    const double until = Clock() + timeoutMs / 1000.0;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        Pause(20);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Session::StartOnEarlierRecording(int edition)
{
    const fs::path earlier = Documents() / "Earlier.wav";
    WriteWav(earlier, kRate, 1, Tone(kRate, 1, 2, 440, 0.3));
    if (!Start(edition, { earlier.string() }))
        return false;
    // The main window counts as started as soon as it is visible; this leaves time for the opening
    // to finish.
    Pause(1500);
    return true;
}

bool Session::Start(int edition, const std::vector<std::string>& arguments)
{
    m_program = Program(edition);
    std::vector<std::string> argv { m_program };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // -2 stands for "not ended yet". It must be set before Running() is asked, which would
    // otherwise report an earlier exit.
    m_exitCode = -2;
    m_pid = Spawn(argv, false);
    if (m_pid <= 0)
        return false;
    // A program that ends at once also ends the wait, so a failed start does not cost the full
    // minute; the last test then tells the two apart.
    return WaitFor([&] { return MainWindow().has_value() || !Running(); }, 60000) && Running();
}

// Runs the same program again beside the first and waits for it to end. It needs an earlier Start,
// which sets the program's path; the watched process stays the first one.
int Session::SecondStart(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv { m_program };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return Spawn(argv, true);
}

bool Session::Running()
{
    if (m_pid <= 0 || m_exitCode != -2)
        return false;
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == 0)
        return true;
    // The system gives an exit status only once, so it is stored here for later calls. Death by a
    // signal is stored as -1.
    m_exitCode = (done == m_pid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    return false;
}

// -1 can mean that the program still runs after the time limit or that a signal ended it.
int Session::WaitExit(int timeoutMs)
{
    if (!WaitFor([&] { return !Running(); }, timeoutMs))
        return -1;
    return m_exitCode;
}

void Session::Kill(int signal)
{
    if (m_pid > 0 && Running())
        ::kill(m_pid, signal);
}

std::vector<std::string> Session::Titles()
{
    std::vector<std::string> titles;
    for (const auto& [w, title] : TopLevels(X(m_x)))
        titles.push_back(title);
    return titles;
}

std::optional<Rect> Session::Window(const std::string& title)
{
    XSync(X(m_x), False);
    auto windows = TopLevels(X(m_x));
    // Searched from the top of the stack down, by the beginning of the title: "Tamberlyn Conf"
    // finds "Tamberlyn Confirmation".
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (it->second.rfind(title, 0) == 0)
            return Geometry(X(m_x), it->first);
    return std::nullopt;
}

std::optional<Rect> Session::MainWindow()
{
    XSync(X(m_x), False);
    for (const auto& [w, title] : TopLevels(X(m_x)))
        if (title.rfind("Tamberlyn ", 0) == 0) {
            const Rect r = Geometry(X(m_x), w);
            // Boxes can have titles that begin the same way, such as "Tamberlyn Confirmation"; the
            // size tells them from the main window.
            if (r.w > 400 && r.h > 300)
                return r;
        }
    return std::nullopt;
}

std::string Session::MainTitle()
{
    for (const auto& [w, title] : TopLevels(X(m_x)))
        if (title.rfind("Tamberlyn ", 0) == 0 && Geometry(X(m_x), w).w > 400)
            return title;
    return {};
}

std::optional<std::string> Session::Box()
{
    XSync(X(m_x), False);
    for (const auto& [w, title] : TopLevels(X(m_x))) {
        const Rect r = Geometry(X(m_x), w);
        // A box is found by exclusion: whatever is titled, large enough and not one of these
        // windows. Another window that may stay open has to be added here, or AnswerBoxes would
        // press Return for it.
        if (title.empty() || r.w < 100 || r.h < 40 || title == " Markers" || title == "Current Agenda Items"
            || title.rfind("Qt ", 0) == 0 || (title.rfind("Tamberlyn ", 0) == 0 && r.w > 400 && r.h > 300))
            continue;
        return title;
    }
    return std::nullopt;
}

bool Session::WaitWindow(const std::string& title, int timeoutMs)
{
    return WaitFor([&] { return Window(title).has_value(); }, timeoutMs);
}

// Also true at once for a window that has not appeared yet, so wait for it with WaitWindow first.
bool Session::WaitGone(const std::string& title, int timeoutMs)
{
    return WaitFor([&] { return !Window(title).has_value(); }, timeoutMs);
}

void Session::Click(int x, int y, int button, int count)
{
    // Spawn passes the session's DISPLAY, so the pointer moves on the private server, and waits,
    // so the click has been sent on return.
    Spawn({ "xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "--repeat",
              std::to_string(count), std::to_string(button) },
        true);
}

namespace {
// The menu bar above the form, in pixels.
constexpr int kMenuBar = 20;
// The rows below the notes list keep their distance from the window's bottom
// as the list grows with the window: the New Note row's top is this far up.
constexpr int kNoteRowFromBottom = 38;
// The top of that same row in dialog units, from which the places below it are measured.
constexpr int kNoteRowDlu = 281;
constexpr int kListRowPixels = 13;
// Dialog units to pixels for a font 6 pixels wide and 13 high: a horizontal unit is a quarter of
// the width, a vertical one an eighth of the height. So 10 units across are 15 pixels, and 8 down
// are 13.
int PixelsX(double dlu) { return static_cast<int>(std::lround(dlu * 6 / 4.0)); }
int PixelsY(double dlu) { return static_cast<int>(std::lround(dlu * 13 / 8.0)); }
} // namespace

// Turns a place on the form into a point on the screen; fx and fy are shares of its width and
// height, so 0.5 and 0.5 mean its middle.
std::pair<int, int> Session::FormPoint(const FormPlace& place, double fx, double fy)
{
    const Rect main = MainWindow().value_or(Rect {});
    const double x = place.x + place.w * fx;
    const double y = place.y + place.h * fy;
    int top = main.y + kMenuBar + PixelsY(y);
    // In a window at the top of the screen and 600 high, a point at 289 units lies at 600 - 38 +
    // 13 = 575, however long the list above has grown.
    if (place.y >= 272)
        top = main.y + main.h - kNoteRowFromBottom + PixelsY(y - kNoteRowDlu);
    return { main.x + PixelsX(x), top };
}

bool Session::ClickIn(const std::string& title, const FormPlace& place)
{
    const auto dialog = Window(title);
    if (!dialog)
        return false;
    // Unlike the main form, a dialog has no menu bar to add.
    Click(dialog->x + PixelsX(place.x + place.w / 2.0), dialog->y + PixelsY(place.y + place.h / 2.0));
    return true;
}

void Session::ClickNoteRow(int row, int count)
{
    const auto [x, y] = FormPoint(form::kNotesList, 0.5, 0);
    // 7 pixels down is about the middle of a 13-pixel row: row 2 is clicked 33 pixels below the
    // list's top.
    Click(x, y + 7 + kListRowPixels * row, 1, count);
}

std::string Session::NoteRowTime(int row)
{
    const QImage screen = Screen();
    const auto [x, y] = FormPoint(form::kNotesList, 0, 0);
    // The row's place to within a pixel: the first of these that reads as a time.
    std::string text;
    for (int dy : { 0, -1, 1 }) {
        QImage region = screen.copy(x + 3, y + dy + kListRowPixels * row, 44, kListRowPixels);
        // A selected row is drawn light on its colour (seen right of the row's
        // text): turn it dark on white.
        const int background = qGray(screen.pixel(x + 600, y + dy + kListRowPixels * row + kListRowPixels / 2));
        if (background < 160)
            for (int py = 0; py < region.height(); ++py)
                for (int px = 0; px < region.width(); ++px) {
                    // Stretches the range from the background to white over 0 to 255, then turns
                    // it round. On a background of 100, a pixel of 255 becomes black and one of
                    // 100 white; darker ones are clamped.
                    const int light = std::clamp((qGray(region.pixel(px, py)) - background) * 255 / (255 - background),
                        0, 255);
                    region.setPixel(px, py, qRgb(255 - light, 255 - light, 255 - light));
                }
        text = ReadDigitsImpl(region);
        if (ParseTime(text))
            return text;
    }
    // No offset gave a time: the last reading is returned as it is, so a failed comparison shows
    // what was seen.
    return text;
}

void Session::ClickForm(const FormPlace& place, double fx, double fy, int count)
{
    const auto [x, y] = FormPoint(place, fx, fy);
    Click(x, y, 1, count);
}

void Session::Keys(const std::vector<std::string>& keys)
{
    std::vector<std::string> argv { "xdotool", "key", "--delay", "40" };
    argv.insert(argv.end(), keys.begin(), keys.end());
    Spawn(argv, true);
}

void Session::Type(const std::string& text)
{
    Spawn({ "xdotool", "type", "--delay", "30", text }, true);
}

void Session::Menu(const std::string& title, int item)
{
    // The menu bar's titles, in pixels from the window's left edge, and the
    // items after which each menu has a separator line.
    struct MenuShape {
        int x;
        std::vector<int> separatorsAfter;
    };
    // Counted from 0, the items after which a line follows. A change to the program's menus has to
    // be repeated here, or the clicks land on a neighbour.
    static const std::map<std::string, MenuShape> menus {
        { "File", { 20, { 5, 12, 21 } } },
        { "Edit", { 56, { 2, 4 } } },
        { "View", { 97, {} } },
        { "Agenda", { 148, { 3 } } },
        { "Controls", { 210, { 3, 6, 8 } } },
        { "Help", { 263, { 0, 2 } } },
    };
    const MenuShape& shape = menus.at(title);
    const Rect main = MainWindow().value_or(Rect {});
    Click(main.x + shape.x, main.y + 9);
    // The menu must be open before the second click, which would otherwise hit the form beneath.
    Pause(500);
    // Items are 22 pixels high, a separator 2; the first item's middle is 29
    // pixels below the window's top.
    int y = main.y + 29 + 22 * item;
    // Item 3 of Edit lies below one line: 29 + 66 + 2 = 97 pixels down.
    for (int after : shape.separatorsAfter)
        if (item > after)
            y += 2;
    Click(main.x + shape.x + 40, y);
}

void Session::ClickStop(int settleMs)
{
    ClickForm(form::kStop);
    Pause(settleMs);
}

// Creates a recording through the New button and its name box. Each step that fails is reported as
// a test failure here, which does not stop the test, so the caller must check for an empty result.
std::optional<fs::path> Session::NewRecording(const std::string& name, const std::string& shot)
{
    const std::string box = "Enter Name of File to Record:";
    ClickForm(form::kNew);
    if (!WaitWindow(box)) {
        ADD_FAILURE() << "New shows no box for the name";
        return std::nullopt;
    }
    Type(name);
    if (!shot.empty())
        Shot(shot);
    Key("Return");
    if (!WaitGone(box)) {
        ADD_FAILURE() << "the name box stays after Return";
        return std::nullopt;
    }
    const fs::path wav = Documents() / (name + ".wav");
    if (!WaitFor([&] { return fs::exists(wav); }, 5000)) {
        ADD_FAILURE() << "no file " << wav << " for the new recording";
        return std::nullopt;
    }
    return wav;
}

// True only if the question came and its box went away after "y". False can also mean that the
// program did not ask within askMs.
bool Session::StopRecording(const std::string& shot, int askMs)
{
    const std::string box = "Tamberlyn Confirmation";
    ClickForm(form::kStop);
    bool answered = false;
    if (WaitWindow(box, askMs)) {
        if (!shot.empty())
            Shot(shot);
        Key("y");
        answered = WaitGone(box);
    }
    Pause(1500);
    return answered;
}

// Returns the session time just after the first character was sent. That character is typed on its
// own so that the typing of the rest does not delay the stamp. The cut is by bytes, so a title has
// to begin with an ASCII character.
double Session::TypeNote(const std::string& title, const std::function<void()>& firstKeySent)
{
    ClickForm(form::kNewNote);
    Type(title.substr(0, 1));
    const double at = Now();
    if (firstKeySent)
        firstKeySent();
    if (title.size() > 1)
        Type(title.substr(1));
    Key("Return");
    return at;
}

// Presses Return on up to `most` boxes in turn and returns how many there were. The first may take
// firstMs to come, each later one nextMs; a result equal to `most` does not show that none is
// left.
int Session::AnswerBoxes(const std::string& step, int most, int firstMs, int nextMs, int settleMs)
{
    int answered = 0;
    for (; answered < most; ++answered) {
        if (!WaitFor([&] { return Box().has_value(); }, answered ? nextMs : firstMs))
            break;
        std::printf("[ boxes   ] %s: \"%s\"\n", step.c_str(), Box().value_or("").c_str());
        Shot(step + "-box");
        Key("Return");
        Pause(settleMs);
    }
    return answered;
}

void Session::LeaveBoxes(const std::string& shot)
{
    // Three attempts at most, so that a box that ignores Escape cannot hold up the journey.
    for (int k = 0; k < 3 && Box(); ++k) {
        Shot(shot);
        Key("Escape");
        Pause(800);
    }
}

QImage Session::Screen()
{
    ::Display* d = X(m_x);
    const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
    XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, w, h, AllPlanes, ZPixmap);
    // Stamped before the slow copy of the pixels, so that a time read from the picture can be
    // compared with the moment it was taken.
    m_grabbedAt = Now();
    if (!image)
        return {};
    QImage out(w, h, QImage::Format_RGB32);
    // The server's 24-bit pixels hold the colours in the order QRgb uses; only the opaque alpha
    // byte has to be added.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xff000000u);
    XDestroyImage(image);
    return out;
}

QImage Session::Shot(const std::string& step)
{
    QImage screen = Screen();
    char prefix[16];
    // The running number keeps the pictures in the order of the steps: the third one, "new", is
    // saved as 03-new.png.
    std::snprintf(prefix, sizeof prefix, "%02d-", ++m_step);
    screen.save(QString::fromStdString((m_shots / (prefix + step + ".png")).string()));
    return screen;
}

std::string Session::TimeDisplay()
{
    const QImage screen = Screen();
    const auto [x0, y0] = FormPoint(form::kTime, 0, 0);
    const auto [x1, y1] = FormPoint(form::kTime, 1, 1);
    // Inside the field's frame.
    return ReadDigitsImpl(screen.copy(x0 + 3, y0 + 2, x1 - x0 - 6, y1 - y0 - 4));
}

// Tests the condition before looking at the clock, so it is tried at least once even with a limit
// of 0.
bool Session::WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const double until = Clock() + timeoutMs / 1000.0;
    while (!condition()) {
        if (Clock() > until)
            return false;
        Pause(50);
    }
    return true;
}

void Session::Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Seconds since the session was made: the scale shared by the stamps of TypeNote and of the screen
// grabs.
double Session::Now() const { return Clock() - m_start; }

} // namespace journey
