#pragma once

#include <QString>

// What the shared lists tell the user about their service calls.
namespace ListFeedback {

// The error toast with the service's detail, and a diagnostic line.
void failed(const char* what, const QString& detail);
// The "Delete completed" toast.
void deleted();

} // namespace ListFeedback
