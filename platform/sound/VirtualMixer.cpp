// The virtual mixer: reading, checking and rewriting its state file (the
// format is described in VirtualMixer.h), and watching it for changes.
#include "platform/sound/VirtualMixer.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/sound/MixerBackend.h"

namespace sound::virtualmixer {

namespace {

// Keeps a mixer's topology, control values and injected failures in a text file, and treats that
// file, not memory, as the source of the values. Open loads the file (or built-in text while there
// is none) into a State and hands it to a Backend. The Backend's Read and Write load the file
// afresh, check that its controls still line up with the opened ones, and index the values by
// control id. Write then serializes the whole state and renames a new file over the old. Watch
// sees those renames through inotify on the folder.
constexpr size_t kMaxFile = 65536;
constexpr size_t kMaxDestinations = 8;
constexpr size_t kMaxSources = 32;
constexpr size_t kMaxControls = 16;
constexpr size_t kMaxItems = 32;
constexpr uint32_t kMaxChannels = 8;

// Parse goes from word to type and takes maxValue as the upper limit of the number; KindWord goes
// back from type to word, so the types must stay distinct.
struct Kind {
    const char* word;
    uint32_t type;
    uint32_t maxValue; // 0 for a list
};
constexpr std::array<Kind, 7> kKinds { { { "volume", kCtlVolume, 65535 }, { "fader", kCtlFader, 65535 },
    { "peakmeter", kCtlPeakMeter, 65535 }, { "mute", kCtlMute, 1 }, { "onoff", kCtlOnOff, 1 },
    { "mux", kCtlMux, 0 }, { "mixer", kCtlMixer, 0 } } };

// The position of a word is its index in State::fail, and Injected uses a MixerCall as that index,
// so this order and the order of MixerCall must change together.
constexpr std::array<const char*, 7> kCalls { "open", "caps", "line", "controls", "get", "set", "texts" };

// What a state file says: topology, values by control id, failures by call.
struct State {
    MixerTopology topology;
    std::vector<std::vector<uint32_t>> values; // [id - 1]
    // Zero means no failure is set for the call, so Parse refuses 0 as a result and Serialize
    // leaves such calls out.
    std::array<uint32_t, kCalls.size()> fail {};
};

// Reads a whole file of at most kMaxFile bytes; nullopt when it does not
// exist, "too long" is reported through *tooLong.
std::optional<std::string> ReadFile(const std::string& path, bool* tooLong)
{
    *tooLong = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buf, static_cast<size_t>(n));
        // A file of exactly 65536 bytes still passes. Stopping here bounds the memory a huge file
        // can take.
        if (text.size() > kMaxFile) {
            *tooLong = true;
            break;
        }
    }
    ::close(fd);
    return text;
}

// Splits a line into words and quoted texts; false on a malformed line.
bool Tokens(const std::string& line, std::vector<std::string>& out, std::vector<bool>& quoted)
{
    size_t i = 0;
    while (i < line.size()) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c == '"') {
            // There is no escape character: a text ends at the next double quote. Serialize can
            // therefore write names back between plain quotes, since no parsed name can hold one.
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                return false;
            std::string text = line.substr(i + 1, end - i - 1);
            for (unsigned char t : text)
                if (t < 0x20 || t == 0x7F)
                    return false;
            out.push_back(text);
            quoted.push_back(true);
            i = end + 1;
            if (i < line.size() && line[i] != ' ' && line[i] != '\t')
                return false;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') {
            if (line[end] == '"')
                return false;
            ++end;
        }
        out.push_back(line.substr(i, end - i));
        quoted.push_back(false);
        i = end;
    }
    return true;
}

// Reads a decimal or 0x number, leaving *out untouched on failure. The ten-character limit keeps v
// far inside 64 bits (at most 9999999999), so the comparison with max sees the true value.
// "0x1003" gives 1 * 4096 + 3 = 4099.
bool Number(const std::string& word, uint32_t max, uint32_t* out)
{
    if (word.empty() || word.size() > 10)
        return false;
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const size_t start = hex ? 2 : 0;
    uint64_t v = 0;
    for (size_t i = start; i < word.size(); ++i) {
        const char c = word[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    }
    if (start == word.size() || v > max)
        return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

// Stops at the first malformed line. The state passed in must be fresh, because lines are added to
// its topology; after false it may be half filled, so callers drop it.
bool Parse(const std::string& text, State& state)
{
    MixerTopology& t = state.topology;
    std::vector<std::vector<uint32_t>> values; // in the order controls appear
    // The destination or source added last, to which a control line belongs. Adding to a vector
    // can move its elements, so both branches set this anew right after emplace_back; an older
    // pointer could dangle.
    MixerTopology::Line* line = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::vector<std::string> w;
        std::vector<bool> q;
        if (!Tokens(raw, w, q))
            return false;
        if (w.empty() || (!q[0] && w[0][0] == '#'))
            continue;
        const std::string& key = w[0];
        if (q[0])
            return false;
        if (key == "mixer") {
            if (w.size() != 2 || !q[1] || w[1].empty() || w[1].size() > kMaxMixerName)
                return false;
            t.caps.name = w[1];
        } else if (key == "destination") {
            uint32_t type, channels;
            if (w.size() != 4 || q[1] || !q[2] || q[3] || !Number(w[1], 0xFFFFFFFF, &type)
                || w[2].empty() || w[2].size() > kMaxLineName || !Number(w[3], kMaxChannels, &channels)
                || channels == 0 || t.destinations.size() >= kMaxDestinations)
                return false;
            t.destinations.emplace_back();
            line = &t.destinations.back().line;
            line->info.componentType = type;
            line->info.channels = channels;
            line->info.name = w[2];
        } else if (key == "source") {
            uint32_t type;
            if (t.destinations.empty() || w.size() != 3 || q[1] || !q[2] || !Number(w[1], 0xFFFFFFFF, &type)
                || w[2].empty() || w[2].size() > kMaxLineName
                || t.destinations.back().sources.size() >= kMaxSources)
                return false;
            auto& sources = t.destinations.back().sources;
            sources.emplace_back();
            line = &sources.back();
            line->info.componentType = type;
            line->info.name = w[2];
        } else if (key == "control") {
            if (!line || w.size() < 4 || q[1] || !q[2] || w[2].empty() || w[2].size() > kMaxControlName
                || line->controls.size() >= kMaxControls)
                return false;
            const Kind* kind = nullptr;
            for (const Kind& k : kKinds)
                if (w[1] == k.word)
                    kind = &k;
            if (!kind)
                return false;
            MixerTopology::Control c;
            c.info.type = kind->type;
            c.info.name = w[2];
            std::vector<uint32_t> v;
            if (kind->maxValue) {
                uint32_t value;
                if (w.size() != 4 || q[3] || !Number(w[3], kind->maxValue, &value))
                    return false;
                v.push_back(value);
                c.info.flags = kCtlFlagUniform;
            } else {
                // Words after the name come in pairs of item and 0 or 1. The default mux line has
                // 9 words, so (9 - 3) / 2 = 3 items, and v becomes 1, 0, 0. Refusing an odd count
                // keeps w[4 + 2 * i] inside the line.
                const size_t items = (w.size() - 3) / 2;
                if ((w.size() - 3) % 2 != 0 || items == 0 || items > kMaxItems)
                    return false;
                for (size_t i = 0; i < items; ++i) {
                    const std::string& item = w[3 + 2 * i];
                    uint32_t chosen;
                    if (!q[3 + 2 * i] || item.empty() || item.size() > kMaxControlName || q[4 + 2 * i]
                        || !Number(w[4 + 2 * i], 1, &chosen))
                        return false;
                    c.texts.push_back(item);
                    v.push_back(chosen);
                }
                c.info.flags = kCtlFlagUniform | kCtlFlagMultiple;
            }
            line->controls.push_back(c);
            values.push_back(v);
        } else if (key == "fail") {
            uint32_t result;
            size_t call = kCalls.size();
            for (size_t i = 0; i < kCalls.size(); ++i)
                if (w.size() == 3 && w[1] == kCalls[i])
                    call = i;
            // The call index is found only when the line has exactly three words, so once the
            // first test is passed w[2] and q[2] exist.
            if (call == kCalls.size() || q[2] || !Number(w[2], 0xFFFF, &result) || result == 0)
                return false;
            state.fail[call] = result;
        } else {
            return false;
        }
    }
    // The ids index values as id - 1, so numbering has to follow file order: a destination's own
    // controls, then those of each source. A control line joins only the latest line, so the file
    // cannot mix that order.
    t.Number();
    // Controls are numbered in the order they appear in the file.
    state.values = std::move(values);
    return true;
}

const char* KindWord(uint32_t type)
{
    for (const Kind& k : kKinds)
        if (k.type == type)
            return k.word;
    return "volume";
}

std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// Walks the lines in numbering order. Hand-written comments, blank lines and number styles are not
// kept, as the text is built from the state alone.
std::string Serialize(const State& s)
{
    std::string out = "# Virtual mixer state: rewritten whenever a value changes.\n";
    // Empty when the file has no mixer line. Write serializes a freshly loaded state, not the one
    // in which Open filled in the device's name, so that name does not get into the file.
    if (!s.topology.caps.name.empty())
        out += "mixer \"" + s.topology.caps.name + "\"\n";
    auto line = [&](const MixerTopology::Line& l) {
        for (const auto& c : l.controls) {
            const std::vector<uint32_t>& v = s.values[c.info.id - 1];
            out += std::string("control ") + KindWord(c.info.type) + " \"" + c.info.name + "\"";
            if (c.texts.empty())
                out += " " + std::to_string(v[0]);
            for (size_t i = 0; i < c.texts.size(); ++i)
                out += " \"" + c.texts[i] + "\" " + std::to_string(v[i]);
            out += "\n";
        }
    };
    for (const auto& d : s.topology.destinations) {
        out += "destination " + Hex(d.line.info.componentType) + " \"" + d.line.info.name + "\" "
            + std::to_string(d.line.info.channels) + "\n";
        line(d.line);
        for (const auto& src : d.sources) {
            out += "source " + Hex(src.info.componentType) + " \"" + src.info.name + "\"\n";
            line(src);
        }
    }
    // Failures are written back too; otherwise the first change of a value would remove them from
    // the file.
    for (size_t i = 0; i < kCalls.size(); ++i)
        if (s.fail[i])
            out += std::string("fail ") + kCalls[i] + " " + std::to_string(s.fail[i]) + "\n";
    return out;
}

// This text goes through Parse like a file does, so it must obey the same grammar and limits.
const char* DefaultText(bool input)
{
    if (input)
        return "destination 0x7 \"Recording Control\" 2\n"
               "control volume \"Recording Volume\" 49152\n"
               "control mux \"Recording Source\" \"Microphone\" 1 \"Line In\" 0 \"CD Audio\" 0\n"
               "source 0x1003 \"Microphone\"\ncontrol volume \"Microphone Volume\" 32768\n"
               "source 0x1002 \"Line In\"\ncontrol volume \"Line In Volume\" 32768\n"
               "source 0x1005 \"CD Audio\"\ncontrol volume \"CD Audio Volume\" 32768\n";
    return "destination 0x4 \"Speakers\" 2\n"
           "control volume \"Master Volume\" 49152\n"
           "control mute \"Master Mute\" 0\n"
           "source 0x1008 \"Wave\"\ncontrol volume \"Wave Volume\" 49152\n";
}

// Loads the state: the file, or the default topology while there is none.
bool Load(const std::string& file, bool input, State& state)
{
    bool tooLong = false;
    std::optional<std::string> text = ReadFile(file, &tooLong);
    if (tooLong)
        return false;
    return Parse(text ? *text : std::string(DefaultText(input)), state);
}

// Writes the text to a new file beside `file` and renames it over.
bool Replace(const std::string& file, const std::string& text)
{
    // The process id and the counter give each call its own name, so two writers do not share a
    // temporary file. It lies in the same folder because rename works only within one file system.
    static std::atomic<unsigned> counter { 0 };
    const std::string temp
        = file + ".new-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the real name on an
    // incomplete file. Both calls stand before "&& ok" so that they run even after a failed write.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), file.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}

// Whether two states have the same controls in the same places.
bool SameShape(const State& a, const State& b)
{
    // Compares the number of controls and of values in each, not names or types. That is enough
    // for an id from the opened topology to index the newly loaded values.
    if (a.values.size() != b.values.size())
        return false;
    for (size_t i = 0; i < a.values.size(); ++i)
        if (a.values[i].size() != b.values[i].size())
            return false;
    return true;
}

// Owns the inotify descriptor and closes it when destroyed. Changes to other files in the folder
// wake it too; the text from State shows whether the mixer's own file differs.
class ChangeSource : public MixerChangeSource {
public:
    ChangeSource(std::string file, int fd)
        : m_file(std::move(file))
        , m_fd(fd)
    {
    }
    ~ChangeSource() override { ::close(m_fd); }
    int Fd() const override { return m_fd; }
    void Drain() override
    {
        alignas(inotify_event) char buf[4096];
        // The descriptor is non-blocking, so read gives -1 once the queue is empty; with a
        // blocking one the loop would hang. The events themselves are not looked at.
        while (::read(m_fd, buf, sizeof buf) > 0) {
        }
    }
    std::string State() override
    {
        bool tooLong = false;
        return ReadFile(m_file, &tooLong).value_or(std::string());
    }

private:
    std::string m_file;
    int m_fd;
};

// m_state stays as Open left it and serves for topology, shape and failures. Controls passed to
// Read and Write must come from this topology, as their id is used as an index without a check.
class Backend : public Mixer::Backend {
public:
    Backend(std::string file, bool input, State state)
        : m_file(std::move(file))
        , m_input(input)
        , m_state(std::move(state))
    {
    }
    const MixerTopology& Topology() const override { return m_state.topology; }

    MixerResult Read(const MixerTopology::Control& control, std::vector<uint32_t>& values) override
    {
        State now;
        // A file edited to a different shape since opening gives Error, because the caller's ids
        // could then point past the end of the values.
        if (!Load(m_file, m_input, now) || !SameShape(now, m_state))
            return MixerResult::Error;
        values = now.values[control.info.id - 1];
        return MixerResult::Ok;
    }

    MixerResult Write(const MixerTopology::Control& control, const std::vector<uint32_t>& values) override
    {
        State now;
        // Loading first keeps what other mixer objects have written to the other controls since.
        if (!Load(m_file, m_input, now) || !SameShape(now, m_state))
            return MixerResult::Error;
        std::vector<uint32_t>& v = now.values[control.info.id - 1];
        // Clamping keeps the rewritten file within the limits Parse enforces: 70000 for a volume
        // is stored as 65535, and 5 for a mute as 1.
        const uint32_t max = control.info.type == kCtlMute || control.info.type == kCtlOnOff
                || !control.texts.empty()
            ? 1
            : 65535;
        // The caller must pass at least as many values as the control has; further ones are
        // ignored.
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = std::min(values[i], max);
        return Replace(m_file, Serialize(now)) ? MixerResult::Ok : MixerResult::Error;
    }

    std::unique_ptr<MixerChangeSource> Watch() override
    {
        const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0)
            return nullptr;
        // The folder is watched, not the file: Replace puts a new file in place at each change, so
        // a watch on the old one would miss later changes. IN_MOVED_TO is the event its rename
        // causes.
        const std::string folder = std::filesystem::path(m_file).parent_path().string();
        if (inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE) < 0) {
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<ChangeSource>(m_file, fd);
    }

    MixerResult Injected(MixerCall call) const override
    {
        // Taken from the state as opened: fail lines edited later count only for a mixer opened
        // afterwards.
        const uint32_t r = m_state.fail[static_cast<size_t>(call)];
        return static_cast<MixerResult>(r);
    }

private:
    std::string m_file;
    bool m_input;
    State m_state; // as opened: the topology, and the failures to give
};

} // namespace

std::filesystem::path StateFile(const std::filesystem::path& folder, bool input, int device)
{
    // Device numbers count from 0 and file names from 1: recording device 0 has mixer-input1.txt.
    return folder / ((input ? "mixer-input" : "mixer-output") + std::to_string(device + 1) + ".txt");
}

} // namespace sound::virtualmixer

namespace sound {

MixerResult virtualmixer::Open(
    const std::string& file, const std::string& name, bool input, std::unique_ptr<Mixer::Backend>& out)
{
    State state;
    if (!Load(file, input, state))
        return MixerResult::Error;
    // A mixer line in the file wins over the device's own name.
    if (state.topology.caps.name.empty())
        state.topology.caps.name = name;
    out = std::make_unique<Backend>(file, input, std::move(state));
    return MixerResult::Ok;
}

} // namespace sound
