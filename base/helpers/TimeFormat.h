// Time texts shown by the displays, notes and exports, the parser for typed times,
// and the date and time of day in the user's locale.
#pragma once

#include <ctime>
#include <string>

// h:mm:ss.t (tenths truncated).
std::string FormatTimeTenths(double seconds);
// h:mm:ss rounded to the nearest second; " " below 0 or above 86400.
std::string FormatTimeHMS(double seconds);
// h:mm:ss.mmm, the milliseconds left off when they are 0.
std::string FormatTimeMillis(double seconds);
// "h:m:s" (three fields, seconds may have a fraction) to seconds; -1 when malformed.
double ParseTimeString(const std::string& text);

// The date of a moment in the user's short-date order, two digits a field.
std::string FormatLocaleDate(std::time_t when);
// Hours and minutes of a moment in the user's clock, "hh<sep>mm".
std::string FormatLocaleTime(std::time_t when);
