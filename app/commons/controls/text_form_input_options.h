#pragma once

#include "commons/forms/input_validation.h"

#include <QString>
#include <functional>
#include <optional>

class TextEditingController;

// The parameters of a TextFormInput, meant for designated initialisers:
// TextFormInput({.placeholder = ..., .isRequired = true, .validationMessage = ...}).
struct TextFormInputOptions {
    // Not owned; the input makes its own holder when none is given.
    TextEditingController* controller = nullptr;
    QString placeholder{};
    bool isRequired = false;
    QString validationMessage{};
    bool obscureText = false;
    KeyboardType keyboardType = KeyboardType::text;
    // Runs on Enter; empty: Enter does nothing.
    std::function<void()> onFieldSubmitted{};
    std::function<void()> onTap{};
    // Replaces the built-in rules entirely.
    std::function<std::optional<QString>(const QString&)> validator{};
    bool readOnly = false;
    std::optional<QString> errorText{};
    bool isFilePicker = false;
    std::optional<QString> filePickerButtonText{};
};
