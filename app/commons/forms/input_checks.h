#pragma once

#include "commons/forms/input_validation.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class TextEditingController;

// The checks a form applies to its text inputs before a submit, and the
// message of each input whose check failed. An input that shows a message is
// checked again at each change of its text, so the message changes or goes as
// the user types; the other inputs wait for the next submit.
class InputChecks : public QObject {
    Q_OBJECT
public:
    using Check = std::function<std::optional<QString>(const QString&)>;

    explicit InputChecks(QObject* parent = nullptr);

    // The built-in rules of a required input (see builtInValidationError).
    static Check required(const QString& message, KeyboardType keyboardType = KeyboardType::text);

    // The input must live as long as this object.
    void add(TextEditingController* input, Check check);

    // Checks every input and keeps their messages; true when all pass.
    bool checkAll();
    bool anyFailed() const;

    std::optional<QString> error(const TextEditingController* input) const;
    // What the input shows: its check's message, else the one the service gave.
    std::optional<QString> shownError(const TextEditingController* input,
                                      const std::optional<QString>& serviceError) const;

signals:
    void changed();

private:
    struct Entry {
        TextEditingController* input;
        Check check;
        std::optional<QString> error;
    };

    void recheck(Entry& entry);

    QList<Entry> entries_;
};
