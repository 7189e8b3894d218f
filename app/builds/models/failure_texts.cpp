/*
 * Builds the texts of a build failure, from a single line for a notification to a whole Markdown
 * report. The report passes running text through escapedMarkdown(), the location through
 * inlineCode() and log lines through plainLogLine() into a fenced block, since each place in
 * Markdown needs its own protection. Both code forms size their delimiters with
 * longestBacktickRun(), so that backticks in the content cannot close them early.
 */
#include "builds/models/failure_texts.h"

#include "l10n/l10n.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Backslashes before the characters that Markdown reads as markup in running text.
QString escapedMarkdown(const QString& text)
{
    static const QString markup = QStringLiteral("\\`*_[]<>#|~");
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (markup.contains(c))
            escaped += u'\\';
        // A line break would let the rest of the text start a new block, such as a heading or a
        // list, so each becomes a blank.
        escaped += c == u'\n' || c == u'\r' ? u' ' : c;
    }
    return escaped;
}

qsizetype longestBacktickRun(const QString& text)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        // Any other character resets the run, so "``a`" gives 2, not 3.
        run = c == u'`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Inline code whose delimiters are longer than any run of backticks in it.
QString inlineCode(const QString& text)
{
    // For "a``b" the longest run is 2 and the delimiters get three backticks; text without
    // backticks gets one.
    const QString fence(longestBacktickRun(text) + 1, u'`');
    // A backtick at either edge would merge with the delimiter. Markdown drops one blank from both
    // sides when it shows the code, so the padding stays invisible.
    const QString padding =
        text.startsWith(u'`') || text.endsWith(u'`') ? QStringLiteral(" ") : QString();
    return fence + padding + text + padding + fence;
}

} // namespace

namespace FailureTexts {

QString kindName(BuildFailure::Kind kind)
{
    const L10n texts;
    switch (kind) {
    case BuildFailure::Kind::compiler:
        return texts.buildFailureKindCompiler();
    case BuildFailure::Kind::dart:
        return texts.buildFailureKindDart();
    case BuildFailure::Kind::linker:
        return texts.buildFailureKindLinker();
    case BuildFailure::Kind::xcodebuild:
        return texts.buildFailureKindXcodebuild();
    case BuildFailure::Kind::cocoapods:
        return texts.buildFailureKindCocoapods();
    case BuildFailure::Kind::signing:
        return texts.buildFailureKindSigning();
    case BuildFailure::Kind::flutter:
        return texts.buildFailureKindFlutter();
    case BuildFailure::Kind::other:
        // Leaves the switch for the return below it, which also serves a value outside the
        // enumeration.
        break;
    }
    return texts.buildFailureKindOther();
}

QString location(const QString& path, int line)
{
    if (path.isEmpty())
        return {};
    return line > 0 ? path + u':' + QString::number(line) : path;
}

QString oneLine(const BuildFailure& failure, qsizetype maxLength)
{
    const QString where = location(QFileInfo(failure.path).fileName(), failure.line);
    QString text =
        where.isEmpty() ? failure.message : L10n().buildFailureOneLine(where, failure.message);
    text.replace(u'\n', u' ');
    // The ellipsis counts towards the limit: with 200, a text of 250 characters keeps its first
    // 199 and gains the ellipsis.
    if (text.size() > maxLength)
        text = text.left(maxLength - 1) + QStringLiteral("…");
    return text;
}

QString plainLogLine(QString line)
{
    // Matches an escape sequence up to its closing letter, so "ESC[31merror ESC[0m" loses both
    // codes, and sequences that end in a letter other than "m" go as well.
    static const QRegularExpression colourCode(QStringLiteral("\\x1B\\[[0-9;]*[A-Za-z]"));
    line.remove(colourCode);
    // Repeats so that a carriage return and line feed pair goes as a whole.
    while (line.endsWith(u'\r') || line.endsWith(u'\n'))
        line.chop(1);
    return line;
}

QString markdown(const Report& report)
{
    const L10n texts;
    const Build& build = report.build;
    QStringList lines;
    lines << QStringLiteral("### ") + escapedMarkdown(texts.buildDetailNotificationFailed(
                                          build.name.value_or(QString())));
    lines << QString();
    lines << QStringLiteral("**%1 (%2):** %3")
                 .arg(escapedMarkdown(texts.buildFailureReportCause()),
                      escapedMarkdown(kindName(report.cause.kind)),
                      escapedMarkdown(report.cause.message));
    // The empty line starts a new paragraph; without it Markdown would run the location on after
    // the cause.
    if (!report.location.isEmpty())
        lines << QString()
              << QStringLiteral("**%1:** %2")
                     .arg(escapedMarkdown(texts.buildFailureReportFile()),
                          inlineCode(report.location));
    if (build.errorMessage && !build.errorMessage->isEmpty())
        lines << QString()
              << QStringLiteral("**%1:** %2")
                     .arg(escapedMarkdown(texts.buildFailureReportServiceMessage()),
                          escapedMarkdown(*build.errorMessage));
    // Lines are cleaned before they are joined, so the fence below is measured on exactly the text
    // it encloses.
    QStringList context;
    for (const QString& line : report.context)
        context << plainLogLine(line);
    const QString block = context.join(u'\n');
    // A fenced block needs at least three backticks; a log that itself holds a run of three gets a
    // fence of four.
    const QString fence(std::max<qsizetype>(3, longestBacktickRun(block) + 1), u'`');
    lines << QString() << fence + QStringLiteral("text") << block << fence;
    lines << QString()
          << QStringLiteral("**%1**").arg(escapedMarkdown(texts.buildFailureReportSettings()));
    lines << QString();
    // Leaves out a setting that is absent or empty. Label and value are joined as they stand, with
    // no separator added here.
    const auto setting = [&lines](const QString& label, const std::optional<QString>& value) {
        if (value && !value->isEmpty())
            lines << QStringLiteral("- ") + escapedMarkdown(label + *value);
    };
    // The type and the build number are turned into text first, which needs a value to be present,
    // hence their own tests.
    if (build.buildType)
        setting(texts.buildDetailBuildType(), build.buildType->text());
    setting(texts.buildDetailApp(), build.application);
    setting(texts.buildDetailFlutterVersion(), build.flutterVersion);
    setting(texts.buildDetailMinSdk(), build.minSdk);
    setting(texts.buildDetailAppVersion(), build.appVersion);
    if (build.buildNumber)
        setting(texts.buildDetailBuildNumber(), QString::number(*build.buildNumber));
    return lines.join(u'\n') + u'\n';
}

} // namespace FailureTexts
