#pragma once

#include "builds/models/build_failure.h"

#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Recognises the failures of an iOS build log of a Flutter project, fed line
// by line, so that it follows a live log and a full log alike: compiler, Dart,
// linker, xcodebuild, CocoaPods, signing and Flutter diagnostics, warnings
// apart from errors, blocks over several lines joined into one failure, an
// error printed twice (Flutter repeats xcodebuild's errors in its summary)
// kept once, and the trailers that only say that the build failed told from
// their causes.
//
// Its work per line is bounded: only the first `examinedBytes` of a line are
// looked at, with hand-written matching. Its memory is bounded too: it keeps
// at most `maxKept` errors and `maxKept` warnings (so that thousands of
// warnings never crowd the errors out), counts the rest, and holds of the log
// only each failure's message, cut to `maxMessageLength`.
class BuildFailureScanner {
public:
    static constexpr qsizetype maxKept = 10000;
    static constexpr qsizetype maxMessageLength = 400;
    static constexpr qsizetype examinedBytes = 4096;
    // The most lines a CocoaPods explanation takes.
    static constexpr qsizetype maxBlockLines = 40;
    // The most failures remembered to drop one printed again.
    static constexpr qsizetype maxRemembered = 100000;

    // One line of the log without its line feed (a trailing '\r' is dropped),
    // and its index in the log.
    void addLine(QByteArrayView line, qsizetype lineIndex);
    // Ends a pending block (call at the end of a full log).
    void finish();
    void clear();

    // In log order, duplicates dropped.
    const QList<BuildFailure>& failures() const { return failures_; }
    // The errors that are causes; when the log holds none, its consequences.
    // Beyond what failures() keeps.
    qsizetype errorCount() const { return causes_ > 0 ? causes_ : consequences_; }
    qsizetype warningCount() const { return warnings_; }
    // The first error that is not a consequence; else the first consequence;
    // none when no error.
    std::optional<BuildFailure> firstCause() const;

private:
    enum class Block {
        none,
        diagnostic, // source and caret lines, notes
        location,   // the location line under a Flutter summary line
        symbols,    // undefined symbols, with the linker lines after them
        duplicates, // a duplicate symbol and the objects that define it
        commands,   // the build commands that failed, up to "(N failures)"
        pods,       // a CocoaPods "[!]" line and the lines that explain it
        podOutput,  // CocoaPods' output as Flutter repeats it
    };

    // A line that starts a failure, and the block its next lines may add to.
    struct Start {
        BuildFailure failure;
        Block block = Block::none;
    };

    static std::optional<Start> recognise(std::string_view text, qsizetype lineIndex);
    static std::optional<Start> recogniseDiagnostic(std::string_view prefix,
                                                    std::string_view message,
                                                    BuildFailure::Severity severity,
                                                    bool dartMarker, qsizetype lineIndex);
    static std::optional<Start> recogniseFlutterSummary(std::string_view category,
                                                        std::string_view message,
                                                        qsizetype lineIndex);
    bool continueBlock(std::string_view text, qsizetype indent, qsizetype lineIndex);
    void open(Start start, qsizetype indent);
    void appendToMessage(std::string_view text, std::string_view separator = " ");
    void close();
    void keep(BuildFailure failure);

    QList<BuildFailure> failures_;
    qsizetype keptErrors_ = 0;
    qsizetype keptWarnings_ = 0;
    qsizetype causes_ = 0;
    qsizetype consequences_ = 0;
    qsizetype warnings_ = 0;
    std::optional<BuildFailure> firstCause_;
    std::optional<BuildFailure> firstConsequence_;
    // Hashes of what was counted, to drop a failure printed again.
    QSet<size_t> seen_;
    // The paths of the kept failures, held once each.
    QSet<QString> paths_;

    // The failure whose block is still open, and what its lines look like.
    std::optional<BuildFailure> pending_;
    Block block_ = Block::none;
    qsizetype blockIndent_ = 0;
    qsizetype blankLines_ = 0;
    // The line under a diagnostic that may be its source line, kept in the
    // span only when a caret line follows it.
    bool maybeSource_ = false;
    // Symbols, objects or commands taken into the message.
    qsizetype symbols_ = 0;
    // A CocoaPods error takes the paragraph after its first blank line.
    bool paragraph_ = false;
    bool paragraphTaken_ = false;
    // The line without its colour codes.
    std::string plain_;
};
