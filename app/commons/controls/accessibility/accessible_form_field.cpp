/*
 * Lets assistive technology read and edit the QLineEdit inside a TextFormInput. Reading, selection
 * and cursor calls go to the line edit, while the error comes from the input. Changes of text end
 * in write(), which hands the complete new text to the input; insertion and deletion are special
 * cases of replaceText(). Offsets count characters of the Value text, which is the displayed text
 * when the field hides what is typed.
 */
#include "commons/controls/accessibility/accessible_form_field.h"

#include "commons/controls/text_form_input.h"

#include <QLineEdit>
#include <algorithm>

AccessibleFormField::AccessibleFormField(QLineEdit* edit, TextFormInput* input)
    : QAccessibleWidget(edit, QAccessible::EditableText)
    , input_(input)
{
}

QLineEdit* AccessibleFormField::edit() const
{
    return static_cast<QLineEdit*>(widget());
}

void* AccessibleFormField::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString AccessibleFormField::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        // A field without a label of its own (a confirmation under the
        // field it repeats) is named by its placeholder.
        for (const QString& name : {edit()->accessibleName(), input_->accessibleName()})
            if (!name.isEmpty())
                return name;
        return edit()->placeholderText();
    case QAccessible::Description: {
        // The error comes before other descriptions. One with an empty message has nothing to read
        // out, so the description falls through to the next source.
        const std::optional<QString> error = input_->errorMessage();
        if (error && !error->isEmpty())
            return *error;
        return edit()->accessibleDescription().isEmpty() ? edit()->placeholderText()
                                                         : edit()->accessibleDescription();
    }
    case QAccessible::Value:
        // With an echo mode other than Normal the displayed text is given, so a password is read
        // as mask characters and not as typed.
        return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : edit()->displayText();
    default:
        return QAccessibleWidget::text(t);
    }
}

void AccessibleFormField::setText(QAccessible::Text t, const QString& text)
{
    // A read-only field never reaches write(); the request goes to the base class instead.
    if (t == QAccessible::Value && !edit()->isReadOnly())
        write(text);
    else
        QAccessibleWidget::setText(t, text);
}

QAccessible::State AccessibleFormField::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    const std::optional<QString> error = input_->errorMessage();
    // The presence of an error counts, not its wording, so an error with an empty message still
    // marks the field invalid.
    state.invalid = error.has_value();
    return state;
}

void AccessibleFormField::write(const QString& text)
{
    input_->setText(text);
}

void AccessibleFormField::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, so only index 0 exists. Both offsets were set to 0
    // beforehand, which is what the caller gets otherwise.
    if (selectionIndex != 0 || !edit()->hasSelectedText())
        return;
    *startOffset = edit()->selectionStart();
    *endOffset = *startOffset + edit()->selectionLength();
}

int AccessibleFormField::selectionCount() const
{
    return edit()->hasSelectedText() ? 1 : 0;
}

void AccessibleFormField::addSelection(int startOffset, int endOffset)
{
    // With room for one selection only, adding one replaces the one there was.
    setSelection(0, startOffset, endOffset);
}

void AccessibleFormField::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        edit()->deselect();
}

void AccessibleFormField::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // QLineEdit takes a start and a length, not two ends: 2 to 5 becomes start 2, length 3.
    if (selectionIndex == 0)
        edit()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleFormField::cursorPosition() const
{
    return edit()->cursorPosition();
}

void AccessibleFormField::setCursorPosition(int position)
{
    edit()->setCursorPosition(position);
}

QString AccessibleFormField::text(int startOffset, int endOffset) const
{
    // The end is exclusive: 2 to 5 of "abcdefg" gives "cde". A reversed range gives an empty text,
    // because mid() would take a negative length as "up to the end".
    if (startOffset > endOffset)
        return {};
    return text(QAccessible::Value).mid(startOffset, endOffset - startOffset);
}

int AccessibleFormField::characterCount() const
{
    // Counts the same string that text(start, end) cuts from, so offsets stay in step when the
    // text is masked.
    return int(text(QAccessible::Value).size());
}

QRect AccessibleFormField::characterRect(int) const
{
    return {};
}

int AccessibleFormField::offsetAtPoint(const QPoint& point) const
{
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
}

void AccessibleFormField::scrollToSubstring(int startIndex, int)
{
    // A line edit scrolls to keep its cursor visible, so moving the cursor there brings the text
    // into view. It also clears the selection.
    edit()->setCursorPosition(startIndex);
}

// The whole text is reported as one run without attributes, whatever the offset.
QString AccessibleFormField::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    Q_UNUSED(offset);
    return {};
}

void AccessibleFormField::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void AccessibleFormField::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void AccessibleFormField::replaceText(int startOffset, int endOffset, const QString& text)
{
    // Guards deleteText() and insertText() as well, since both end here.
    if (edit()->isReadOnly())
        return;
    // Works on the real text, not the displayed one; otherwise an edit in a password field would
    // store the mask characters.
    QString current = edit()->text();
    // The start is clamped first because it is the lower bound for the end. In "hello", replacing
    // 3 to 99 with "p" becomes 3 to 5 and gives "help"; a range of 4 to 1 becomes 4 to 4, a plain
    // insertion.
    startOffset = std::clamp(startOffset, 0, int(current.size()));
    endOffset = std::clamp(endOffset, startOffset, int(current.size()));
    write(current.replace(startOffset, endOffset - startOffset, text));
}
