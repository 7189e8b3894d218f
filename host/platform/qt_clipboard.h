/*
 * Gives reads and writes of the clipboard's text through Qt.
 */
#pragma once

#include "platform/clipboard.h"

class QtClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
};
