// The backup job run against cp followed by sync on the same files: a
// recording of 2 GB (TAMBERLYN_BACKUP_BENCH_MB sets another size) with its
// notes file, copied into a fresh folder each round. Wall-clock time of each
// side, paired and alternated over five rounds, min and median, and ours over
// cp + sync (the aim, judged on the medians, is at most 1.2), with the
// machine's load. Both copies are checked against the source.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchTools.h"
#include "fileops/backup/BackupJob.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 5;

std::string Folder()
{
    static const std::string folder = [] {
        auto dir = fs::temp_directory_path() / ("backup_bench." + std::to_string(getpid()));
        fs::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

uint64_t SizeMB()
{
    const char* text = std::getenv("TAMBERLYN_BACKUP_BENCH_MB");
    const long long mb = text ? std::atoll(text) : 2048;
    return mb > 0 ? uint64_t(mb) : 2048;
}

// Bytes that differ from block to block, so that no file system can share them.
void WriteSource(const std::string& path, uint64_t bytes)
{
    std::ofstream out(path, std::ios::binary);
    std::vector<uint64_t> block(1 << 17);
    uint64_t x = 88172645463325252ull;
    for (uint64_t done = 0; done < bytes; done += block.size() * 8) {
        for (uint64_t& v : block) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            v = x;
        }
        out.write(reinterpret_cast<const char*>(block.data()),
            std::streamsize(std::min<uint64_t>(bytes - done, block.size() * 8)));
    }
}

bool SameFile(const std::string& a, const std::string& b)
{
    if (!fs::exists(b) || fs::file_size(a) != fs::file_size(b))
        return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> p(1 << 20), q(1 << 20);
    while (x && y) {
        x.read(p.data(), std::streamsize(p.size()));
        y.read(q.data(), std::streamsize(q.size()));
        if (x.gcount() != y.gcount() || !std::equal(p.begin(), p.begin() + x.gcount(), q.begin()))
            return false;
    }
    return true;
}

} // namespace

int main()
{
    const uint64_t mb = SizeMB();
    const std::string source = Folder() + "/hearing.wav";
    const std::string notes = Folder() + "/hearing.bkm";
    WriteSource(source, mb << 20);
    WriteSource(notes, 64 << 10);
    const std::string oursRoot = Folder() + "/ours";
    const std::string theirsRoot = Folder() + "/theirs";
    fs::create_directories(oursRoot);

    auto ours = [&] {
        fs::remove_all(oursRoot + "/hearing Backup");
        BackupJob job;
        job.m_sourcePath = source;
        job.m_fileSize = double(fs::file_size(source));
        job.m_backupRoot = oursRoot;
        job.m_backupName = "hearing Backup";
        return job.RunWithoutWindow() == 1;
    };
    auto theirs = [&] {
        fs::remove_all(theirsRoot);
        fs::create_directories(theirsRoot);
        return bench::RunTool({ "cp", notes, source, theirsRoot + "/" }) == 0 && bench::RunTool({ "sync" }) == 0;
    };
    bool ok = false;
    const bench::PairedTimes t = bench::RunPaired(kRounds, ours, theirs, &ok);
    ok = ok && SameFile(source, oursRoot + "/hearing Backup/hearing.wav")
        && SameFile(notes, oursRoot + "/hearing Backup/hearing.bkm") && SameFile(source, theirsRoot + "/hearing.wav");

    const double om = bench::Min(t.ours), od = bench::Median(t.ours);
    const double cm = bench::Min(t.theirs), cd = bench::Median(t.theirs);
    std::printf("%-20s %19s %19s %15s\n", "job (wall-clock s)", "ours min / med", "cp+sync min / med",
        "ratio min / med");
    std::printf("%-20s %8.2f / %8.2f %8.2f / %8.2f %6.3f / %6.3f\n", ("backup " + std::to_string(mb) + " MB").c_str(),
        om, od, cm, cd, om / cm, od / cd);
    std::printf("%d paired rounds in alternating order; target: ours over cp+sync at most 1.2 on the medians%s; "
                "load %.2f\n",
        kRounds, od / cd <= 1.2 ? "" : " (MISSED)", bench::LoadAverage());
    fs::remove_all(Folder());
    if (!ok) {
        std::printf("backup_bench: a copy differs from its source\n");
        return 1;
    }
    return 0;
}
