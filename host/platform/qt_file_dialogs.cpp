#include "platform/qt_file_dialogs.h"

#include "commons/utils/signal_or_gone.h"

#include <QFileDialog>

namespace {

QCoro::Task<std::optional<QString>> choose(QFileDialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // The dialog closes before it emits `finished`, which queues its deletion: the
    // answer is read while `finished` is being emitted, since a resumption queued
    // behind that deletion would go with the dialog and leave the caller waiting.
    const bool answered = co_await SignalOrGone(dialog, &QDialog::finished);
    if (!answered || dialog->result() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().constFirst();
}

} // namespace

QtFileDialogs::QtFileDialogs(QWidget* window)
    : window_(window)
{
}

QCoro::Task<std::optional<QString>> QtFileDialogs::pickFile(QString title, QStringList nameFilters,
                                                            QString startFolder)
{
    auto* dialog = new QFileDialog(window_, title, startFolder);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    co_return co_await choose(dialog);
}

QCoro::Task<std::optional<QString>> QtFileDialogs::pickFolder(QString title)
{
    auto* dialog = new QFileDialog(window_, title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    co_return co_await choose(dialog);
}

QCoro::Task<std::optional<QString>> QtFileDialogs::pickSaveFile(QString title,
                                                                QString suggestedName)
{
    auto* dialog = new QFileDialog(window_, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(suggestedName);
    co_return co_await choose(dialog);
}
