/*
 * Translates between the project file's text and a list of settings, one line each, keeping their
 * order in both directions.
 */
#include "builds/packaging/quorix_file.h"

#include "builds/builds_log.h"
#include "builds/packaging/text_lines.h"

QList<QuorixFileLine> QuorixFile::parse(const QString& text)
{
    QList<QuorixFileLine> lines;
    for (const QString& line : textLines(text)) {
        // Splits at every equals sign, so a value cannot hold one: "flutter = 3.1" gives two
        // pieces, "a=b=c" gives three and is dropped.
        const QStringList pieces = line.split(QLatin1Char('='));
        if (pieces.size() != 2) {
            qCWarning(lcBuilds).noquote()
                << QStringLiteral("Error in .quorix file line \"%1:\" should be KEY=VALUE")
                       .arg(line);
            continue;
        }
        const QString key = pieces[0].trimmed();
        if (key.isEmpty() || key.startsWith(QLatin1Char('#')))
            continue;
        lines.append({key, pieces[1].trimmed()});
    }
    return lines;
}

QString QuorixFile::compose(const QList<QuorixFileLine>& lines)
{
    QString text;
    for (const QuorixFileLine& line : lines)
        text += line.key + QLatin1Char('=') + line.value + QLatin1Char('\n');
    return text;
}
