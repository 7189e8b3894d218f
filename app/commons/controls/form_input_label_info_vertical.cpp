/*
 * Puts a label line above a text input and passes the options on to that input, with the masking
 * switched off.
 */
#include "commons/controls/form_input_label_info_vertical.h"

#include "commons/controls/form_label_line.h"
#include "commons/controls/text_form_input.h"

#include <QVBoxLayout>

namespace {
TextFormInputOptions unmasked(TextFormInputOptions options)
{
    // The options come by value, so the caller's own copy keeps its setting.
    options.obscureText = false;
    return options;
}
} // namespace

FormInputLabelInfoVertical::FormInputLabelInfoVertical(const QString& label,
                                                       const QUrl& information,
                                                       TextFormInputOptions options,
                                                       QWidget* parent)
    : QWidget(parent)
    , input_(new TextFormInput(unmasked(std::move(options)), this))
    , labelLine_(new FormLabelLine(label, information, input_, this))
{
    setObjectName(QStringLiteral("FormInputLabelInfoVertical"));
    // Focusing the whole control puts the focus into its text input.
    setFocusProxy(input_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    // The label line was built with input_, so the input has to be constructed before it.
    layout->addWidget(labelLine_);
    layout->addWidget(input_);
}
