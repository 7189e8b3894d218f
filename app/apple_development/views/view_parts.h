#pragma once

#include <QString>
#include <functional>

class CustomElevatedButton;
class IconButton;
class QWidget;
class StackRouter;
struct Route;

// Pieces the developer-account and application screens share.
namespace ViewParts {

// The accent button with a plus icon above a list.
CustomElevatedButton* addButton(const QString& objectName, const QString& text,
                                std::function<void()> action);

// The row above a list: its refresh icon (named `refreshName`, with the
// tooltip and accessible name `refreshText`), then the add button, at the right.
QWidget* listActions(QWidget* addButton, const QString& refreshName, const QString& refreshText,
                     std::function<void()> refresh);

// The grey delete icon of a table row; `name` says what it deletes.
IconButton* deleteButton(const QString& name, std::function<void()> action);

// The full-width submit button of a form.
CustomElevatedButton* submitButton(const QString& objectName, const QString& text,
                                   std::function<void()> action);

// After a form saved a record: shows the list of its section with the focus
// on the row that reads `reading` (the record's own identifier), and says the
// save worked with `message`.
void showSavedRecord(StackRouter* section, const Route& list, const QString& reading,
                     const QString& message);

} // namespace ViewParts
