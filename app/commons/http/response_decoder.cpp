/*
 * Checks the bytes of an answer before parsing them: strict UTF-8 first, then ASCII if the content
 * type names it, then JSON. What fails comes back as a Failure with a reason, not as an exception.
 * An error body already decoded can then be flattened into one text per member.
 */
#include "commons/http/response_decoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace ResponseDecoder {

namespace {

// The name comes back in lower case without quotes, so `Charset="UTF-8"` gives utf-8; empty when
// no parameter names one.
QByteArray charsetOf(const QByteArray& contentType)
{
    for (const QByteArray& parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (trimmed.toLower().startsWith("charset="))
            return trimmed.mid(8).trimmed().toLower().replace('"', "");
    }
    return {};
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the body an error; otherwise the decoder
    // would hold it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Parses any JSON value, scalars included (the document parser takes only
// objects and arrays at the top level).
std::optional<QJsonValue> parseJson(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("\n]"), &error);
    // The text was parsed inside brackets, so "1,2" gives two elements and a blank text gives
    // none; both are refused here.
    if (error.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

} // namespace

std::variant<QJsonValue, Failure> decodeData(const HttpResponse& response)
{
    const std::optional<QString> utf8 = strictUtf8(response.body);
    if (!utf8)
        return Failure{APIErrors::formatError, QStringLiteral("malformed UTF-8 in the answer")};

    const QByteArray charset = charsetOf(response.contentType);
    // ASCII is a subset of UTF-8, so the text decoded above serves here too.
    if ((charset == "us-ascii" || charset == "ascii") && !isAscii(response.body))
        return Failure{APIErrors::formatError, QStringLiteral("non-ASCII byte in an ASCII answer")};
    // Only a body of zero bytes counts as empty; one of blanks goes on to the parser and fails.
    if (response.body.isEmpty())
        return QJsonValue(QJsonObject());

    std::optional<QJsonValue> value = parseJson(*utf8);
    if (!value)
        return Failure{APIErrors::formatError, QStringLiteral("the answer is not JSON")};
    return *value;
}

std::variant<QMap<QString, QString>, Failure> getErrorsDict(const QJsonValue& body)
{
    if (!body.isObject())
        return Failure{APIErrors::defaultError, QStringLiteral("the error body is not an object")};
    QMap<QString, QString> errors;
    const QJsonObject object = body.toObject();
    for (auto member = object.begin(); member != object.end(); ++member) {
        QJsonValue message = member.value();
        if (message.isArray()) {
            const QJsonArray array = message.toArray();
            // One empty array fails the whole body, and messages gathered so far are dropped.
            if (array.isEmpty())
                return Failure{APIErrors::defaultError,
                               QStringLiteral("empty array under ") + member.key()};
            message = array.first();
        }
        errors.insert(member.key(), textForm(message));
    }
    return errors;
}

QString textForm(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    // A JSON document holds only an array or an object at the top, so the value is wrapped and the
    // brackets are cut off again: null becomes "[null]", and the 4 characters from index 1 are
    // "null".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

} // namespace ResponseDecoder
