// A compressed answer body as the request layer decodes it: the first byte of
// the input picks the encoding (gzip, deflate, brotli), the second where the
// body is cut in two pieces, the rest is the body as sent. However it is cut,
// the decoding ends the same way with the same bytes; a body that inflates
// beyond 16 MiB is left at that.

#include "commons/http/content_decoder.h"
#include "fuzz_check.h"

namespace {

using Result = ContentDecoder::Result;

constexpr qsizetype maxDecodedBytes = 16 * 1024 * 1024;

struct Decoded {
    QByteArray body;
    Result result = Result::needsInput;
    bool capped = false;
};

Decoded decode(ContentDecoder::Encoding encoding, const QByteArrayList& pieces)
{
    ContentDecoder decoder(encoding);
    Decoded decoded;
    for (const QByteArray& piece : pieces) {
        decoder.feed(piece);
        do {
            decoded.result = decoder.decode(64 * 1024, [&decoded](QByteArray out) {
                fuzzCheck(out.size() <= ContentDecoder::outputPieceBytes, "pieces are bounded");
                decoded.body += out;
            });
            if (decoded.body.size() > maxDecodedBytes) {
                decoded.capped = true;
                return decoded;
            }
        } while (decoded.result == Result::outputLimit);
        if (decoded.result == Result::corrupt)
            break;
    }
    fuzzCheck((decoded.result == Result::complete) == decoder.complete(),
              "complete when the body ended");
    return decoded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto encoding = static_cast<ContentDecoder::Encoding>(data[0] % 3);
    const QByteArray body = fuzzInput(data + 2, size - 2);
    const qsizetype cut = body.size() * data[1] / 255;
    const Decoded whole = decode(encoding, {body});
    const Decoded split = decode(encoding, {body.left(cut), body.mid(cut)});
    if (whole.capped || split.capped)
        return 0;
    fuzzCheck(whole.result == split.result, "the same end whatever the cut");
    fuzzCheck(whole.result == Result::corrupt || whole.body == split.body,
              "the same bytes whatever the cut");
    return 0;
}
