// Time texts, the typed-time parser and the locale date and time of day.
#include "base/helpers/TimeFormat.h"

#include "platform/locale/LocaleFormats.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Every time text starts from whole milliseconds, rounded, so that 2.3 s reads
// 0:00:02.3 and a time typed back from its own text keeps its value.
constexpr double kMaxMs = 9.0e15;

uint64_t WholeMilliseconds(double seconds)
{
    double ms = seconds * 1000.0;
    if (!(ms > 0.0)) // negative or NaN
        return 0;
    if (ms > kMaxMs)
        ms = kMaxMs;
    return static_cast<uint64_t>(std::llround(ms));
}

// "H:MM:SS", written digit by digit: the time displays format it at every
// refresh while recording or playing.
std::string HoursMinutesSeconds(uint64_t wholeSeconds)
{
    char buf[32];
    char* const end = buf + sizeof buf;
    char* p = end;
    const auto two = [&p](unsigned v) {
        *--p = static_cast<char>('0' + v % 10);
        *--p = static_cast<char>('0' + v / 10);
    };
    two(static_cast<unsigned>(wholeSeconds % 60));
    *--p = ':';
    two(static_cast<unsigned>(wholeSeconds % 3600 / 60));
    *--p = ':';
    uint64_t hours = wholeSeconds / 3600;
    do {
        *--p = static_cast<char>('0' + hours % 10);
        hours /= 10;
    } while (hours != 0);
    return std::string(p, end);
}

const char* SkipBlanks(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v'))
        ++p;
    return p;
}

// One integer field as a "%d" conversion reads it; false when none was read.
bool ReadInt(const char*& p, const char* end, long long& out)
{
    p = SkipBlanks(p, end);
    if (p < end && *p == '+')
        ++p;
    auto [next, ec] = std::from_chars(p, end, out);
    if (ec != std::errc() || out < INT32_MIN || out > INT32_MAX)
        return false;
    p = next;
    return true;
}

} // namespace

std::string FormatTimeTenths(double seconds)
{
    uint64_t ms = WholeMilliseconds(seconds);
    std::string text = HoursMinutesSeconds(ms / 1000);
    text += '.';
    text += static_cast<char>('0' + ms % 1000 / 100);
    return text;
}

std::string FormatTimeHMS(double seconds)
{
    if (!(seconds >= 0.0) || seconds > 86400.0)
        return " ";
    return HoursMinutesSeconds((WholeMilliseconds(seconds) + 500) / 1000);
}

std::string FormatTimeMillis(double seconds)
{
    uint64_t ms = WholeMilliseconds(seconds);
    std::string text = HoursMinutesSeconds(ms / 1000);
    if (ms % 1000 > 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%03u", static_cast<unsigned>(ms % 1000));
        text += buf;
    }
    return text;
}

double ParseTimeString(const std::string& text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    long long hours = 0, minutes = 0;
    if (!ReadInt(p, end, hours) || p >= end || *p++ != ':')
        return -1;
    if (!ReadInt(p, end, minutes) || p >= end || *p++ != ':')
        return -1;
    p = SkipBlanks(p, end);
    if (p < end && *p == '+')
        ++p;
    double secs = 0;
    auto [next, ec] = std::from_chars(p, end, secs, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(secs))
        return -1;
    return static_cast<double>(hours) * 3600.0 + static_cast<double>(minutes) * 60.0 + secs;
}

std::string FormatLocaleDate(std::time_t when)
{
    platform::LocaleFormats formats = platform::CurrentLocaleFormats();
    if (formats.shortDate.empty())
        return {};
    std::tm local {};
    localtime_r(&when, &local);
    const std::string& sep = formats.dateSeparator;
    // Split the format at every character of the separator; each piece names a field
    // by its first letter.
    std::string result, piece;
    auto emitPiece = [&](bool last) {
        char buf[16] = "";
        if (!piece.empty()) {
            if (piece[0] == 'M')
                std::snprintf(buf, sizeof buf, "%02d", local.tm_mon + 1);
            else if (piece[0] == 'd')
                std::snprintf(buf, sizeof buf, "%02d", local.tm_mday);
            else if (piece[0] == 'y')
                std::snprintf(buf, sizeof buf, "%02d", (local.tm_year + 1900) % 100);
        }
        result += buf;
        if (!last)
            result += sep;
        piece.clear();
    };
    for (char c : formats.shortDate) {
        if (!sep.empty() && sep.find(c) != std::string::npos)
            emitPiece(false);
        else
            piece += c;
    }
    emitPiece(true);
    return result;
}

std::string FormatLocaleTime(std::time_t when)
{
    platform::LocaleFormats formats = platform::CurrentLocaleFormats();
    if (formats.timeFormat.empty())
        return {};
    std::tm local {};
    localtime_r(&when, &local);
    int hour = local.tm_hour;
    if (formats.twelveHourClock) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    char hh[16], mm[16];
    std::snprintf(hh, sizeof hh, "%02d", hour);
    std::snprintf(mm, sizeof mm, "%02d", local.tm_min);
    return hh + formats.timeSeparator + mm;
}
