#pragma once

#include <QtGlobal>
#include <chrono>

// What the client accepts from the service, in one place. An answer beyond a
// limit is refused as a failure with a diagnostic line; nothing is buffered
// without bound. (The time limits of the calls are settings of their own.)
namespace HttpLimits {

// Largest JSON answer, counted as decoded (an answer may come compressed: a
// few hundred KB that inflate to gigabytes are refused at the cap). The largest answers the service
// sends are the list of every build of an account and a finished build with its full log: a few MB
// at most. The parse holds about four times the text, so 32 MiB bounds a call to some 160 MB while
// leaving tenfold room.
inline constexpr qint64 maxJsonAnswerBytes = 32 * 1024 * 1024;

// Longest answer decoded on the window's thread. Decoding takes a few
// milliseconds per 100 KB here, and the list of every build of an account runs
// to megabytes: a longer answer is decoded on a thread of its own, so that the
// window keeps turning. It may then complete after a short answer that
// arrived later.
inline constexpr qint64 maxInlineDecodeBytes = 256 * 1024;

// Largest file download (a patch or the code of a configuration build),
// streamed to its file as it arrives. The code archive holds what was uploaded, and
// uploads are refused above 500,000,000 bytes; twice that leaves room for what
// the session added.
inline constexpr qint64 maxDownloadBytes = 1'000'000'000;

// Most of an answer taken in per turn of the event loop, and what the
// transport is asked to hold for the reader of an answer going to a target (a
// download, the full log): a reader slower than the network then costs
// neither long pauses of the window nor memory.
inline constexpr qint64 targetReadBufferBytes = 1024 * 1024;

// Largest appcast of the update check. It lists each release of the client
// with its notes: a few hundred releases stay well under 1 MiB.
inline constexpr qint64 maxAppcastBytes = 4 * 1024 * 1024;

// Longest line of the build log event stream, counted in bytes before its line
// end, and most data one event may gather (the sum of its "data:" lines). The
// service sends each log chunk as one quoted, escaped data line: a chunk holds
// what a build printed since the last one, a few lines of compiler output,
// well under 64 KiB even for Xcode's longest command lines. 4 MiB leaves
// sixty-fold room, and a stream that never ends its line or its event ends as
// a failure instead of growing the client without bound.
inline constexpr qsizetype maxEventStreamBytes = 4 * 1024 * 1024;

// Most redirects followed in a row (see RedirectPolicy). Only GET calls follow
// redirects: a POST or DELETE is not replayed elsewhere, and an upload cannot
// be. A moved address, a trailing slash or a storage origin takes one or two
// hops, and a loop ends quickly.
inline constexpr int maxRedirects = 5;

// A busy service (429 or 503) asks the client to come back later, with a
// Retry-After in seconds or as a date. A GET waits and tries again, at most
// this many times in a row; an upload, POST or DELETE is never sent again.
inline constexpr int maxBusyRepeats = 3;
// Longest wait honoured: a service that asks for more is reported busy at once
// rather than holding the screen for minutes.
inline constexpr std::chrono::seconds maxBusyWait{60};
// Wait when a 429 names none, as long as front ends commonly ask for.
inline constexpr std::chrono::seconds defaultBusyWait{5};

} // namespace HttpLimits
