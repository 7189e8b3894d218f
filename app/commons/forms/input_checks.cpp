/*
 * Runs a check on each text input and keeps the resulting message beside it. checkAll() fills in
 * the messages; after that, a text change rechecks its input only while that input has a message.
 * changed() tells listeners to read the messages again through error() or shownError().
 */
#include "commons/forms/input_checks.h"

#include "commons/forms/text_editing_controller.h"

#include <algorithm>

InputChecks::InputChecks(QObject* parent)
    : QObject(parent)
{
}

InputChecks::Check InputChecks::required(const QString& message, KeyboardType keyboardType)
{
    return [message, keyboardType](const QString& text) {
        return builtInValidationError(text, true, message, keyboardType);
    };
}

void InputChecks::add(TextEditingController* input, Check check)
{
    // The slot keeps an index, not a reference, because a later append may move the entries; none
    // is ever removed, so the index stays right.
    const qsizetype index = entries_.size();
    entries_.append({input, std::move(check), std::nullopt});
    connect(input, &TextEditingController::textChanged, this, [this, index] {
        if (entries_[index].error)
            recheck(entries_[index]);
    });
}

void InputChecks::recheck(Entry& entry)
{
    const std::optional<QString> error = entry.check(entry.input->text());
    // Typing on with the same mistake emits nothing.
    if (error == entry.error)
        return;
    entry.error = error;
    emit changed();
}

bool InputChecks::checkAll()
{
    // Does not stop at the first failure, so all messages appear together.
    for (Entry& entry : entries_)
        entry.error = entry.check(entry.input->text());
    emit changed();
    return !anyFailed();
}

bool InputChecks::anyFailed() const
{
    return std::any_of(entries_.cbegin(), entries_.cend(),
                       [](const Entry& entry) { return entry.error.has_value(); });
}

std::optional<QString> InputChecks::error(const TextEditingController* input) const
{
    // An input that was never added gives none, just like one that passed.
    for (const Entry& entry : entries_)
        if (entry.input == input)
            return entry.error;
    return std::nullopt;
}

std::optional<QString> InputChecks::shownError(const TextEditingController* input,
                                               const std::optional<QString>& serviceError) const
{
    const std::optional<QString> own = error(input);
    return own ? own : serviceError;
}
