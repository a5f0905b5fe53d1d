/*
 * Works line by line: a line is walked as alternating runs of characters and blanks, long runs are
 * replaced by a prefix and their length, and the result is then capped as a whole.
 */
#include "display_text.h"

#include <QStringList>

namespace velora_cloud {

namespace {

// The first count characters of text, not splitting a surrogate pair.
QStringView prefix(QStringView text, qsizetype count)
{
    // A cut right after a high surrogate would leave half a character, so it moves back by one: a
    // limit of 80 can give 79.
    if (count < text.size() && count > 0 && text[count - 1].isHighSurrogate())
        --count;
    return text.first(count);
}

QString shortenedLine(QStringView line)
{
    QString out;
    qsizetype start = 0;
    // Stops as soon as the limit is passed, so a huge line is not copied whole.
    while (start < line.size() && out.size() <= kLongestLine) {
        qsizetype end = start;
        while (end < line.size() && !line[end].isSpace())
            ++end;
        const QStringView run = line.sliced(start, end - start);
        // A run of 300 becomes its first 80 characters and "… (300 characters)"; one of exactly
        // 200 stays as it is.
        if (run.size() > kLongestRun) {
            out += prefix(run, kKeptPrefix);
            out += QStringLiteral("… (%1 characters)").arg(run.size());
        } else {
            out += run;
        }
        // The blanks after the run.
        start = end;
        while (start < line.size() && line[start].isSpace() && out.size() <= kLongestLine)
            out += line[start++];
    }
    if (out.size() > kLongestLine || start < line.size()) {
        out.truncate(prefix(out, kLongestLine).size());
        out += QStringLiteral("…");
    }
    return out;
}

} // namespace

QString shortenedForDisplay(const QString &message)
{
    QStringList lines;
    for (const QStringView line : QStringView(message).split(u'\n'))
        lines.append(shortenedLine(line));
    return lines.join(QLatin1Char('\n'));
}

} // namespace velora_cloud
