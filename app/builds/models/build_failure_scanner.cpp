/*
 * Picks the failures out of a build log that is fed to it line by line, without keeping the log.
 * addLine offers a line first to the failure still open, through continueBlock; if it does not
 * belong there, close hands that failure to keep, and recognise decides whether the line starts
 * another. keep drops repeats, counts and stores. Lines must come in log order, and finish must
 * follow the last one, or a failure still open is not recorded.
 */
#include "builds/models/build_failure_scanner.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <string_view>

// The lines are matched by hand on std::string_view: a log of hundreds of MB
// passes through here, and almost none of its lines is a failure, so an
// ordinary line costs a look at its first character and a search for colons.

namespace {

using Text = std::string_view;
using Severity = BuildFailure::Severity;
using Kind = BuildFailure::Kind;

bool isBlank(char c)
{
    // '\r' counts as blank, so a line ended by CR LF still matches tests on its end such as "
    // FAILED **".
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool contains(Text text, Text part)
{
    return text.find(part) != Text::npos;
}

Text trimmedRight(Text text)
{
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Removes the terminal's control sequences (colours, cursor moves, titles).
Text withoutEscapes(Text text, std::string& out)
{
    // The caller's buffer is used again for each line; the returned view points into it and holds
    // until the next call.
    out.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t escape = text.find('\x1b', at);
        out.append(text.substr(at, escape == Text::npos ? Text::npos : escape - at));
        if (escape == Text::npos)
            break;
        at = escape + 1;
        if (at == text.size())
            break;
        // Taking this character drops it along with the escape, which is all there is to a
        // two-character sequence.
        const char kind = text[at++];
        if (kind == '[') {
            // In "\x1b[31m" the loop skips "31" and stops at "m", the final byte, which the step
            // after it drops. At the end of the text that step goes one past the size, and the
            // outer loop stops.
            while (at < text.size() && !(text[at] >= 0x40 && text[at] <= 0x7e))
                ++at;
            ++at;
        } else if (kind == ']') {
            while (at < text.size() && text[at] != '\a' && text[at] != '\x1b')
                ++at;
            // A title ends with a bell, one character, or with an escape and a backslash, two
            // characters.
            at += at < text.size() && text[at] == '\x1b' ? 2 : 1;
        }
    }
    return out;
}

// A number of up to nine digits at the end of `text`, removed from it.
int takeTrailingNumber(Text& text)
{
    std::size_t digits = 0;
    while (digits < text.size() && isDigit(text[text.size() - 1 - digits]))
        ++digits;
    // Nine digits always fit an int. With none or too many the text is left whole, and 0 tells the
    // caller that there is no number.
    if (digits == 0 || digits > 9)
        return 0;
    int number = 0;
    for (const char c : text.substr(text.size() - digits))
        number = number * 10 + (c - '0');
    text.remove_suffix(digits);
    return number;
}

// A place in a file: "PATH", "PATH:LINE" or "PATH:LINE:COL".
struct Location {
    Text path;
    int line = 0;
    int column = 0;
};

Location locationOf(Text text)
{
    Location location;
    // The numbers are cut from copies, so a text that turns out to have no valid line number still
    // gives its whole self as the path.
    Text rest = text;
    const int last = takeTrailingNumber(rest);
    if (last > 0 && !rest.empty() && rest.back() == ':') {
        rest.remove_suffix(1);
        Text beforeColumn = rest;
        const int first = takeTrailingNumber(beforeColumn);
        if (first > 0 && !beforeColumn.empty() && beforeColumn.back() == ':') {
            beforeColumn.remove_suffix(1);
            location = {beforeColumn, first, last};
        } else {
            location = {rest, last, 0};
        }
    } else {
        location.path = text;
    }
    // Text put before the path ("[  +3 ms] lib/main.dart") is not part of it;
    // an absolute path may hold spaces.
    if (!location.path.empty() && location.path.front() != '/') {
        const std::size_t space = location.path.find_last_of(" \t");
        if (space != Text::npos)
            location.path.remove_prefix(space + 1);
    }
    return location;
}

bool looksLikePath(Text text)
{
    return text.find('/') != Text::npos || text.find('.') != Text::npos;
}

bool isToolName(Text text)
{
    if (text.empty() || text.size() > 32)
        return false;
    // Dots, slashes and spaces are refused, which keeps file names and prose of several words from
    // passing as a tool; "clang++" passes.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '+' ||
               c == '-' || c == '_';
    });
}

bool endsWithAny(Text text, std::initializer_list<Text> ends)
{
    return std::any_of(ends.begin(), ends.end(), [&](Text end) { return text.ends_with(end); });
}

bool startsWithAny(Text text, std::initializer_list<Text> starts)
{
    return std::any_of(starts.begin(), starts.end(),
                       [&](Text start) { return text.starts_with(start); });
}

bool containsAny(Text text, std::initializer_list<Text> parts)
{
    return std::any_of(parts.begin(), parts.end(), [&](Text part) { return contains(text, part); });
}

bool isSigning(Text message)
{
    // "rovisioning profile" lacks its first letter on purpose of matching both "Provisioning" and
    // "provisioning", as the search minds the case.
    return startsWithAny(message, {"No profile", "No certificate", "No signing certificate",
                                   "Signing for ", "Code Signing Error"}) ||
           containsAny(message,
                       {"requires a provisioning profile", "rovisioning profile \"",
                        "requires a development team", "doesn't include signing certificate",
                        "No profiles for", "code signing", "Code signing"});
}

// "Command PhaseScriptExecution failed with a nonzero exit code", and the same
// of any other command: the script or tool that failed printed its cause above.
bool isFailedCommand(Text message)
{
    return message.starts_with("Command ") && contains(message, " failed with a nonzero exit code");
}

Kind kindOfPath(Text path, bool hasLine)
{
    // The endings are tested before hasLine, so "Debug.xcconfig:3" is Xcode's and not the
    // compiler's. A file with an unlisted ending counts as compiler output only when it has a
    // line.
    if (path.ends_with(".dart"))
        return Kind::dart;
    if (endsWithAny(path, {".xcodeproj", ".xcworkspace", ".pbxproj", ".xcconfig", ".plist",
                           ".entitlements"}))
        return Kind::xcodebuild;
    if (path.ends_with("Podfile") || path.ends_with(".podspec"))
        return Kind::cocoapods;
    return hasLine || endsWithAny(path, {".swift", ".m", ".mm", ".c", ".cc", ".cpp", ".h", ".hpp",
                                         ".modulemap", ".metal", ".pch"})
               ? Kind::compiler
               : Kind::other;
}

Kind kindOfTool(Text tool, Text message)
{
    // The message is looked at before the tool's name: "clang: error: linker command failed"
    // belongs to the linker, though clang prints it.
    if (tool == "ld" || contains(message, "linker command failed"))
        return Kind::linker;
    if (tool.starts_with("clang") || tool.starts_with("swift"))
        return Kind::compiler;
    if (tool == "xcodebuild")
        return Kind::xcodebuild;
    if (tool == "pod")
        return Kind::cocoapods;
    if (tool == "codesign")
        return Kind::signing;
    return Kind::other;
}

// A CocoaPods "[!]" line is advice unless it says that something failed.
bool isPodError(Text message)
{
    // The search minds the case, hence the pairs of spellings. A line with none of these words
    // becomes a warning in recognise.
    return containsAny(message, {"could not", "Could not", "Unable to", "unable to", "Invalid",
                                 "invalid", "Error", "error", "failed", "not found", "No podspec",
                                 "incompatible", "conflict", "required a higher"});
}

// The markers of a diagnostic: "PATH:LINE:COL: error: MESSAGE" and its kin,
// and of Flutter's summary of the issues Xcode reported: "CATEGORY (Xcode): MESSAGE".
enum class Marker { none, error, warning, dartError, dartWarning, note, xcode };

// In "a.swift:3:5: error: bad" the marker's colon is at 11, so start = 11 and end = 11 + 1 + 8 =
// 20: the prefix is "a.swift:3:5" and the message "bad".
struct MarkerAt {
    Marker marker = Marker::none;
    std::size_t start = 0; // where the marker's ": " starts (the prefix ends)
    std::size_t end = 0;   // where the message starts
};

// Each word keeps the space that follows the colon; findMarker cuts it off to test the start of a
// line. Case matters, as it alone tells Dart's markers from the others.
constexpr std::array markers{
    std::pair{Text(" error: "), Marker::error},
    std::pair{Text(" fatal error: "), Marker::error},
    std::pair{Text(" warning: "), Marker::warning},
    std::pair{Text(" Error: "), Marker::dartError},
    std::pair{Text(" Warning: "), Marker::dartWarning},
    std::pair{Text(" note: "), Marker::note},
    std::pair{Text(" Context: "), Marker::note},
};

constexpr Text xcodeMark = " (Xcode)";

// The first ": error: " (or kin) of the text, or " (Xcode): "; a line that
// starts with "error: " has an empty prefix.
MarkerAt findMarker(Text text)
{
    // These are the first letters of the words in `markers`. A new marker needs its letter here
    // too, or it is missed at the start of a line.
    if (!text.empty() && Text("efwEWnC").find(text.front()) != Text::npos) {
        for (const auto& [word, marker] : markers) {
            const Text bare = word.substr(1);
            if (text.starts_with(bare))
                return {marker, 0, bare.size()};
        }
    }
    std::size_t colon = text.find(':');
    while (colon != Text::npos && colon + 1 < text.size()) {
        // Colons inside "PATH:3:5" have no space after them and are passed over without trying the
        // markers. The leftmost match wins, so a later " error: " stays in the message.
        if (text[colon + 1] == ' ') {
            // For "Swift Compiler Error (Xcode): bad" the colon is at 28, so start = 20 leaves the
            // bare category and end = 30 begins the message.
            if (text.substr(0, colon).ends_with(xcodeMark))
                return {Marker::xcode, colon - xcodeMark.size(), colon + 2};
            const Text after = text.substr(colon + 1);
            for (const auto& [word, marker] : markers) {
                if (after.starts_with(word))
                    return {marker, colon, colon + 1 + word.size()};
            }
        }
        colon = text.find(':', colon + 1);
    }
    return {};
}

// A line under a diagnostic that points at its column: "    ^~~~".
bool isCaretLine(Text text)
{
    // At least one '^' is asked for, so a rule made of dashes alone is not taken for a caret line.
    return !text.empty() && text.find('^') != Text::npos &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return isBlank(c) || c == '^' || c == '~' || c == '-'; });
}

// The framed source of a newer Swift diagnostic: "12 |     foo()", "   | `- error: ...".
bool isFramedSourceLine(Text text)
{
    // The digits may be missing: addLine has cut the indent, so a frame line without a number
    // arrives starting with '|'.
    std::size_t at = 0;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    while (at < text.size() && text[at] == ' ')
        ++at;
    return at < text.size() && text[at] == '|';
}

// "(3 failures)", "(1 failure)".
bool isFailureCount(Text text)
{
    if (!text.starts_with('(') || !text.ends_with(')'))
        return false;
    std::size_t at = 1;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at > 1 && (text.substr(at) == " failures)" || text.substr(at) == " failure)");
}

bool isLinkerTrailer(Text text)
{
    // These lines close a list of symbols and say nothing new. An "ld: warning:" is left out so
    // that it becomes a failure of its own.
    return (text.starts_with("ld: ") && !text.starts_with("ld: warning:")) ||
           (text.starts_with("clang") && contains(text, "linker command failed"));
}

QString messageOf(Text text)
{
    // The limit counts bytes here, before the conversion, and UTF-16 units in appendToMessage. The
    // ellipsis comes on top of it.
    const Text cut = text.substr(0, std::size_t(BuildFailureScanner::maxMessageLength));
    QString message = QString::fromUtf8(cut.data(), qsizetype(cut.size()));
    if (cut.size() < text.size())
        message.append(u'…');
    return message;
}

BuildFailure failureOf(Severity severity, Kind kind, Text message, qsizetype lineIndex,
                       bool consequence = false)
{
    BuildFailure failure;
    failure.severity = severity;
    failure.kind = kind;
    failure.consequence = consequence;
    failure.message = messageOf(message);
    failure.logLine = lineIndex;
    return failure;
}

void setLocation(BuildFailure& failure, const Location& location)
{
    // The path is copied, because the view points into the current line or into plain_, and the
    // failure outlives both.
    failure.path = QString::fromUtf8(location.path.data(), qsizetype(location.path.size()));
    failure.line = location.line;
    failure.column = location.column;
}

// What identifies a failure printed twice: xcodebuild adds the target to its
// messages and Flutter's summary starts them with a capital; neither counts.
size_t identityOf(const BuildFailure& failure)
{
    QStringView message = failure.message;
    if (message.endsWith(u')')) {
        // "cannot find 'a' in scope (in target 'Runner' from project 'Runner')" and "Cannot find
        // 'a' in scope" become equal: the tail is cut here and the first letter lowered below. A
        // message that is nothing but the tail stays whole.
        const qsizetype target = message.lastIndexOf(u" (in target '");
        if (target > 0)
            message = message.first(target);
    }
    size_t seed = qHash(int(failure.severity));
    if (!message.isEmpty()) {
        seed = qHashMulti(seed, message.front().toLower(), message.sliced(1));
    }
    // Kind and column are left out, so the same message at the same path and line is one failure,
    // even if two tools reported it.
    return qHashMulti(seed, failure.path, failure.line);
}

} // namespace

void BuildFailureScanner::addLine(QByteArrayView line, qsizetype lineIndex)
{
    Text text(line.data(), std::size_t(line.size()));
    // Whatever lies beyond examinedBytes is ignored, which bounds the work for a very long line.
    text = trimmedRight(text.substr(0, std::size_t(examinedBytes)));
    if (text.find('\x1b') != Text::npos)
        text = trimmedRight(withoutEscapes(text, plain_));
    // Trimmed a second time, a line such as "error \x1b[0m" also loses the blank that the escape
    // hid. The indent is measured after this, one per blank, a tab included.
    std::size_t indent = 0;
    while (indent < text.size() && isBlank(text[indent]))
        ++indent;
    text.remove_prefix(indent);

    // The open block has the first say, as its lines could pass for new failures. A line it
    // refuses goes on to recognise, so the line that ends one failure can start the next.
    if (pending_ && continueBlock(text, qsizetype(indent), lineIndex))
        return;
    close();
    if (auto start = recognise(text, lineIndex))
        open(std::move(*start), qsizetype(indent));
}

// Whether the line belongs to the open block; the block is closed by the
// caller otherwise.
bool BuildFailureScanner::continueBlock(std::string_view text, qsizetype indent,
                                        qsizetype lineIndex)
{
    BuildFailure& failure = *pending_;
    const auto take = [&] {
        failure.lineCount = lineIndex - failure.logLine + 1;
        return true;
    };
    switch (block_) {
    case Block::diagnostic: {
        if (isCaretLine(text) || isFramedSourceLine(text) || text.starts_with("`-")) {
            maybeSource_ = false;
            return take();
        }
        const MarkerAt marker = findMarker(text);
        // A note belongs to the diagnostic above it; recognise does not make a failure of it.
        if (marker.marker == Marker::note)
            return take();
        if (maybeSource_ || failure.lineCount > 1 || text.empty() || recognise(text, lineIndex))
            return false;
        // Kept in the span only when its caret line follows.
        maybeSource_ = true;
        return true;
    }
    case Block::location: {
        // A single line after the summary is tried as its place. If it is refused, addLine closes
        // the failure without one.
        block_ = Block::none;
        // A ": " marks prose or another diagnostic. A relative path without a leading dot needs a
        // line number to be believed.
        if (text.empty() || contains(text, ": ") ||
            !(text.front() == '/' || text.front() == '.' || locationOf(text).line > 0))
            return false;
        setLocation(failure, locationOf(text));
        // The summary's vague kind gives way to what the path tells; a signing or compiler kind is
        // kept.
        if (failure.kind == Kind::flutter) {
            const Kind ofPath = kindOfPath(locationOf(text).path, failure.line > 0);
            if (ofPath != Kind::other)
                failure.kind = ofPath;
        }
        // The span is set before close(), which empties pending_ and leaves `failure` referring to
        // nothing.
        take();
        close();
        return true;
    }
    case Block::symbols:
    case Block::duplicates: {
        // Tested before the indent, because these lines stand at the margin and would otherwise
        // end the block and count as a second error. The block stays open, so both ld's line and
        // clang's can be taken.
        if (isLinkerTrailer(text))
            return take();
        if (indent <= blockIndent_ || text.empty())
            return false;
        if (block_ == Block::symbols) {
            // "\"_SYMBOL\", referenced from:" (or, from newer linkers, without the quotes)
            const std::size_t referenced = text.find(", referenced from:");
            // Other indented lines name the places of use; they lengthen the span but not the
            // message.
            if (referenced != Text::npos) {
                Text symbol = text.substr(0, referenced);
                // The size test matters for a lone quote, which is both front and back and would
                // make size() - 2 wrap round.
                if (symbol.size() >= 2 && symbol.front() == '"' && symbol.back() == '"')
                    symbol = symbol.substr(1, symbol.size() - 2);
                // The heading ends with a colon, so the first symbol follows a space and the later
                // ones a comma: "...arm64: _a, _b".
                appendToMessage(symbol, symbols_++ == 0 ? " " : ", ");
            }
        } else {
            appendToMessage(text, symbols_++ == 0 ? " " : ", ");
        }
        return take();
    }
    case Block::commands:
        // "(2 failures)" ends the list. Left to recognise, it would become a trailer of its own.
        if (isFailureCount(text)) {
            take();
            close();
            return true;
        }
        if (indent <= blockIndent_ || text.empty())
            return false;
        appendToMessage(text, symbols_++ == 0 ? " " : "; ");
        return take();
    case Block::pods:
    case Block::podOutput: {
        if (text.empty()) {
            paragraph_ = false;
            // One blank line is let through and a second in a row ends the block. The span grows
            // only if a later line is taken.
            return ++blankLines_ < 2;
        }
        // The arrow stands alone between parts of the output, so it is spanned but kept out of the
        // message.
        if (text == "↳")
            return take();
        if (lineIndex - failure.logLine >= maxBlockLines || recognise(text, lineIndex))
            return false;
        // Lines indented under the "[!]" line explain it; so does, for an
        // error, the one paragraph after a blank line.
        bool explains = indent > blockIndent_;
        if (!explains && block_ == Block::pods && failure.severity == Severity::error &&
            indent == blockIndent_) {
            // The first line after the blank opens the paragraph, and its next lines go on by
            // paragraph_ until another blank clears it. paragraphTaken_ then keeps a second
            // paragraph at this indent from being taken.
            if (blankLines_ == 1 && !paragraphTaken_)
                paragraph_ = paragraphTaken_ = true;
            explains = paragraph_;
        }
        if (!explains)
            return false;
        // Blank lines count only in a row, so single ones between indented lines do not add up.
        blankLines_ = 0;
        appendToMessage(text);
        return take();
    }
    case Block::none:
        break;
    }
    return false;
}

std::optional<BuildFailureScanner::Start> BuildFailureScanner::recognise(std::string_view text,
                                                                         qsizetype lineIndex)
{
    // front() below needs at least one character.
    if (text.empty())
        return {};
    // Fixed phrases are sorted by first letter, so a line is compared with few of them. A case
    // that finds none breaks out to findMarker: "Sources/a.swift:3:1: error: bad" passes through
    // 'S' first.
    switch (text.front()) {
    case '*':
        if (text.starts_with("** ") && text.ends_with(" FAILED **"))
            return Start{failureOf(Severity::error, Kind::xcodebuild, text, lineIndex, true)};
        break;
    case '(':
        if (isFailureCount(text))
            return Start{failureOf(Severity::error, Kind::xcodebuild, text, lineIndex, true)};
        break;
    case '[':
        if (text.starts_with("[!] ")) {
            const Text message = text.substr(4);
            return Start{failureOf(isPodError(message) ? Severity::error : Severity::warning,
                                   Kind::cocoapods, message, lineIndex),
                         Block::pods};
        }
        break;
    case '"':
        if (contains(text, "\" requires a provisioning profile"))
            return Start{failureOf(Severity::error, Kind::signing, text, lineIndex)};
        break;
    case 'C':
        // Both texts follow a cause printed earlier, hence the consequence flag; the first word
        // tells Flutter's from Xcode's.
        if (isFailedCommand(text) ||
            text.starts_with("Could not build the precompiled application"))
            return Start{failureOf(Severity::error,
                                   text.starts_with("Could") ? Kind::flutter : Kind::xcodebuild,
                                   text, lineIndex, true)};
        if (text.starts_with("Code Signing Error: "))
            return Start{failureOf(Severity::error, Kind::signing, text.substr(20), lineIndex)};
        break;
    case 'E':
        if (text.starts_with("Encountered error while ") ||
            text.starts_with("Error launching application"))
            return Start{failureOf(Severity::error, Kind::flutter, text, lineIndex, true)};
        if (text == "Error output from CocoaPods:")
            return Start{failureOf(Severity::error, Kind::cocoapods, text, lineIndex, true),
                         Block::podOutput};
        if (text.starts_with("Error running pod install"))
            return Start{failureOf(Severity::error, Kind::cocoapods, text, lineIndex, true)};
        // Handled before findMarker, which would read "Error: " as Dart's marker with an empty
        // prefix, and recogniseDiagnostic refuses that.
        if (text.starts_with("Error: ")) {
            const Text message = text.substr(7);
            return Start{failureOf(Severity::error,
                                   containsAny(message, {"CocoaPods", "pod "}) ? Kind::cocoapods
                                                                               : Kind::flutter,
                                   message, lineIndex)};
        }
        break;
    case 'F':
        if (text.starts_with("Failed to build iOS app"))
            return Start{failureOf(Severity::error, Kind::flutter, text, lineIndex, true)};
        break;
    case 'N':
        if (startsWithAny(text, {"No profile", "No certificate", "No signing certificate"}))
            return Start{failureOf(Severity::error, Kind::signing, text, lineIndex)};
        break;
    case 'S':
        if (text.starts_with("Signing for \"") && contains(text, " requires a "))
            return Start{failureOf(Severity::error, Kind::signing, text, lineIndex)};
        break;
    case 'T':
        if (text == "The following build commands failed:")
            return Start{failureOf(Severity::error, Kind::xcodebuild, text, lineIndex, true),
                         Block::commands};
        break;
    case 'U':
        if (text.starts_with("Undefined symbols for architecture "))
            return Start{failureOf(Severity::error, Kind::linker, text, lineIndex), Block::symbols};
        break;
    case 'd':
        if (text.starts_with("duplicate symbol "))
            return Start{failureOf(Severity::error, Kind::linker, text, lineIndex),
                         Block::duplicates};
        break;
    case 'l':
        // The linker often leaves out the word "error": "ld: library not found for -lz" is an
        // error with the text after "ld: ". A list of undefined symbols may follow this form too,
        // so it opens the same block.
        if (text.starts_with("ld: ")) {
            const Text message = text.substr(4);
            if (message.starts_with("warning: "))
                return Start{
                    failureOf(Severity::warning, Kind::linker, message.substr(9), lineIndex)};
            const Text said = message.starts_with("error: ") ? message.substr(7) : message;
            return Start{failureOf(Severity::error, Kind::linker, said, lineIndex),
                         said.starts_with("Undefined symbols") ? Block::symbols : Block::none};
        }
        break;
    default:
        break;
    }
    const MarkerAt marker = findMarker(text);
    switch (marker.marker) {
    case Marker::none:
    case Marker::note:
        return {};
    case Marker::xcode:
        return recogniseFlutterSummary(text.substr(0, marker.start),
                                       trimmedRight(text.substr(marker.end)), lineIndex);
    default: {
        const bool warning =
            marker.marker == Marker::warning || marker.marker == Marker::dartWarning;
        const bool dart =
            marker.marker == Marker::dartError || marker.marker == Marker::dartWarning;
        return recogniseDiagnostic(text.substr(0, marker.start),
                                   trimmedRight(text.substr(marker.end)),
                                   warning ? Severity::warning : Severity::error, dart, lineIndex);
    }
    }
}

// "PATH:LINE:COL: error: MESSAGE", "PATH: error: MESSAGE", "TOOL: error: MESSAGE"
// and "error: MESSAGE"; Dart's capital markers come with a line always, and
// any other text before them is prose.
std::optional<BuildFailureScanner::Start>
BuildFailureScanner::recogniseDiagnostic(std::string_view prefix, std::string_view message,
                                         BuildFailure::Severity severity, bool dartMarker,
                                         qsizetype lineIndex)
{
    const bool consequence = isFailedCommand(message);
    // Xcode is assumed until the prefix says otherwise; a bare "error: MESSAGE" keeps that kind.
    BuildFailure failure = failureOf(severity, Kind::xcodebuild, message, lineIndex, consequence);
    Block block = Block::none;
    if (!prefix.empty()) {
        const Location location = locationOf(prefix);
        // Only a place with a line opens a block, as source and caret lines can follow it.
        if (location.line > 0) {
            setLocation(failure, location);
            failure.kind = kindOfPath(location.path, true);
            block = Block::diagnostic;
        } else if (dartMarker) {
            return {};
        } else if (isToolName(prefix)) {
            // The tool test comes before the path test; a name such as "ld" has no dot or slash
            // and would be refused as a path.
            failure.kind = kindOfTool(prefix, message);
        } else if (looksLikePath(location.path)) {
            setLocation(failure, location);
            failure.kind = kindOfPath(location.path, false);
        } else {
            return {};
        }
    } else if (dartMarker) {
        return {};
    }
    // "/w/Runner.xcodeproj: error: No profiles for 'x'" is Xcode's by its path and becomes signing
    // here. Errors in source files keep their kind whatever their words.
    if (!consequence && severity == Severity::error && failure.kind != Kind::compiler &&
        failure.kind != Kind::dart && isSigning(message))
        failure.kind = Kind::signing;
    return Start{std::move(failure), block};
}

// Flutter's summary of an issue Xcode reported: "Swift Compiler Error (Xcode): MESSAGE".
std::optional<BuildFailureScanner::Start>
BuildFailureScanner::recogniseFlutterSummary(std::string_view category, std::string_view message,
                                             qsizetype lineIndex)
{
    if (category.empty() || category.size() > 48)
        return {};
    // Short categories of letters and spaces alone are accepted, so that a sentence that happens
    // to hold "(Xcode): " is not taken for a summary.
    const bool words = std::all_of(category.begin(), category.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
    });
    if (!words)
        return {};
    const bool consequence = isFailedCommand(message);
    // The message outweighs the category: a failed command, then a signing text, and only then
    // words such as "Compiler".
    const Kind kind = consequence          ? Kind::xcodebuild
                      : isSigning(message) ? Kind::signing
                      : containsAny(category, {"Compiler", "Semantic", "Preprocessor", "Parse"})
                          ? Kind::compiler
                          : Kind::flutter;
    const Severity severity = contains(category, "Warning") ? Severity::warning : Severity::error;
    return Start{failureOf(severity, kind, message, lineIndex, consequence), Block::location};
}

void BuildFailureScanner::open(Start start, qsizetype indent)
{
    // addLine has closed the previous failure by now; one still pending would be overwritten and
    // lost.
    pending_ = std::move(start.failure);
    block_ = start.block;
    blockIndent_ = indent;
    // Counters and flags start afresh, or a paragraph taken in the last pod error would bar this
    // one's.
    blankLines_ = 0;
    symbols_ = 0;
    maybeSource_ = false;
    paragraph_ = false;
    paragraphTaken_ = false;
    // A failure of one line has nothing to wait for and goes to keep at once.
    if (block_ == Block::none)
        close();
}

void BuildFailureScanner::appendToMessage(std::string_view text, std::string_view separator)
{
    QString& message = pending_->message;
    // A cut message is one longer than the limit because of its ellipsis, so later calls return
    // here and no second one is added.
    if (message.size() >= maxMessageLength)
        return;
    message.append(QLatin1StringView(separator.data(), qsizetype(separator.size())));
    message.append(QString::fromUtf8(text.data(), qsizetype(text.size())));
    if (message.size() > maxMessageLength) {
        message.truncate(maxMessageLength);
        message.append(u'…');
    }
}

void BuildFailureScanner::close()
{
    // addLine calls this for ordinary lines too, mostly with nothing pending.
    if (!pending_)
        return;
    // Moved out before the reset, so the scanner is idle again when keep runs.
    BuildFailure failure = std::move(*pending_);
    pending_.reset();
    block_ = Block::none;
    maybeSource_ = false;
    keep(std::move(failure));
}

void BuildFailureScanner::finish()
{
    // Nothing is pending afterwards, so a second call adds nothing.
    close();
}

void BuildFailureScanner::keep(BuildFailure failure)
{
    const size_t identity = identityOf(failure);
    // A repeat is neither counted nor stored.
    if (seen_.contains(identity))
        return;
    // The limit bounds the memory used. A failure beyond it is still counted, but its repeats are
    // no longer recognised.
    if (seen_.size() < maxRemembered)
        seen_.insert(identity);

    const bool warning = failure.severity == Severity::warning;
    // Counting comes before the limit on the list, so the totals go on when the list is full.
    if (warning)
        ++warnings_;
    else if (failure.consequence)
        ++consequences_;
    else
        ++causes_;
    // The copy is taken before the limit as well: a first cause that comes after the list has
    // filled with trailers is still available.
    if (!warning && !failure.consequence && !firstCause_)
        firstCause_ = failure;
    if (!warning && failure.consequence && !firstConsequence_)
        firstConsequence_ = failure;

    // Warnings and errors have separate limits, so a flood of warnings cannot crowd out the
    // errors.
    qsizetype& kept = warning ? keptWarnings_ : keptErrors_;
    if (kept >= maxKept)
        return;
    ++kept;
    if (!failure.path.isEmpty()) {
        // Failures in one file share a single string, since QString copies share their data; a log
        // may name the same long path many times.
        const auto known = paths_.constFind(failure.path);
        if (known != paths_.cend())
            failure.path = *known;
        else
            paths_.insert(failure.path);
    }
    failures_.append(std::move(failure));
}

std::optional<BuildFailure> BuildFailureScanner::firstCause() const
{
    // With no cause found, a trailer is the best answer; with neither, the result is none.
    return firstCause_ ? firstCause_ : firstConsequence_;
}

// Assigning a new scanner resets the remembered identities and paths too, and drops a pending
// failure without keeping it.
void BuildFailureScanner::clear()
{
    *this = BuildFailureScanner();
}
