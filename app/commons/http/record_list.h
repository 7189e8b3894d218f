#pragma once

#include "commons/http/api_response.h"
#include "commons/utils/background.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QLoggingCategory>
#include <optional>

// Reads one record of a list; none when the element has an unexpected shape.
template <class Record> using RecordReader = std::optional<Record> (*)(const QJsonValue&);

// A list answer read record by record with `read` (Record::fromJson unless
// given). A record of an unexpected shape is left out, and one diagnostic line
// names the list and how many were left out; the list fails as a formatError
// only when the answer is not a list, or when it holds records and none of
// them could be read.
template <class Record>
APIResponse<QList<Record>>
readRecordList(const APIResponse<QJsonValue>& response, const QLoggingCategory& (*category)(),
               const char* listName, RecordReader<Record> read = &Record::fromJson)
{
    if (response.hasError)
        return APIResponse<QList<Record>>::from(response);
    if (!response.data->isArray()) {
        qCWarning(category) << "the" << listName << "list is not a list";
        return APIResponse<QList<Record>>::failure(APIErrors::formatError);
    }
    const QJsonArray array = response.data->toArray();
    QList<Record> records;
    records.reserve(array.size());
    for (const QJsonValue& element : array) {
        std::optional<Record> record = read(element);
        if (record)
            records.append(std::move(*record));
    }
    if (records.size() < array.size())
        qCWarning(category).nospace()
            << "the " << listName << " list: " << array.size() - records.size() << " of "
            << array.size() << " records left out (unexpected shape)";
    if (records.isEmpty() && !array.isEmpty())
        return APIResponse<QList<Record>>::failure(APIErrors::formatError);
    return APIResponse<QList<Record>>::success(std::move(records));
}

// readRecordList on a thread of its own: the long lists (builds, teams,
// developer accounts, applications) run to thousands of records, which take
// longer to read than the window may wait. `read` must be safe to run there.
template <class Record>
QCoro::Task<APIResponse<QList<Record>>>
readRecordListInBackground(APIResponse<QJsonValue> response, const QLoggingCategory& (*category)(),
                           const char* listName, RecordReader<Record> read = &Record::fromJson)
{
    return runInBackground<APIResponse<QList<Record>>>(
        [response = std::move(response), category, listName, read] {
            return readRecordList<Record>(response, category, listName, read);
        });
}
