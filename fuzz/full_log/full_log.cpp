// The full log answer of a build as the service sends it: one JSON string whose
// line ends are written as backslash and "n", decoded piece by piece as it
// arrives. The result does not depend on where the network cut the bytes,
// never exceeds the room the decoder promises, and agrees with a standard JSON
// reader wherever both read the answer as one string of valid text.

#include "builds/models/full_log_decoder.h"
#include "fuzz_check.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QString>

namespace {

struct Decoded {
    QByteArray text;
    JsonStringDecoder::State state;
};

Decoded decodeInPieces(const QByteArray& input, QList<qsizetype> cuts)
{
    cuts.append(input.size());
    FullLogDecoder decoder;
    QByteArray text;
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        const QByteArrayView piece = QByteArrayView(input).sliced(from, cut - from);
        // A guard byte after the promised room tells an overrun.
        QByteArray out(piece.size() + FullLogDecoder::extraOutputBytes + 1, '\x7F');
        const qsizetype written = decoder.decode(piece, out.data());
        fuzzCheck(written >= 0 && written <= piece.size() + FullLogDecoder::extraOutputBytes,
                  "a piece decodes within the promised room");
        fuzzCheck(out.back() == '\x7F', "nothing is written beyond the promised room");
        text += out.first(written);
        from = cut;
    }
    char last = 0;
    text += QByteArray(&last, decoder.finish(&last));
    return {text, decoder.state()};
}

bool isValidUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    const Decoded whole = decodeInPieces(input, {});
    const Decoded halves = decodeInPieces(input, {input.size() / 2});
    fuzzCheck(halves.text == whole.text && halves.state == whole.state,
              "a cut between reads changes nothing");
    const Decoded thirds = decodeInPieces(input, {input.size() / 3, 2 * input.size() / 3});
    fuzzCheck(thirds.text == whole.text && thirds.state == whole.state,
              "cuts between reads change nothing");

    if (whole.state != JsonStringDecoder::State::complete || !isValidUtf8(input) ||
        !isValidUtf8(whole.text) || whole.text.contains("\xEF\xBF\xBD"))
        return 0;
    const QJsonDocument document = QJsonDocument::fromJson('[' + input + ']');
    if (!document.isArray() || document.array().size() != 1 || !document.array().first().isString())
        return 0;
    const QString reference =
        document.array().first().toString().replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    fuzzCheck(QString::fromUtf8(whole.text) == reference,
              "the text is the one a JSON reader reads");
    return 0;
}
