/*
 * Decompresses an encoded body piece by piece. feed only queues bytes; decode sets up the zlib or
 * brotli decoder when first needed, then runs the queued pieces in order through decodePiece,
 * which fills the buffer held in Stream and passes it to the caller's Output when full.
 * inputOffset_ marks how far the front piece is consumed, so a call stopped by its budget resumes
 * there. After the last feed, decode has to be repeated while it returns outputLimit; complete
 * then tells whether the body really ended.
 */
#include "commons/http/content_decoder.h"

#include <brotli/decode.h>
#include <zlib.h>

namespace {

// Whether two bytes open a zlib stream: deflate with a window of at most 32 KiB
// and a header check that holds. A raw deflate stream does not, but for one
// chance in a few hundred.
bool opensZlibStream(unsigned char first, unsigned char second)
{
    // For example 0x78 0x9c passes: the low four bits are 8 (deflate), the high four are 7 (a 32
    // KiB window), and 0x789c = 30876 = 31 * 996.
    return (first & 0x0f) == Z_DEFLATED && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}

} // namespace

// One encoded body's decoding state, and the buffer its output goes into.
struct ContentDecoder::Stream {
    explicit Stream(Encoding encoding)
        : encoding(encoding)
    {
    }
    ~Stream()
    {
        if (zlibStarted)
            inflateEnd(&zlib);
        if (brotli)
            BrotliDecoderDestroyInstance(brotli);
    }

    // Starts the decoder once the encoding is known: deflate tells a zlib
    // stream from a raw one by its first two bytes.
    bool start(const QByteArrayList& input)
    {
        // decode calls this every time; an existing decoder is kept, as it holds the state between
        // pieces.
        if (zlibStarted || brotli)
            return true;
        if (encoding == Encoding::brotli) {
            brotli = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
            return brotli != nullptr;
        }
        // zlib takes the wrapper from this number: 16 added means gzip, a plain value a zlib
        // header, a negative one raw deflate.
        int windowBits = 16 + MAX_WBITS;
        if (encoding == Encoding::deflate) {
            QByteArray head;
            for (const QByteArray& piece : input) {
                // A piece may be a single byte, so the head can span two. The bytes are copied,
                // not consumed: inflate still has to read them from the queue.
                head += piece.first(std::min<qsizetype>(piece.size(), 2 - head.size()));
                if (head.size() == 2)
                    break;
            }
            if (head.size() < 2)
                return false;
            windowBits = opensZlibStream(head[0], head[1]) ? MAX_WBITS : -MAX_WBITS;
        }
        zlibStarted = inflateInit2(&zlib, windowBits) == Z_OK;
        return zlibStarted;
    }

    // Room for output: the rest of the current buffer.
    char* room() { return out.data() + used; }
    qsizetype roomSize() const { return outputPieceBytes - used; }

    // Hands out the buffer's content: a full buffer as it is, a nearly empty
    // one as a copy, so that no piece holds much more memory than it fills.
    void handOut(const Output& output, qsizetype& budget)
    {
        if (used == 0)
            return;
        budget -= used;
        // The switch is at 128 KiB: a 200 KiB fill gives the buffer away and allocates a new one,
        // a 10 KiB fill is copied and the buffer reused.
        if (used * 2 >= outputPieceBytes) {
            out.truncate(used);
            output(std::exchange(out, QByteArray(outputPieceBytes, Qt::Uninitialized)));
        } else {
            output(QByteArray(out.constData(), used));
        }
        used = 0;
    }

    Encoding encoding;
    z_stream zlib{};
    bool zlibStarted = false;
    BrotliDecoderState* brotli = nullptr;
    bool ended = false;
    bool corrupt = false;
    QByteArray out = QByteArray(outputPieceBytes, Qt::Uninitialized);
    qsizetype used = 0;
};

std::optional<ContentDecoder::Encoding> ContentDecoder::encodingNamed(QByteArrayView name)
{
    const QByteArray normalised = name.trimmed().toByteArray().toLower();
    if (normalised == "gzip" || normalised == "x-gzip")
        return Encoding::gzip;
    if (normalised == "deflate")
        return Encoding::deflate;
    if (normalised == "br")
        return Encoding::brotli;
    return std::nullopt;
}

ContentDecoder::ContentDecoder(Encoding encoding)
    : stream_(std::make_unique<Stream>(encoding))
{
}

ContentDecoder::~ContentDecoder() = default;

void ContentDecoder::feed(QByteArray encoded)
{
    // An empty piece must stay out of the queue: once the body has ended, a non-empty input_
    // counts as further data.
    if (!encoded.isEmpty())
        input_.append(std::move(encoded));
}

bool ContentDecoder::complete() const
{
    return stream_->ended && !stream_->corrupt && input_.isEmpty();
}

ContentDecoder::Result ContentDecoder::decode(qsizetype maxBytes, const Output& output)
{
    Stream& stream = *stream_;
    if (stream.corrupt)
        return Result::corrupt;
    // Deflate waits for its first two bytes.
    if (!stream.start(input_))
        return stream.encoding == Encoding::deflate ? Result::needsInput : Result::corrupt;
    qsizetype budget = maxBytes;
    Result result = Result::needsInput;
    do {
        // inflateReset readies the same zlib state for a new gzip header, so trailing bytes that
        // are no gzip member fail in the next inflate.
        if (stream.ended && !input_.isEmpty()) {
            // Another gzip member may follow; anything else after the end is not the body.
            if (stream.encoding != Encoding::gzip || inflateReset(&stream.zlib) != Z_OK) {
                result = Result::corrupt;
                break;
            }
            stream.ended = false;
        }
        QByteArrayView piece = input_.isEmpty()
                                   ? QByteArrayView()
                                   : QByteArrayView(input_.first()).sliced(inputOffset_);
        const qsizetype before = piece.size();
        result = decodePiece(piece, budget, output);
        inputOffset_ += before - piece.size();
        if (!input_.isEmpty() && piece.isEmpty()) {
            input_.removeFirst();
            inputOffset_ = 0;
        }
    } while (result == Result::needsInput ? !input_.isEmpty()
                                          : result == Result::complete && !input_.isEmpty());
    if (result == Result::corrupt) {
        // Corruption is final: later calls return at once. Full buffers handed out earlier stay
        // with the caller, but what the current one holds is dropped.
        stream.corrupt = true;
        input_.clear();
        return result;
    }
    stream.handOut(output, budget);
    return result;
}

ContentDecoder::Result ContentDecoder::decodePiece(QByteArrayView& input, qsizetype& budget,
                                                   const Output& output)
{
    Stream& stream = *stream_;
    for (;;) {
        // The budget is checked only when the buffer is full. With maxBytes at 300 KiB, the first
        // 256 KiB leave 44 KiB, so a second buffer is filled before outputLimit is returned.
        if (stream.roomSize() == 0) {
            stream.handOut(output, budget);
            if (budget <= 0)
                return Result::outputLimit;
        }
        const qsizetype room = stream.roomSize();
        qsizetype left = room;
        if (stream.brotli) {
            std::size_t availableIn = std::size_t(input.size());
            const auto* nextIn = reinterpret_cast<const std::uint8_t*>(input.data());
            std::size_t availableOut = std::size_t(room);
            auto* nextOut = reinterpret_cast<std::uint8_t*>(stream.room());
            const BrotliDecoderResult decoded = BrotliDecoderDecompressStream(
                stream.brotli, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
            input = input.sliced(input.size() - qsizetype(availableIn));
            left = qsizetype(availableOut);
            stream.used += room - left;
            if (decoded == BROTLI_DECODER_RESULT_ERROR)
                return Result::corrupt;
            if (decoded == BROTLI_DECODER_RESULT_SUCCESS) {
                stream.ended = true;
                return Result::complete;
            }
            if (decoded == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT)
                return Result::needsInput;
            // What remains is a request for more output room: the next turn hands out the full
            // buffer, even if the input is used up.
            continue;
        }
        stream.zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream.zlib.avail_in = uInt(input.size());
        stream.zlib.next_out = reinterpret_cast<Bytef*>(stream.room());
        stream.zlib.avail_out = uInt(room);
        const int inflated = inflate(&stream.zlib, Z_NO_FLUSH);
        input = input.sliced(input.size() - qsizetype(stream.zlib.avail_in));
        left = qsizetype(stream.zlib.avail_out);
        stream.used += room - left;
        if (inflated == Z_STREAM_END) {
            stream.ended = true;
            return Result::complete;
        }
        // Not fatal in zlib: no progress was possible, here for want of input, and inflate can
        // continue later.
        if (inflated == Z_BUF_ERROR)
            return Result::needsInput;
        if (inflated != Z_OK)
            return Result::corrupt;
        // Empty input alone is not enough to stop: when the buffer is full too, inflate may still
        // hold decoded bytes, so another turn fetches them.
        if (left > 0 && input.isEmpty())
            return Result::needsInput;
    }
}
