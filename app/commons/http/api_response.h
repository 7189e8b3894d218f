#pragma once

#include "commons/http/api_errors.h"

#include <QMap>
#include <QString>
#include <optional>

// The outcome of one call to the service: a success with its payload, a refusal
// by the service (HTTP error with its "detail" and field errors), or a failure on
// the way (errorType set). Nothing is ever thrown to the caller.
template <class T> struct APIResponse {
    std::optional<T> data;
    bool hasError = false;
    std::optional<APIErrors> errorType;
    QString detail;
    QMap<QString, QString> errors;
    int statusCode = 0; // the HTTP status of the answer; 0 when none came

    // The service answered and turned the request down (an HTTP 4xx answer),
    // as opposed to a failure on the way or of the service itself.
    bool isRefusal() const { return hasError && statusCode / 100 == 4; }

    static APIResponse success(T value)
    {
        APIResponse response;
        response.data = std::move(value);
        return response;
    }

    static APIResponse failure(APIErrors kind)
    {
        APIResponse response;
        response.hasError = true;
        response.errorType = kind;
        return response;
    }

    // The same outcome under another payload type, without data.
    template <class U> static APIResponse from(const APIResponse<U>& other)
    {
        APIResponse response;
        response.hasError = other.hasError;
        response.errorType = other.errorType;
        response.detail = other.detail;
        response.errors = other.errors;
        response.statusCode = other.statusCode;
        return response;
    }
};
