/*
 * Turns a log into a JSON string and streams it as an HTTP response. A FullLogBody holds either a
 * shared text or a byte count for a generator, and reply() picks the way of sending by whether the
 * text pointer is set, so an empty log still counts as a text. Each reply gets its own BodyWriter,
 * whose stage moves forward with the calls to next().
 */
#include "full_log_body.h"

#include "build_machine.h"
#include "json_reply.h"

namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

// A piece of the log (whole characters) as it appears inside the JSON string.
std::string encoded(const std::string& text)
{
    std::string written;
    written.reserve(text.size() + text.size() / 16);
    // The line feed becomes two characters here and dump() then doubles the backslash: "a", line
    // feed, "b" leaves as a\\nb, which a JSON parser reads back as a, backslash, n, b.
    for (char c : text) {
        if (c == '\n')
            written += "\\n";
        else
            written += c;
    }
    // With "replace", invalid UTF-8 becomes U+FFFD instead of an exception; a character cut
    // between two pieces would be damaged the same way.
    const std::string quoted = Json(written).dump(-1, ' ', true, Json::error_handler_t::replace);
    return quoted.substr(1, quoted.size() - 2);
}

// The body piece after piece: the opening quote, the encoded text, the closing quote.
class BodyWriter {
public:
    BodyWriter(std::shared_ptr<const std::string> text, std::size_t generatedBytes)
        : text_(std::move(text))
        , generated_(generatedBytes)
    {
    }

    // The next piece of the body; empty at its end.
    std::string next()
    {
        switch (stage_) {
        case Stage::opening:
            stage_ = text_ ? Stage::text : Stage::generated;
            return "\"";
        case Stage::text:
            stage_ = Stage::closing;
            return encoded(*text_) + "\"";
        case Stage::generated:
            if (std::string lines = generated_.next(kPieceBytes); !lines.empty())
                return encoded(lines);
            stage_ = Stage::ended;
            return "\"";
        case Stage::closing:
            stage_ = Stage::ended;
            return "\"";
        case Stage::ended:
            break;
        }
        return {};
    }

private:
    enum class Stage { opening, text, generated, closing, ended };

    std::shared_ptr<const std::string> text_;
    GeneratedLog generated_;
    Stage stage_ = Stage::opening;
};

} // namespace

FullLogBody FullLogBody::of(std::string text)
{
    FullLogBody body;
    // Measured on the encoded text, since escaping makes it longer, and before the next statement
    // moves the text away.
    body.length_ = encoded(text).size() + 2;
    body.text_ = std::make_shared<const std::string>(std::move(text));
    return body;
}

FullLogBody FullLogBody::generated(std::size_t bytes)
{
    FullLogBody body;
    body.generatedBytes_ = bytes;
    return body;
}

void FullLogBody::reply(httplib::Response& response) const
{
    // Shared because the provider is called after reply() has returned and must find the stage
    // where the last call left it.
    auto writer = std::make_shared<BodyWriter>(text_, generatedBytes_);
    response.status = 200;
    if (text_) {
        response.set_content_provider(length_, "application/json",
                                      [writer](std::size_t, std::size_t, httplib::DataSink& sink) {
                                          const std::string piece = writer->next();
                                          return !piece.empty() &&
                                                 sink.write(piece.data(), piece.size());
                                      });
        return;
    }
    response.set_chunked_content_provider(
        "application/json", [writer](std::size_t, httplib::DataSink& sink) {
            const std::string piece = writer->next();
            // A chunked body has no announced length, so done() is what tells the client that it
            // is complete.
            if (piece.empty())
                sink.done();
            return piece.empty() || sink.write(piece.data(), piece.size());
        });
}
