// A service answer read as the account records: the user, the token (also as
// the keychain holds it, and its expiry) and the onboarding questions. A
// record read back from its own JSON is the same record.

#include "commons/http/response_decoder.h"
#include "fuzz_check.h"
#include "user/models/question.h"
#include "user/models/token_model.h"
#include "user/models/user.h"

#include <QJsonArray>
#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    TokenModel::fromJson(QJsonDocument::fromJson(input).object());
    if (const auto expiry = TokenModel{QString::fromUtf8(input)}.expiry())
        fuzzCheck(expiry->isValid() && expiry->timeSpec() == Qt::UTC, "an expiry is a UTC time");

    const auto decoded = ResponseDecoder::decodeData({200, {}, "application/json", input});
    const auto* value = std::get_if<QJsonValue>(&decoded);
    if (!value)
        return 0;

    if (const auto user = User::fromJson(*value))
        fuzzCheck(User::fromJson(user->toJson()) == user, "a user reads back as itself");
    if (const auto token = TokenModel::fromJson(*value))
        fuzzCheck(TokenModel::fromJson(token->toJson())->token == token->token,
                  "a token reads back as itself");
    Question::fromJson(*value);
    for (const QJsonValue& element : value->toArray())
        Question::fromJson(element);
    return 0;
}
