#pragma once

#include "builds/models/build_failure.h"

#include <QString>
#include <optional>

// What to do about a well-known cause of a failed build, as a short text of
// the catalogue shown next to it; none for the others. The rules, first
// match wins:
// - a Firebase configuration file is missing ("GoogleService-Info.plist",
//   "firebase_options.dart"): add it to the project, and keep it out of the
//   ignore files;
// - a pod needs a higher iOS version ("higher minimum deployment target",
//   "has a minimum deployment target of iOS"): raise the minimal iOS version
//   of the start form;
// - no provisioning profile or certificate (a signing failure, or its usual
//   wordings): check the developer account and the application's identifier;
// - a Dart compile error: run `flutter analyze` locally.
std::optional<QString> failureHint(const BuildFailure& failure);
