// Reads the date and time conventions from Qt's system locale.
#include "platform/locale/LocaleFormats.h"

#include <QLocale>
#include <QString>
#include <mutex>

namespace platform {
namespace {

// Turns Qt's short date and time patterns into plain strings: separators, patterns and a 12-hour
// flag. CurrentLocaleFormats gives the override if one is set, else parses the system locale
// through LocaleFormatsOf. The override is the only shared state, and overrideLock guards its
// reads and writes.
std::mutex overrideLock;
std::optional<LocaleFormats> overrideFormats;

bool IsPatternLetter(QChar c)
{
    return c.isLetter();
}

// Qt patterns may hold quoted literal text; drop it, it is never a field.
QString WithoutQuoted(const QString& pattern)
{
    QString out;
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == u'\'') {
            // A doubled quote flips the flag twice, so it is dropped too and the state is kept.
            quoted = !quoted;
            continue;
        }
        if (!quoted)
            out += c;
    }
    return out;
}

} // namespace

LocaleFormats LocaleFormatsOf(const QLocale& locale)
{
    LocaleFormats f;
    QString date = WithoutQuoted(locale.dateFormat(QLocale::ShortFormat)).trimmed();
    // The separator is the first run of characters between two fields.
    int i = 0;
    while (i < date.size() && IsPatternLetter(date[i]))
        ++i;
    int j = i;
    while (j < date.size() && !IsPatternLetter(date[j]))
        ++j;
    // "M/d/yy" gives i = 1, j = 2 and the separator "/"; "d. M. yyyy" gives ". " with its space. A
    // pattern of letters alone gives an empty one.
    f.dateSeparator = date.mid(i, j - i).toStdString();
    f.shortDate = date.toStdString();

    QString time = WithoutQuoted(locale.timeFormat(QLocale::ShortFormat)).trimmed();
    f.timeFormat = time.toStdString();
    // Only the AM/PM marker puts an "a" in an unquoted Qt time pattern.
    f.twelveHourClock = time.contains(u'a', Qt::CaseInsensitive);
    int h = time.indexOf(u'h', 0, Qt::CaseInsensitive);
    if (h >= 0) {
        int k = h;
        while (k < time.size() && (time[k] == u'h' || time[k] == u'H'))
            ++k;
        // The search starts after the hour letters: "h:mm AP" has k = 1, m = 2, hence ":". With no
        // text between the fields, or no minutes, the fallback below applies.
        int m = time.indexOf(u'm', k);
        if (m > k)
            f.timeSeparator = time.mid(k, m - k).toStdString();
    }
    if (f.timeSeparator.empty())
        f.timeSeparator = ":";
    return f;
}

LocaleFormats CurrentLocaleFormats()
{
    {
        std::lock_guard<std::mutex> hold(overrideLock);
        // The copy is made under the lock, so a concurrent override cannot change it midway.
        if (overrideFormats)
            return *overrideFormats;
    }
    return LocaleFormatsOf(QLocale::system());
}

void OverrideLocaleFormats(std::optional<LocaleFormats> formats)
{
    std::lock_guard<std::mutex> hold(overrideLock);
    overrideFormats = std::move(formats);
}

} // namespace platform
