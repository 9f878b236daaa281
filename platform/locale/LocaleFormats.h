// The user's date and time conventions, read from the system locale: short-date
// order and separator, 12- or 24-hour clock, time separator.
#pragma once

#include <optional>
#include <string>

class QLocale;

namespace platform {

struct LocaleFormats {
    std::string shortDate; // field order as letters M, d, y joined by the separator ("M/d/yy")
    std::string dateSeparator; // "/", ".", "-" ...
    std::string timeFormat; // the locale's short time pattern; empty when unknown
    bool twelveHourClock = false;
    std::string timeSeparator; // ":" ...
};

// The conventions of the user's locale (or the override below).
LocaleFormats CurrentLocaleFormats();

// The conventions of a given locale.
LocaleFormats LocaleFormatsOf(const QLocale& locale);

// Replaces the user's conventions until reset with std::nullopt (tests, fixed output).
void OverrideLocaleFormats(std::optional<LocaleFormats> formats);

} // namespace platform
