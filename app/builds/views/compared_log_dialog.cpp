/*
 * Wraps a LogTextView in a modal and, once the event loop runs after opening, scrolls it to the
 * wanted line and gives it the focus. The delayed call is bound to the view, so it is dropped if
 * the view is destroyed first.
 */
#include "builds/views/compared_log_dialog.h"

#include "builds/models/build_log.h"
#include "builds/views/log_text_view.h"
#include "commons/controls/default_modal.h"
#include "l10n/l10n.h"

#include <QTimer>
#include <algorithm>

namespace {

constexpr int linesAbove = 3;

} // namespace

DefaultModal* openComparedLog(QWidget* screen, BuildLog& log, const QString& buildName,
                              qsizetype line)
{
    const L10n texts;
    auto* view = new LogTextView(log);
    view->setObjectName(QStringLiteral("buildCompareLogView"));
    view->setAccessibleName(texts.buildCompareLogTitle(buildName));
    view->setMinimumSize(880, 480);
    auto* modal = new DefaultModal(screen->window(), texts.buildCompareLogTitle(buildName), {}, {},
                                   texts.buildCompareLogClose(), view, true);
    modal->setObjectName(QStringLiteral("buildCompareLogDialog"));
    modal->setCardWidth(960);
    modal->open();
    // A line past the end falls back to the last one: in a log of 10 lines, 12 becomes 9.
    const qsizetype shown = std::clamp<qsizetype>(line, 0, log.lineCount() - 1);
    // Once the dialog is laid out, so that the view knows its height.
    QTimer::singleShot(0, view, [view, shown] {
        view->showLines(shown, 1, linesAbove);
        view->setFocus();
    });
    return modal;
}
