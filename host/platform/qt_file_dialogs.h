/*
 * Offers three awaitable choosers, each giving the chosen path, or nullopt when the dialog is
 * dismissed or goes away.
 */
#pragma once

#include "platform/file_dialogs.h"

class QWidget;

// Native file and folder choosers, opened over the main window.
class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* window);

    QCoro::Task<std::optional<QString>> pickFile(QString title, QStringList nameFilters,
                                                 QString startFolder) override;
    QCoro::Task<std::optional<QString>> pickFolder(QString title) override;
    QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QString suggestedName) override;

private:
    // Parent of each dialog; not owned, and not cleared when the window is destroyed.
    QWidget* window_;
};
