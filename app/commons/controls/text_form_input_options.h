#pragma once

#include <QString>
#include <functional>
#include <optional>

class TextEditingController;

// The parameters of a TextFormInput, meant for designated initialisers:
// TextFormInput({.placeholder = ..., .obscureText = true}). The screen shows the
// messages of its view model's checks through setErrorText.
struct TextFormInputOptions {
    // Not owned; the input makes its own holder when none is given.
    TextEditingController* controller = nullptr;
    QString placeholder{};
    bool obscureText = false;
    // Runs on Enter; empty: Enter does nothing.
    std::function<void()> onFieldSubmitted{};
    std::function<void()> onTap{};
    bool readOnly = false;
    std::optional<QString> errorText{};
    bool isFilePicker = false;
    std::optional<QString> filePickerButtonText{};
};
