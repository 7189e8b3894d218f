#pragma once

#include <string>
#include <string_view>
#include <vector>

// Sets aside, in one line of a build log, what differs between two runs of the
// same build, so that two runs compare line by line: times, dates and
// durations, temporary paths, hashes and build identifiers, and the numbers
// of lines compiled each become one placeholder; runs of blanks become one
// blank and the blanks at the end go. The rest of the line is kept as it is.
// Works on the line's UTF-8 bytes, in one pass. Identifiers known to differ
// (the keys of the builds compared) are masked wherever they stand as a word.
class LogMasker {
public:
    explicit LogMasker(std::vector<std::string> identifiers = {});

    // `line` masked into `out`, which is emptied first.
    void mask(std::string_view line, std::string& out) const;

private:
    bool isIdentifier(std::string_view word) const;

    std::vector<std::string> identifiers_;
};
