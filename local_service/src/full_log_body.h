#pragma once

#include <cstddef>
#include <httplib.h>
#include <memory>
#include <string>

// The full log as the service answers it: one JSON string, non-ASCII written
// as \u escapes (characters beyond the first plane as surrogate pairs), whose
// line ends are written as backslash and "n" before the string is escaped. It
// is encoded as it is sent, so a generated log of hundreds of MB is never held
// whole; a build's own log announces its length, a generated one is sent in
// chunks.
class FullLogBody {
public:
    // The log of a build.
    static FullLogBody of(std::string text);
    // A generated log of exactly `bytes` bytes of text.
    static FullLogBody generated(std::size_t bytes);

    // 200 application/json.
    void reply(httplib::Response& response) const;

private:
    FullLogBody() = default;

    std::shared_ptr<const std::string> text_; // none for a generated log
    std::size_t generatedBytes_ = 0;
    std::size_t length_ = 0; // of a build's own log
};
