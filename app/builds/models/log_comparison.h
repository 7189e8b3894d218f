#pragma once

#include "builds/models/log_masker.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// Where two logs part ways: the first line that differs once LogMasker has set
// aside what differs between runs, with a few lines around it from each log.
struct LogParting {
    // The index of that line, the same in both logs (the lines above it match).
    qsizetype line = 0;
    // The index of the first line of `left` and `right`.
    qsizetype firstShownLine = 0;
    // Each log's lines from `firstShownLine`: up to LogComparison::contextLines
    // before the line, the line itself and up to contextLines after it; they
    // stop where that log ends (a log that ended above the line has none of
    // it). Long lines are cut.
    QStringList left;
    QStringList right;

    bool operator==(const LogParting&) const = default;
};

// Compares two build logs line by line, each fed in pieces as it is read
// (pieces cut anywhere, lines ending at line feeds), and finds where they part
// ways. Its memory stays bounded whatever the size of the logs: it holds the
// lines of the log that is ahead until the other catches up, a few lines of
// context, and at most `maxComparedBytes` of a line (the rest of a longer line
// is compared by a hash of its bytes).
class LogComparison {
public:
    enum class Side { left, right };

    // `identifiers` differ between the logs wherever they stand (the builds' keys).
    explicit LogComparison(std::vector<std::string> identifiers = {});

    static constexpr qsizetype contextLines = 3;
    static constexpr qsizetype maxComparedBytes = 64 * 1024;
    static constexpr qsizetype maxShownCharacters = 400;

    void add(Side side, QByteArrayView piece);
    // That log has no more pieces.
    void finish(Side side);

    // More of that log is needed: it has not ended, and it is still compared
    // or its lines after the parting are still taken.
    bool wants(Side side) const;
    // Nothing more is needed: the parting and its context are known, or both
    // logs ended.
    bool isDone() const;
    // Complete lines of that log read but not compared yet.
    qsizetype waitingLines(Side side) const;
    // Once done: none when the logs do not part ways.
    const std::optional<LogParting>& parting() const { return parting_; }

    // Compares two logs held in pieces, a slice of one at a time (the log
    // whose lines wait least), until done or until `cancelled` turns true.
    static std::optional<LogParting> compare(const QList<QByteArrayView>& left,
                                             const QList<QByteArrayView>& right,
                                             std::vector<std::string> identifiers = {},
                                             const std::atomic_bool* cancelled = nullptr);

private:
    struct Line {
        std::string text;
        // The bytes beyond maxComparedBytes, hashed.
        std::uint64_t restHash = 0;
        bool cut = false;
    };
    struct Stream {
        std::deque<Line> waiting;
        Line partial;
        bool ended = false;
        // The last lines that matched, the newest last.
        std::deque<std::string> before;
        // Lines taken after the parting line.
        qsizetype after = 0;
    };

    Stream& stream(Side side) { return side == Side::left ? left_ : right_; }
    void appendToPartial(Stream& stream, QByteArrayView bytes);
    void compareWaiting();
    bool matches(const Line& left, const Line& right);
    void part(const Line* left, const Line* right);
    void takeContext(Stream& stream, QStringList& shown);
    static QString shown(const std::string& text);

    LogMasker masker_;
    Stream left_;
    Stream right_;
    qsizetype compared_ = 0;
    bool parted_ = false;
    std::optional<LogParting> parting_;
    std::string maskedLeft_;
    std::string maskedRight_;
};
