#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// File and folder choosers; none when the user cancels.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Opens in `startFolder` when one is given.
    virtual QCoro::Task<std::optional<QString>> pickFile(QString title, QStringList nameFilters,
                                                         QString startFolder) = 0;
    virtual QCoro::Task<std::optional<QString>> pickFolder(QString title) = 0;
    // Where to write a new file, starting from a suggested name.
    virtual QCoro::Task<std::optional<QString>> pickSaveFile(QString title,
                                                             QString suggestedName) = 0;
};
