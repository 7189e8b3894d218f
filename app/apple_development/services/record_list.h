#pragma once

#include "apple_development/services/apple_logging.h"
#include "commons/http/api_response.h"

#include <QJsonArray>
#include <QJsonValue>

// A list answer read record by record. One malformed record fails the whole
// list, so a screen shows either every record or its error state.
template <class Record>
APIResponse<QList<Record>> readRecordList(const APIResponse<QJsonValue>& response, const char* what)
{
    if (response.hasError)
        return APIResponse<QList<Record>>::from(response);
    if (!response.data->isArray()) {
        qCWarning(lcApple) << "the" << what << "answer is not a list";
        return APIResponse<QList<Record>>::failure(APIErrors::formatError);
    }
    QList<Record> records;
    const QJsonArray array = response.data->toArray();
    for (qsizetype index = 0; index < array.size(); ++index) {
        std::optional<Record> record = Record::fromJson(array.at(index));
        if (!record) {
            qCWarning(lcApple) << "the" << what << "answer has a malformed record at index" << index;
            return APIResponse<QList<Record>>::failure(APIErrors::formatError);
        }
        records.append(std::move(*record));
    }
    return APIResponse<QList<Record>>::success(std::move(records));
}
