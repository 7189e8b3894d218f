#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <functional>
#include <memory>
#include <optional>

// Decodes a body sent in a content encoding (gzip, deflate with or without its
// zlib wrapper, brotli), fed in pieces as they arrive. Decoded bytes are handed
// out in pieces of at most outputPieceBytes, each in a buffer of its own (no
// copy is made); a call hands out about `maxBytes` at most and keeps the rest
// of the input for the next call, so a small input that inflates enormously is
// never decoded whole. Not thread-safe: one thread at a time.
class ContentDecoder {
public:
    enum class Encoding { gzip, deflate, brotli };
    enum class Result {
        needsInput,  // every byte fed is decoded; the encoded body goes on
        outputLimit, // stopped after `maxBytes`: call again
        complete,    // the encoded body ended
        corrupt,     // not in the encoding it announced, or damaged
    };
    using Output = std::function<void(QByteArray decoded)>;

    static constexpr qsizetype outputPieceBytes = 256 * 1024;

    // The encoding a Content-Encoding header names (letter case aside); none
    // for identity, an empty header or an encoding this decoder cannot read.
    static std::optional<Encoding> encodingNamed(QByteArrayView name);

    explicit ContentDecoder(Encoding encoding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // Takes the next piece of the encoded body.
    void feed(QByteArray encoded);
    // Decodes what was fed until it has handed out `maxBytes` (or up to a
    // piece more) or has decoded every byte fed. Bytes after the end of the
    // encoded body are corrupt, but for another gzip member.
    Result decode(qsizetype maxBytes, const Output& output);
    // Whether the encoded body has ended.
    bool complete() const;

private:
    struct Stream;
    Result decodePiece(QByteArrayView& input, qsizetype& budget, const Output& output);

    std::unique_ptr<Stream> stream_;
    QByteArrayList input_;
    qsizetype inputOffset_ = 0; // into input_.first()
};
