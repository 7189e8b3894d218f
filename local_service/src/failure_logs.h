#pragma once

#include <optional>
#include <string>

// The log of a failed build as a build machine writes it, by template: the
// cause buried in thousands of ordinary lines of pub, pod, compile and link
// output (warnings of the pods included, some lines coloured), then the
// trailers that xcodebuild and Flutter print after it, which only repeat that
// the build failed. Each template also gives the message the service puts
// into the build's "error_message".
//
// - "swift": a Swift compiler error in ios/Runner/AppDelegate.swift, with its
//   source and caret lines, repeated in Flutter's summary;
// - "dart": Dart compile errors in lib/main.dart and lib/screens/, from the
//   script phase that runs `flutter assemble`;
// - "pods": CocoaPods finds no version of a pod for the project's minimal iOS
//   version;
// - "signing": no provisioning profile matches the team and the profile name;
// - "linker": undefined symbols for arm64 when the app is linked;
// - "silent": the machine is lost before it writes a line: the log is empty.
struct FailureLog {
    std::string text; // whole lines, each ending with a line feed
    std::string errorMessage;
};

bool isFailureTemplate(const std::string& name);
// The same text for the same template at every call; none for an unknown name.
std::optional<FailureLog> failureLog(const std::string& templateName);
