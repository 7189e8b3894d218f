#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// An editor's command line that opens a file at a line, written as one text
// in which "{file}" and "{line}" stand for the file and the line, such as
// "code --goto {file}:{line}". The text is split into words as a shell splits
// them (blanks separate words, single and double quotes group, a backslash
// keeps the next character as it is) but nothing in it is expanded and no
// shell ever runs it: the first word is the program, the others its
// arguments. The placeholders are replaced inside each argument after the
// split and in one pass, so whatever a file name holds (blanks, quotes,
// semicolons, "$(...)", "{line}") stays inside its one argument.
class EditorCommand {
public:
    enum class Problem { none, empty, unclosedQuote, noFilePlaceholder, placeholderInProgram };

    struct Invocation {
        QString program;
        QStringList arguments;
        bool operator==(const Invocation&) const = default;
    };

    // The words of the command line; none when a quote is left open.
    static std::optional<QStringList> split(const QString& commandLine);
    // What keeps the command line from being used: no program, a quote left
    // open, no "{file}" in the arguments, or a placeholder in the program
    // (which would run the file).
    static Problem check(const QString& commandLine);
    // The program and arguments that open `file` (an absolute path, so that it
    // never reads as an option) at `line`; none when the command line has a
    // problem or the file is not absolute.
    static std::optional<Invocation> invocation(const QString& commandLine, const QString& file,
                                                int line);
};
