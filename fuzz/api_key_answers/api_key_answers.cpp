// The service's answers about API keys: the list of listed keys, and the
// answer that carries a new key.

#include "profile/models/api_key_answers.h"
#include "commons/http/response_decoder.h"
#include "fuzz_check.h"

#include <QJsonArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto decoded =
        ResponseDecoder::decodeData({200, {}, "application/json", fuzzInput(data, size), {}});
    const auto* value = std::get_if<QJsonValue>(&decoded);
    if (!value)
        return 0;
    if (const auto keys = ApiKeyAnswers::keyList(*value))
        fuzzCheck(value->isArray() && keys->size() == value->toArray().size(),
                  "one listed key per element");
    if (const auto key = ApiKeyAnswers::generatedKey(*value))
        fuzzCheck(key->size() >= ApiKeyAnswers::listedLength,
                  "a new key is long enough to be listed");
    return 0;
}
