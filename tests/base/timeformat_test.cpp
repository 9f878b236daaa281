// Time texts, the typed-time parser and the locale date and time of day.
#include "platform/locale/LocaleFormats.h"
#include "base/helpers/TimeFormat.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

// Checks the conversion of seconds to text and back, then date and time texts that follow
// process-wide locale formats. The round trip feeds the millisecond formatter's text to the
// parser. The locale tests share a fixture that fixes the time zone first and drops the format
// override afterwards, so that no override reaches a later test.
TEST(TimeFormat, Texts)
{
    struct Case {
        double seconds;
        const char* tenths;
        const char* hms;
        const char* millis;
    };
    // The three texts round differently: tenths are cut off, whole seconds go to the nearest, and
    // milliseconds go to the nearest and vanish when zero. So 59.99 gives "0:00:59.9", "0:01:00"
    // and "0:00:59.990".
    const Case cases[] = {
        { 3725.46, "1:02:05.4", "1:02:05", "1:02:05.460" },
        { 59.99, "0:00:59.9", "0:01:00", "0:00:59.990" },
        { 59.6, "0:00:59.6", "0:01:00", "0:00:59.600" },
        { 3599.6, "0:59:59.6", "1:00:00", "0:59:59.600" },
        { 0.4, "0:00:00.4", "0:00:00", "0:00:00.400" },
        { 12.0, "0:00:12.0", "0:00:12", "0:00:12" },
        { 3725.25, "1:02:05.2", "1:02:05", "1:02:05.250" },
        { 86400, "24:00:00.0", "24:00:00", "24:00:00" },
        { 360061.5, "100:01:01.5", " ", "100:01:01.500" },
        // Whole milliseconds, rounded: binary fractions never lose a digit.
        { 2.3, "0:00:02.3", "0:00:02", "0:00:02.300" },
        { 4.35, "0:00:04.3", "0:00:04", "0:00:04.350" },
        { 0.0004, "0:00:00.0", "0:00:00", "0:00:00" },
        { 0.0005, "0:00:00.0", "0:00:00", "0:00:00.001" },
        { 0.00049, "0:00:00.0", "0:00:00", "0:00:00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FormatTimeTenths(c.seconds), c.tenths);
        EXPECT_EQ(FormatTimeHMS(c.seconds), c.hms);
        EXPECT_EQ(FormatTimeMillis(c.seconds), c.millis);
    }
    // The whole-second text covers 0 to 86400 inclusive and gives a single space outside that
    // range; the other two go on past 100 hours.
    EXPECT_EQ(FormatTimeHMS(-0.1), " ");
    EXPECT_EQ(FormatTimeHMS(86400.01), " ");
}

TEST(TimeFormat, ParseAndReenterKeepsTheTime)
{
    // Three fields are required. Blanks before a number and text after the seconds are accepted.
    EXPECT_DOUBLE_EQ(ParseTimeString("1:02:05.5"), 3725.5);
    EXPECT_DOUBLE_EQ(ParseTimeString(" 0: 1: 2"), 62.0);
    EXPECT_DOUBLE_EQ(ParseTimeString("0:00:07trailing"), 7.0);
    // Refused input gives -1: too few fields, an empty or non-numeric field, another separator, or
    // hours too large.
    for (const char* bad : { "62:05", "", "a:b:c", "1:02", "1:02:", "1-02-05", "99999999999:0:0", "0:0:nan" })
        EXPECT_EQ(ParseTimeString(bad), -1) << bad;
    // A note re-entered from its own precise text keeps its millisecond time.
    for (unsigned ms : { 2300u, 4350u, 1001u, 3725250u, 7u, 86399999u }) {
        // Adding 0.5 before the cut rounds to the nearest millisecond; a product just below 4350
        // would otherwise become 4349.
        double back = ParseTimeString(FormatTimeMillis(ms / 1000.0));
        EXPECT_EQ(static_cast<unsigned>(back * 1000.0 + 0.5), ms);
    }
}

class LocaleTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the changed TZ before any local time is computed.
        tzset();
    }
    void TearDown() override { platform::OverrideLocaleFormats(std::nullopt); }
    // 7 March 2008, 00:05 and 14:30 UTC.
    const std::time_t kMidnight = 1204848300;
    // 14 h 25 min after 00:05 is 14:30.
    const std::time_t kAfternoon = 1204848300 + 14 * 3600 + 25 * 60;
};

TEST_F(LocaleTime, DateAndTimeFollowTheLocale)
{
    struct Case {
        const char* locale;
        const char* date;
        const char* midnight;
        const char* afternoon;
    };
    // The twelve-hour clock shows 00:05 as 12:05 and 14:30 as 02:30, with no AM or PM mark.
    const Case cases[] = {
        { "en_US", "03/07/08", "12:05", "02:30" },
        { "de_DE", "07.03.08", "00:05", "14:30" },
        { "sv_SE", "08-03-07", "00:05", "14:30" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        platform::OverrideLocaleFormats(platform::LocaleFormatsOf(QLocale(c.locale)));
        EXPECT_EQ(FormatLocaleDate(kMidnight), c.date);
        EXPECT_EQ(FormatLocaleTime(kMidnight), c.midnight);
        EXPECT_EQ(FormatLocaleTime(kAfternoon), c.afternoon);
    }
}

TEST_F(LocaleTime, WindowsStyleFormatsAndUnknownFormats)
{
    platform::LocaleFormats f;
    // Only order and separator show in the result: month, day and year still come out with two
    // digits each, and the "tt" of the time format adds nothing.
    f.shortDate = "M/d/yyyy";
    f.dateSeparator = "/";
    f.timeFormat = "h.mm tt";
    f.twelveHourClock = true;
    f.timeSeparator = ".";
    platform::OverrideLocaleFormats(f);
    EXPECT_EQ(FormatLocaleDate(kMidnight), "03/07/08");
    EXPECT_EQ(FormatLocaleTime(kAfternoon), "02.30");
    // An empty format yields an empty text, not a default one.
    f.shortDate.clear();
    f.timeFormat.clear();
    platform::OverrideLocaleFormats(f);
    EXPECT_EQ(FormatLocaleDate(kMidnight), "");
    EXPECT_EQ(FormatLocaleTime(kMidnight), "");
}
