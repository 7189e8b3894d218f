#pragma once

#include "commons/controls/text_form_input_options.h"

#include <QUrl>
#include <QWidget>

class FormLabelLine;
class TextFormInput;

// A label line (clickable label, information icon) above a TextFormInput,
// 5 pixels apart. The inner input never masks its text.
class FormInputLabelInfoVertical : public QWidget {
    Q_OBJECT
public:
    FormInputLabelInfoVertical(const QString& label, const QUrl& information,
                               TextFormInputOptions options = {}, QWidget* parent = nullptr);

    TextFormInput* input() const { return input_; }
    FormLabelLine* labelLine() const { return labelLine_; }

private:
    TextFormInput* input_;
    FormLabelLine* labelLine_;
};
