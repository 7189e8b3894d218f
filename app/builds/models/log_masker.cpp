#include "builds/models/log_masker.h"

#include <algorithm>
#include <array>

namespace {

// What a masked part becomes: a control character that a log line does not
// hold, and a letter for its kind.
constexpr std::string_view timeMark = "\x01T";
constexpr std::string_view durationMark = "\x01D";
constexpr std::string_view pathMark = "\x01P";
constexpr std::string_view hashMark = "\x01H";
constexpr std::string_view countMark = "\x01N";

// Where the temporary files of macOS and Linux build machines live.
constexpr std::array<std::string_view, 6> temporaryRoots = {
    "/private/var/folders/", "/var/folders/", "/private/tmp/", "/tmp/",
    "/private/var/tmp/",     "/var/tmp/"};

constexpr std::array<std::string_view, 12> durationUnits = {
    "milliseconds", "seconds", "minutes", "hours", "secs", "mins",
    "sec",          "min",     "ms",      "s",     "m",    "h"};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAlnum(char c)
{
    return isDigit(c) || isLetter(c);
}

bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Characters a path is made of; a path starts after none of them.
bool inPath(char c)
{
    return isAlnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~';
}

// Characters that end a path in a line of output.
bool endsPath(char c)
{
    return isBlank(c) || c == '"' || c == '\'' || c == '`' || c == ',' || c == ';' || c == ':' ||
           c == '(' || c == ')' || c == '[' || c == ']' || c == '<' || c == '>' || c == '\r';
}

class Reader {
public:
    explicit Reader(std::string_view text)
        : text_(text)
    {
    }

    char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
    std::size_t size() const { return text_.size(); }

    // Digits from `i`: how many, at most `most`.
    std::size_t digits(std::size_t i, std::size_t most = std::string_view::npos) const
    {
        std::size_t n = 0;
        while (n < most && isDigit(at(i + n)))
            ++n;
        return n;
    }

    // "H:MM", "HH:MM:SS", with a fraction of a second: its length, 0 when none.
    std::size_t time(std::size_t i) const
    {
        const std::size_t hours = digits(i, 3);
        if (hours == 0 || hours > 2 || at(i + hours) != ':' || digits(i + hours + 1, 3) != 2)
            return 0;
        std::size_t end = i + hours + 3;
        if (at(end) == ':' && digits(end + 1, 3) == 2)
            end += 3;
        if ((at(end) == '.' || at(end) == ',') && digits(end + 1) > 0)
            end += 1 + digits(end + 1);
        return end - i;
    }

    // "YYYY-MM-DD", joined by "T" or a blank to a time, with a zone: its
    // length, 0 when none.
    std::size_t date(std::size_t i) const
    {
        if (digits(i, 5) != 4 || at(i + 4) != '-' || digits(i + 5, 3) != 2 || at(i + 7) != '-' ||
            digits(i + 8, 3) != 2)
            return 0;
        std::size_t end = i + 10;
        if (at(end) == 'T' || at(end) == ' ') {
            if (const std::size_t time = this->time(end + 1))
                end += 1 + time;
        }
        if (at(end) == 'Z') {
            ++end;
        } else if ((at(end) == '+' || at(end) == '-') && digits(end + 1, 5) >= 2) {
            const std::size_t hours = end + 3;
            end =
                at(hours) == ':' ? hours + 1 + digits(hours + 1, 2) : end + 1 + digits(end + 1, 4);
        }
        return end - i;
    }

    // A number with a unit of time ("48.2s", "2 ms", "1.5 minutes"): its
    // length, 0 when none.
    std::size_t duration(std::size_t i) const
    {
        std::size_t end = i + digits(i);
        if (at(end) == '.' && isDigit(at(end + 1)))
            end += 1 + digits(end + 1);
        if (at(end) == ' ')
            ++end;
        for (std::string_view unit : durationUnits) {
            if (text_.substr(std::min(end, text_.size())).starts_with(unit) &&
                !isAlnum(at(end + unit.size())))
                return end + unit.size() - i;
        }
        return 0;
    }

    // A count of lines ("1,204 lines"): the length of the number, 0 when none.
    std::size_t lineCount(std::size_t i) const
    {
        std::size_t end = i;
        while (isDigit(at(end)) || (at(end) == ',' && isDigit(at(end + 1))))
            ++end;
        const std::string_view rest = text_.substr(std::min(end, text_.size()));
        return rest.starts_with(" line") ? end - i : 0;
    }

    // A path under a temporary folder: its length, 0 when none.
    std::size_t temporaryPath(std::size_t i) const
    {
        const std::string_view rest = text_.substr(i);
        for (std::string_view root : temporaryRoots) {
            if (rest.starts_with(root)) {
                std::size_t end = i + root.size();
                while (end < text_.size() && !endsPath(text_[end]))
                    ++end;
                return end - i;
            }
        }
        return 0;
    }

    // The letters and digits from `i`.
    std::size_t word(std::size_t i) const
    {
        std::size_t end = i;
        while (isAlnum(at(end)))
            ++end;
        return end - i;
    }

    // A hash or an identifier: hexadecimal of 7 or more with letters and
    // digits (commits, checksums, keys), 10 digits or more (times in seconds,
    // numeric identifiers), 10 lower-case letters and digits or more with
    // both (random keys), or 24 letters and digits or more (Xcode's derived
    // data folders).
    bool isHashLike(std::size_t i, std::size_t length) const
    {
        if (length >= 24)
            return true;
        bool hex = true;
        bool lower = true;
        bool letters = false;
        std::size_t digitCount = 0;
        for (std::size_t k = i; k < i + length; ++k) {
            const char c = text_[k];
            hex = hex && isHex(c);
            lower = lower && (isDigit(c) || (c >= 'a' && c <= 'z'));
            letters = letters || isLetter(c);
            digitCount += isDigit(c) ? 1 : 0;
        }
        if (!letters)
            return length >= 10;
        if (digitCount == 0)
            return false;
        return (hex && length >= 7) || (lower && length >= 10);
    }

private:
    std::string_view text_;
};

} // namespace

LogMasker::LogMasker(std::vector<std::string> identifiers)
    : identifiers_(std::move(identifiers))
{
    std::erase_if(identifiers_, [](const std::string& identifier) { return identifier.empty(); });
}

bool LogMasker::isIdentifier(std::string_view word) const
{
    return std::any_of(identifiers_.cbegin(), identifiers_.cend(),
                       [word](const std::string& identifier) { return identifier == word; });
}

void LogMasker::mask(std::string_view line, std::string& out) const
{
    out.clear();
    const Reader reader(line);
    std::size_t i = 0;
    char previous = ' ';
    const auto put = [&out, &previous](std::string_view text) {
        out.append(text);
        previous = text.back();
    };
    while (i < line.size()) {
        const char c = line[i];
        if (isBlank(c) || c == '\r') {
            std::size_t end = i + 1;
            while (end < line.size() && (isBlank(line[end]) || line[end] == '\r'))
                ++end;
            if (end < line.size())
                put(" ");
            i = end;
            continue;
        }
        if (c == '/' && !inPath(previous)) {
            if (const std::size_t length = reader.temporaryPath(i)) {
                put(pathMark);
                i += length;
                continue;
            }
        }
        if (!isAlnum(c) || isAlnum(previous)) {
            out.push_back(c);
            previous = c;
            ++i;
            continue;
        }
        // After a colon, numbers are a place in a file ("main.dart:11:15"), not a time.
        if (isDigit(c) && previous != ':') {
            const std::size_t length = reader.date(i) ? reader.date(i) : reader.time(i);
            if (length) {
                put(timeMark);
                i += length;
                continue;
            }
        }
        if (isDigit(c)) {
            if (const std::size_t length = reader.duration(i)) {
                put(durationMark);
                i += length;
                continue;
            }
            if (const std::size_t length = reader.lineCount(i)) {
                put(countMark);
                i += length;
                continue;
            }
        }
        const std::size_t length = reader.word(i);
        if (reader.isHashLike(i, length) || isIdentifier(line.substr(i, length)))
            put(hashMark);
        else
            put(line.substr(i, length));
        i += length;
    }
}
