/*
 * Holds one text and signals only real changes to it.
 */
#include "commons/forms/text_editing_controller.h"

TextEditingController::TextEditingController(const QString& text, QObject* parent)
    : QObject(parent)
    , text_(text)
{
}

void TextEditingController::setText(const QString& text)
{
    // Ends the loop when a textChanged handler writes the same text back.
    if (text == text_)
        return;
    text_ = text;
    emit textChanged(text_);
}
