/*
 * Runs a coroutine for each click and keeps the button busy until it completes.
 */
#include "commons/controls/loading_elevated_button.h"

#include "styles/text_styles.h"

#include <QPointer>

LoadingElevatedButton::LoadingElevatedButton(const QString& text,
                                             std::function<QCoro::Task<>()> action, QWidget* parent)
    : RoundedButton(text, parent)
    , action_(std::move(action))
{
    setObjectName(QStringLiteral("LoadingElevatedButton"));
    setPadding(QMargins(20, 8, 20, 8));
    setLabelFont(TextStyles::font(18, QFont::Bold));
    connect(this, &QAbstractButton::clicked, this, &LoadingElevatedButton::run);
}

QCoro::Task<> LoadingElevatedButton::run()
{
    if (isBusy() || !action_)
        co_return;
    // The button may be deleted while the action is awaited; this pointer then turns null and
    // setBusy() is skipped.
    QPointer<LoadingElevatedButton> self(this);
    // The copy lives in the coroutine frame, so the callable and its captures survive the deletion
    // of action_ with the button.
    const std::function<QCoro::Task<>()> action = action_;
    setBusy(true);
    co_await action();
    if (!self)
        co_return;
    setBusy(false);
}
