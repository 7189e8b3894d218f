/*
 * Answers a screen reader's questions about the log from the text now visible. Each query asks the
 * view again and nothing is cached, so an offset counts from the first visible character and holds
 * only until the log scrolls or changes.
 */
#include "builds/views/accessible_log_view.h"

#include "builds/views/log_text_view.h"

AccessibleLogView::AccessibleLogView(LogTextView* view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

LogTextView* AccessibleLogView::view() const
{
    return static_cast<LogTextView*>(widget());
}

void* AccessibleLogView::interface_cast(QAccessible::InterfaceType t)
{
    // The cast to the second base moves the pointer to that base's part of the object, which the
    // caller could not do from a void pointer.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessible::State AccessibleLogView::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString AccessibleLogView::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return view()->visibleText();
    return QAccessibleWidget::text(t);
}

void AccessibleLogView::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
}

QString AccessibleLogView::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    // The end is exclusive: offsets 2 and 5 give the characters at 2, 3 and 4.
    return view()->visibleText().mid(startOffset, endOffset - startOffset);
}

int AccessibleLogView::characterCount() const
{
    return int(view()->visibleText().size());
}

QString AccessibleLogView::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

QAccessibleInterface* logViewAccessibleInterface(const QString&, QObject* object)
{
    auto* view = qobject_cast<LogTextView*>(object);
    return view ? new AccessibleLogView(view) : nullptr;
}
