// An answer of the service as the request layer reads it: the first line of the
// input is the content type, the rest is the body. The decoded value is then
// flattened as an error body.

#include "commons/http/response_decoder.h"
#include "fuzz_check.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    const qsizetype lineEnd = input.indexOf('\n');
    HttpResponse response;
    response.statusCode = 400;
    response.contentType = lineEnd < 0 ? QByteArray() : input.left(lineEnd);
    response.body = lineEnd < 0 ? input : input.mid(lineEnd + 1);

    const auto decoded = ResponseDecoder::decodeData(response);
    const auto* value = std::get_if<QJsonValue>(&decoded);
    if (!value)
        return 0;
    fuzzCheck(!response.body.isEmpty() || *value == QJsonObject(),
              "an empty body is an empty object");

    const auto errors = ResponseDecoder::getErrorsDict(*value);
    if (const auto* flattened = std::get_if<QMap<QString, QString>>(&errors))
        fuzzCheck(flattened->size() == value->toObject().size(), "one message per member");
    return 0;
}
