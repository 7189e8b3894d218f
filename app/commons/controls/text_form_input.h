#pragma once

#include "commons/controls/text_form_input_options.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class RoundedButton;

// A single-line form field in a rounded translucent box with its error text
// below (at most 3 lines). Border: none idle, white at 60 % when focused, the
// field error colour when in error. Focusing the widget focuses its line edit.
class TextFormInput : public QWidget {
    Q_OBJECT
public:
    explicit TextFormInput(TextFormInputOptions options = {}, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    TextEditingController* controller() const { return controller_; }
    QLineEdit* lineEdit() const { return edit_; }

    // The error on display, set by the screen.
    std::optional<QString> errorMessage() const;
    void setErrorText(std::optional<QString> errorText);
    void setOnFieldSubmitted(std::function<void()> action);
    void setReadOnly(bool readOnly);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    TextFormInputOptions options_;
    TextEditingController* controller_;
    QWidget* field_;
    QLineEdit* edit_;
    RoundedButton* pickerButton_ = nullptr;
    QLabel* error_;
    std::optional<QString> announcedError_;
};
