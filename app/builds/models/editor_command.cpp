/*
 * Turns an editor's command line into a program and its arguments in three stages: split() cuts
 * the text into words, check() judges those words, and invocation() fills in the file and line
 * once check() has found no problem. No state is kept between calls, so each stage splits the text
 * again.
 */
#include "builds/models/editor_command.h"

#include <QDir>
#include <algorithm>

namespace {

const QString filePlaceholder = QStringLiteral("{file}");
const QString linePlaceholder = QStringLiteral("{line}");

bool hasPlaceholder(const QString& word)
{
    return word.contains(filePlaceholder) || word.contains(linePlaceholder);
}

QString substituted(const QString& word, const QString& file, const QString& line)
{
    QString result;
    for (qsizetype i = 0; i < word.size();) {
        if (QStringView(word).mid(i).startsWith(filePlaceholder)) {
            result += file;
            i += filePlaceholder.size();
        } else if (QStringView(word).mid(i).startsWith(linePlaceholder)) {
            result += line;
            i += linePlaceholder.size();
        } else {
            result += word[i++];
        }
    }
    return result;
}

} // namespace

std::optional<QStringList> EditorCommand::split(const QString& commandLine)
{
    QStringList words;
    QString word;
    // Tells an empty quoted word from no word at all: a '' b gives three words, the middle one
    // empty, while extra blanks add none.
    bool inWord = false;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine[i];
        if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == u'\'') {
            const qsizetype close = commandLine.indexOf(u'\'', i + 1);
            if (close < 0)
                return std::nullopt;
            // Backslashes between single quotes are kept as they are. The loop's own step then
            // moves past the closing quote.
            word += commandLine.mid(i + 1, close - i - 1);
            i = close;
        } else if (c == u'"') {
            for (++i;; ++i) {
                if (i >= commandLine.size())
                    return std::nullopt;
                const QChar inner = commandLine[i];
                if (inner == u'"')
                    break;
                // Between double quotes a backslash escapes just a quote or another backslash, so
                // "C:\dir" keeps its backslash and "a\"b" becomes a"b.
                if (inner == u'\\' && i + 1 < commandLine.size() &&
                    (commandLine[i + 1] == u'"' || commandLine[i + 1] == u'\\'))
                    ++i;
                word += commandLine[i];
            }
        } else if (c == u'\\' && i + 1 < commandLine.size()) {
            word += commandLine[++i];
        } else {
            // A backslash that ends the text also lands here and is kept, as there is no next
            // character to take.
            word += c;
        }
    }
    if (inWord)
        words << word;
    return words;
}

EditorCommand::Problem EditorCommand::check(const QString& commandLine)
{
    const std::optional<QStringList> words = split(commandLine);
    if (!words)
        return Problem::unclosedQuote;
    // A command line that starts with '' has a first word, but an empty one, which names no
    // program.
    if (words->isEmpty() || words->first().isEmpty())
        return Problem::empty;
    if (hasPlaceholder(words->first()))
        return Problem::placeholderInProgram;
    if (std::none_of(words->begin() + 1, words->end(),
                     [](const QString& word) { return word.contains(filePlaceholder); }))
        return Problem::noFilePlaceholder;
    return Problem::none;
}

std::optional<EditorCommand::Invocation> EditorCommand::invocation(const QString& commandLine,
                                                                   const QString& file, int line)
{
    if (check(commandLine) != Problem::none || !QDir::isAbsolutePath(file))
        return std::nullopt;
    const QStringList words = *split(commandLine);
    const QString lineText = QString::number(std::max(line, 1));
    Invocation result{words.first(), {}};
    for (qsizetype i = 1; i < words.size(); ++i)
        result.arguments << substituted(words[i], file, lineText);
    return result;
}
