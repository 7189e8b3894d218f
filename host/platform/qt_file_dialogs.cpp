#include "platform/qt_file_dialogs.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>

namespace {

QCoro::Task<std::optional<QString>> choose(QFileDialog* dialog)
{
    QPointer<QFileDialog> guard(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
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

QCoro::Task<std::optional<QString>> QtFileDialogs::pickSaveFile(QString title, QString suggestedName)
{
    auto* dialog = new QFileDialog(window_, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(suggestedName);
    co_return co_await choose(dialog);
}
