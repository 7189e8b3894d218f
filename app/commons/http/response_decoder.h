#pragma once

#include "commons/http/api_errors.h"
#include "commons/http/http_response.h"

#include <QJsonValue>
#include <QMap>
#include <variant>

// Turns the body of an answer into JSON, and an error body into field messages.
namespace ResponseDecoder {

struct Failure {
    APIErrors kind;
    QString reason;
    // The connection closed after the request was sent and before any answer
    // (a kept-alive connection the other side was closing).
    bool unanswered = false;
};

// The body decoded strictly as UTF-8 and parsed as JSON; an empty body is an
// empty object. The content type's charset is honoured (ASCII strictly).
std::variant<QJsonValue, Failure> decodeData(const HttpResponse& response);

// One message per member of an error object: the first element of an array, or
// the value itself, in its text form.
std::variant<QMap<QString, QString>, Failure> getErrorsDict(const QJsonValue& body);

// A value's text form: a string as it is, numbers in decimal, true/false, null
// as "null", objects and arrays as compact JSON.
QString textForm(const QJsonValue& value);

} // namespace ResponseDecoder
