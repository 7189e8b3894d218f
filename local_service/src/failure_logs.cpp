/*
 * Makes up the logs of failed iOS builds, one function per kind of failure, and hands them out by
 * template name. Each function but the silent one creates a LogWriter with its own fixed seed,
 * appends the stages of a build in order, sets its errors among ordinary output and returns the
 * text with a one-line reason. The name table stores the functions, not their results, so a log is
 * generated anew at each request. A log depends on its seed and on the order of the writer calls,
 * so moving a call changes the text after it.
 */
#include "failure_logs.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace {

// The compile commands and the errors build their paths from these same roots, so a file has one
// spelling throughout a log.
constexpr const char* kProject = "/Users/builder/project";
constexpr const char* kDerived =
    "/Users/builder/Library/Developer/Xcode/DerivedData/Runner-cfzqbxhwkqdrtgfdbyuoiewzaxfa";
constexpr const char* kToolchain =
    "/Applications/Xcode.app/Contents/Developer/Toolchains/XcodeDefault.xctoolchain/usr/bin";
constexpr const char* kSdk = "/Applications/Xcode.app/Contents/Developer/Platforms/"
                             "iPhoneOS.platform/Developer/SDKs/iPhoneOS17.5.sdk";
// These terminal colour codes go into the text as raw bytes. A reader matching the start of a line
// must allow for them: a red line begins with the escape byte, not with its first word.
constexpr const char* kRed = "\x1B[31m";
constexpr const char* kBold = "\x1B[1m";
constexpr const char* kReset = "\x1B[0m";

struct Pod {
    const char* name;
    const char* version;
    const char* prefix;
};

// The number of pods also stands as plain text in the last line of podInstall(), so a change here
// needs the same change there.
const std::array<Pod, 16> kPods = {{
    {"FirebaseCore", "10.25.0", "FIR"},
    {"FirebaseCoreInternal", "10.25.0", "FIR"},
    {"FirebaseInstallations", "10.25.0", "FIS"},
    {"FirebaseMessaging", "10.25.0", "FIRMessaging"},
    {"GoogleDataTransport", "9.4.1", "GDT"},
    {"GoogleUtilities", "7.13.3", "GUL"},
    {"PromisesObjC", "2.4.0", "FBL"},
    {"nanopb", "2.30910.0", "pb_"},
    {"SDWebImage", "5.19.2", "SD"},
    {"path_provider_foundation", "0.0.1", "PathProvider"},
    {"shared_preferences_foundation", "0.0.1", "SharedPreferences"},
    {"url_launcher_ios", "0.0.1", "URLLauncher"},
    {"sqflite", "0.0.3", "Sqflite"},
    {"geolocator_apple", "1.2.0", "Geolocator"},
    {"permission_handler_apple", "9.3.0", "PermissionHandler"},
    {"image_picker_ios", "0.0.1", "ImagePicker"},
}};

// The size must equal the number of entries. With fewer, the rest would be null pointers, and
// building a file name from one would be undefined behaviour.
const std::array<const char*, 20> kStems = {
    "App",          "Network",      "Logger",    "Storage",    "Keychain", "Heartbeat", "Options",
    "Installation", "Token",        "Session",   "Cache",      "Request",  "Delegate",  "Swizzler",
    "Reachability", "UserDefaults", "Component", "Registrant", "Bundle",   "Message",
};

const std::array<const char*, 24> kPackages = {
    "async 2.11.0",
    "boolean_selector 2.1.1",
    "characters 1.3.0",
    "clock 1.1.1",
    "collection 1.18.0",
    "crypto 3.0.3",
    "cupertino_icons 1.0.8",
    "fake_async 1.3.1",
    "ffi 2.1.2",
    "firebase_core 2.31.0",
    "firebase_messaging 14.9.2",
    "geolocator 12.0.0",
    "http 1.2.2 (1.3.0 available)",
    "image_picker 1.1.1",
    "intl 0.19.0",
    "meta 1.12.0",
    "path 1.9.0",
    "path_provider 2.1.5",
    "permission_handler 11.3.1",
    "shared_preferences 2.2.3",
    "sqflite 2.3.3",
    "url_launcher 6.2.6",
    "vector_math 2.1.4",
    "web 0.5.1",
};

// Writes the lines of a log; a small generator keeps the made-up parts the
// same at every run.
class LogWriter {
public:
    // The same seed followed by the same calls gives the same text. One more draw anywhere shifts
    // the made-up values that follow it in that log.
    explicit LogWriter(std::uint32_t seed)
        : state_(seed)
    {
    }

    void line(const std::string& text) { text_ += text + "\n"; }
    std::string text() const { return text_; }

    // Gives a number from 0 to bound - 1, so bound must not be zero. The state wraps at 32 bits by
    // unsigned arithmetic, and the lowest eight bits are dropped because they repeat soonest in
    // this kind of generator. With seed 11 the first state is 1032213998, shifted 4032085, and a
    // bound of 20 gives 5, the stem "Heartbeat".
    std::uint32_t next(std::uint32_t bound)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % bound;
    }

    void prelude()
    {
        line("Cloning repository \"app.zip\" into " + std::string(kProject));
        // The bullets are written as UTF-8 bytes. A hex escape takes in each hex digit that
        // follows it, so the space after the last byte also ends the escape.
        line("Flutter 3.24.5 \xE2\x80\xA2 channel stable \xE2\x80\xA2 "
             "https://github.com/flutter/flutter.git");
        line("Framework \xE2\x80\xA2 revision dec2ee5c1f (4 weeks ago) \xE2\x80\xA2 "
             "2024-11-13 11:13:06 -0800");
        line("Engine \xE2\x80\xA2 revision a18df97ca5");
        line("Tools \xE2\x80\xA2 Dart 3.5.4 \xE2\x80\xA2 DevTools 2.37.3");
        line("Resolving dependencies...");
        line("Downloading packages...");
        for (const char* package : kPackages)
            line(std::string("  ") + package);
        line("Got dependencies!");
        line("3 packages have newer versions incompatible with dependency constraints.");
        line("Try `flutter pub outdated` for more information.");
    }

    void podInstall()
    {
        line("Running pod install...");
        line("Analyzing dependencies");
        // The pods are walked twice, since the specs of the whole list are fetched before the
        // first pod is installed.
        for (const Pod& pod : kPods) {
            line(std::string("Fetching podspec for `") + pod.name + "` from `.symlinks/plugins/" +
                 pod.name + "/ios`");
        }
        line("Downloading dependencies");
        for (const Pod& pod : kPods) {
            line(std::string("Installing ") + pod.name + " (" + pod.version + ")");
            line(std::string("  > Copying ") + pod.name +
                 " from `/Users/builder/Library/Caches/CocoaPods/Pods/Release/" + pod.name + "/" +
                 pod.version + "-4a2c1` to `Pods/" + pod.name + "`");
        }
        line("Generating Pods project");
        line("Integrating client project");
        line("Pod installation complete! There are 16 dependencies from the Podfile and 16 total "
             "pods installed.");
    }

    // Shared by the four logs that get as far as Xcode; podsLog() fails before this stage.
    void xcodeStart()
    {
        line("Building com.quorix.weather for device (ios-release)...");
        line("Automatically signing iOS for device deployment using specified development team in "
             "Xcode project: AB12CD34EF");
        line("Running Xcode build...");
        line("Command line invocation:");
        line("    /Applications/Xcode.app/Contents/Developer/usr/bin/xcodebuild -configuration "
             "Release VERBOSE_SCRIPT_LOGGING=YES -workspace Runner.xcworkspace -scheme Runner "
             "-sdk iphoneos -destination generic/platform=iOS -archivePath "
             "/Users/builder/project/build/ios/archive/Runner archive");
        line("");
        line("Build settings from command line:");
        line("    SDKROOT = iphoneos17.5");
        line("    VERBOSE_SCRIPT_LOGGING = YES");
        line("");
        line("Prepare packages");
        line("");
        line("ComputeTargetDependencyGraph");
        line("note: Building targets in dependency order");
        line("note: Target dependency graph (18 targets)");
    }

    // One compiled file of a pod, now and then with a warning and its source and caret lines.
    void compilePodFile(std::size_t index)
    {
        // The index goes round the pods: 0 and 16 are both FirebaseCore, and 17 is
        // FirebaseCoreInternal.
        const Pod& pod = kPods[index % kPods.size()];
        // Prefix and two drawn stems make names such as FIRNetworkLogger. The two draws may be
        // equal and names may recur, so a file name does not identify one compile step.
        const std::string stem =
            std::string(pod.prefix) + kStems[next(kStems.size())] + kStems[next(kStems.size())];
        const std::string source =
            std::string(kProject) + "/ios/Pods/" + pod.name + "/Sources/" + stem + ".m";
        const std::string object = std::string(kDerived) +
                                   "/Build/Intermediates.noindex/ArchiveIntermediates/Runner/"
                                   "IntermediateBuildFilesPath/Pods.build/Release-iphoneos/" +
                                   pod.name + ".build/Objects-normal/arm64/" + stem + ".o";
        line("CompileC " + object + " " + source +
             " normal arm64 objective-c com.apple.compilers.llvm.clang.1_0.compiler (in target '" +
             pod.name + "' from project 'Pods')");
        line(std::string("    cd ") + kProject + "/ios/Pods");
        // The doubled backslash leaves one in the log, where Xcode prints an escaped equals sign.
        line("    export LANG\\=en_US.US-ASCII");
        // The dependency and diagnostics files take the object's path without its last two
        // characters: "X.o" becomes "X.d" and "X.dia".
        line(
            std::string("    ") + kToolchain +
            "/clang -x objective-c -target arm64-apple-ios12.0 -fmessage-length\\=0 "
            "-fdiagnostics-show-note-include-stack -fmacro-backtrace-limit\\=0 "
            "-fno-color-diagnostics "
            "-fobjc-arc -fobjc-weak -fmodules -fmodules-cache-path\\=" +
            kDerived +
            "/ModuleCache.noindex -Wno-trigraphs -fpascal-strings -Os "
            "-fno-common -Werror\\=incompatible-pointer-types -Wunreachable-code "
            "-Wno-implicit-atomic-properties -Werror\\=deprecated-objc-isa-usage "
            "-Wno-arc-repeated-use-of-weak "
            "-Wduplicate-method-match -Wno-missing-braces -Wparentheses -Wswitch -Wunused-function "
            "-DPOD_CONFIGURATION_RELEASE\\=1 -DCOCOAPODS\\=1 -DNS_BLOCK_ASSERTIONS\\=1 -isysroot " +
            kSdk + " -g -fstrict-aliasing -Wdeprecated-declarations -fembed-bitcode-marker -I" +
            kDerived +
            "/Build/Intermediates.noindex/ArchiveIntermediates/Runner/BuildProductsPath/"
            "Release-iphoneos/" +
            pod.name + "/include -MMD -MT dependencies -MF " + object.substr(0, object.size() - 2) +
            ".d --serialize-diagnostics " + object.substr(0, object.size() - 2) + ".dia -c " +
            source + " -o " + object);
        // About one file in 23 gets a warning, so 900 files carry roughly 39 of them. The line
        // lies between 40 and 939 and the column between 5 and 24. A warning takes two more draws
        // from the generator, so the values of later files depend on it.
        if (next(23) == 0) {
            const int lineNumber = 40 + int(next(900));
            line(source + ":" + std::to_string(lineNumber) + ":" + std::to_string(5 + next(20)) +
                 ": warning: 'openURL:' is deprecated: first deprecated in iOS 10.0 "
                 "[-Wdeprecated-declarations]");
            line("    [[UIApplication sharedApplication] openURL:url];");
            line("                                       ^~~~~~~");
            line("                                       openURL:options:completionHandler:");
            line("1 warning generated.");
        }
        line("");
    }

    // Covers from up to, but not including, from + count. A second batch should start where the
    // first ended to keep the round of pods unbroken: after 0 to 899, index 900 goes on with
    // GoogleDataTransport, the pod after FirebaseMessaging.
    void compilePods(std::size_t from, std::size_t count)
    {
        for (std::size_t i = from; i < from + count; ++i)
            compilePodFile(i);
    }

    // This warning has the same path, line and column form as the compile error that follows it in
    // swiftLog(). The word after the position is what tells the two apart.
    void runnerWarning()
    {
        line(std::string(kProject) +
             "/ios/Runner/SceneDelegate.swift:9:13: warning: initialization of immutable value "
             "'scene' was never used; consider replacing with assignment to '_' or removing it");
        line("        let scene = windowScene");
        line("        ~~~~^~~~~");
        line("        _");
    }

    void archiveFailed(const std::vector<std::string>& commands)
    {
        line("");
        line(std::string(kBold) + "** ARCHIVE FAILED **" + kReset);
        line("");
        line("");
        line("The following build commands failed:");
        for (const std::string& command : commands)
            line("\t" + command);
        // The count comes from the list, and only 1 takes the singular: "(0 failures)", "(1
        // failure)", "(2 failures)".
        line("(" + std::to_string(commands.size()) + " failure" +
             (commands.size() == 1 ? "" : "s") + ")");
    }

    void flutterSummary(const std::vector<std::string>& errors)
    {
        line("");
        line(std::string(kRed) + "Encountered error while archiving for device." + kReset);
        line("Failed to build iOS app");
        // Each error opens and closes its own colour, so none runs on into the next line.
        for (const std::string& error : errors)
            line(std::string(kRed) + error + kReset);
        line("Could not build the precompiled application for the device.");
    }

    // The last line of each log that has text; the mark is a UTF-8 sequence.
    void serviceEnd() { line("Build failed \xE2\x9C\x97"); }

private:
    std::uint32_t state_;
    std::string text_;
};

// Unlike the constants above, this string is built during start-up, so swiftLog() must not be
// called from another file's static initialisation.
const std::string runner = std::string(kProject) + "/ios/Runner";

// The compile error sits between two batches of pod files, with 900 before it and 150 after, so
// neither the start nor the end of the log shows it in place. The closing summary repeats it in
// other words.
FailureLog swiftLog()
{
    LogWriter log(11);
    log.prelude();
    log.podInstall();
    log.xcodeStart();
    log.compilePods(0, 900);
    log.line("SwiftCompile normal arm64 Compiling\\ AppDelegate.swift " + runner +
             "/AppDelegate.swift (in target 'Runner' from project 'Runner')");
    log.line(std::string("    cd ") + kProject + "/ios");
    log.line("    builtin-swiftTaskExecution -- " + std::string(kToolchain) +
             "/swift-frontend -frontend -c -primary-file " + runner + "/AppDelegate.swift " +
             runner +
             "/SceneDelegate.swift -target arm64-apple-ios12.0 -Xllvm -aarch64-use-tbi "
             "-enable-objc-interop -sdk " +
             kSdk + " -O -module-name Runner");
    log.runnerWarning();
    log.line(runner + "/AppDelegate.swift:11:5: error: cannot find 'WeatherChannel' in scope");
    log.line("    WeatherChannel.register(with: registrar(forPlugin: \"WeatherChannel\")!)");
    log.line("    ^~~~~~~~~~~~~~");
    log.line("");
    // Carries on from index 900, as other targets go on compiling after one has failed.
    log.compilePods(900, 150);
    // One source error brings down two commands, so the log counts 2 failures for a single
    // mistake.
    log.archiveFailed({"SwiftCompile normal arm64 Compiling\\ AppDelegate.swift " + runner +
                           "/AppDelegate.swift (in target 'Runner' from project 'Runner')",
                       "SwiftEmitModule normal arm64 Emitting\\ module\\ for\\ Runner (in target "
                       "'Runner' from project 'Runner')"});
    // The message starts with a capital here and with a small letter at the error itself, so a
    // case-sensitive comparison takes them for two. The position follows as an entry of its own.
    log.flutterSummary({"Swift Compiler Error (Xcode): Cannot find 'WeatherChannel' in scope",
                        runner + "/AppDelegate.swift:11:5"});
    log.serviceEnd();
    return {log.text(), "Command SwiftCompile failed with a nonzero exit code"};
}

// The Dart errors appear inside a script phase of the Xcode build. Xcode itself reports just that
// the phase failed, and so do the summary and the returned reason; the cause can be read only in
// the middle of the log.
FailureLog dartLog()
{
    LogWriter log(23);
    log.prelude();
    log.podInstall();
    log.xcodeStart();
    log.compilePods(0, 1000);
    // Used in the phase heading, the shell command and the list of failed commands, which have to
    // name the same script.
    const std::string script = std::string(kDerived) +
                               "/Build/Intermediates.noindex/ArchiveIntermediates/Runner/"
                               "IntermediateBuildFilesPath/Runner.build/Release-iphoneos/"
                               "Runner.build/Script-9740EEB61CF901F6004384FC.sh";
    log.line("PhaseScriptExecution Run\\ Script " + script +
             " (in target 'Runner' from project 'Runner')");
    log.line(std::string("    cd ") + kProject + "/ios");
    log.line("    /bin/sh -c " + script);
    log.line(
        "\xE2\x99\xA6 /Users/builder/flutter/bin/flutter --verbose assemble --no-version-check "
        "--output=/Users/builder/project/build/ios/Release-iphoneos/ -dTargetPlatform=ios "
        "-dTargetFile=lib/main.dart -dBuildMode=release -dIosArchs=arm64 "
        "release_ios_bundle_flutter_assets");
    log.line("[  +12 ms] Artifact Instance of 'MaterialFonts' is not required, skipping update.");
    log.line("[  +84 ms] Initializing file store");
    log.line("[   +9 ms] Skipping target: gen_localizations");
    log.line(
        "[ +211 ms] kernel_snapshot_program: Starting due to {InvalidatedReasonKind.inputChanged}");
    // Compiler messages lack the time prefix of the tool's lines around them, and their paths are
    // relative to the project, unlike the absolute ones in swiftLog(). Column 22 is where the
    // undefined name starts in the quoted line: two blanks and 19 characters come before it.
    log.line("lib/main.dart:14:22: Error: Undefined name 'WeatherRepository'.");
    log.line("  final repository = WeatherRepository.instance;");
    log.line("                     ^^^^^^^^^^^^^^^^^");
    log.line("lib/screens/forecast_screen.dart:42:27: Error: The method 'toCelsius' isn't defined "
             "for the class 'double'.");
    log.line(
        "Try correcting the name to the name of an existing method, or defining a method named "
        "'toCelsius'.");
    log.line("    final degrees = value.toCelsius();");
    log.line("                          ^^^^^^^^^");
    // A warning for the same file comes after its error, so the last diagnostic of the compiler is
    // not the one that stopped the build.
    log.line("lib/screens/forecast_screen.dart:7:8: Warning: Operand of null-aware operation '?.' "
             "has type 'String' which excludes null.");
    log.line("[+2881 ms] Target kernel_snapshot_program failed: Exception");
    log.line("[   +2 ms] Failed to package /Users/builder/project.");
    log.line("Command PhaseScriptExecution failed with a nonzero exit code");
    log.compilePods(1000, 120);
    log.archiveFailed({"PhaseScriptExecution Run\\ Script " + script +
                       " (in target 'Runner' from project 'Runner')"});
    log.flutterSummary({"Uncategorized (Xcode): Command PhaseScriptExecution failed with a nonzero "
                        "exit code"});
    log.serviceEnd();
    return {log.text(), "Command PhaseScriptExecution failed with a nonzero exit code"};
}

// Stops during pod install, so it writes its own opening of that stage instead of calling
// podInstall(), which ends in success. No Xcode output or list of failed commands follows.
FailureLog podsLog()
{
    LogWriter log(37);
    log.prelude();
    log.line("Running pod install...");
    log.line("  Preparing");
    log.line("Analyzing dependencies");
    log.line("Inspecting targets to integrate");
    log.line("  Using `ARCHS` setting to build architectures of target `Pods-Runner`: (``)");
    log.line("Finding Podfile changes");
    for (const Pod& pod : kPods)
        log.line(std::string("  A ") + pod.name);
    log.line("Fetching external sources");
    // CocoaPods in verbose mode names every spec it downloads from its CDN.
    for (std::size_t i = 0; i < 3200; ++i) {
        // The 3200 downloads go through the 16 pods 200 times, which makes up the bulk of this
        // log.
        const Pod& pod = kPods[i % kPods.size()];
        const std::uint32_t minor = log.next(30);
        // The casts turn the sums into characters: digits for the first two folders and a letter
        // from a to f for the third. The major version runs from 1 to 11 with the index, so index
        // 12 is sqflite with major 2; the minor is drawn from 0 to 29. The tag has six digits,
        // since 100000 is added to a number below 900000.
        log.line(std::string("CDN: trunk Relative path downloaded: Specs/") +
                 char('0' + log.next(10)) + "/" + char('0' + log.next(10)) + "/" +
                 char('a' + log.next(6)) + "/" + pod.name + "/" + std::to_string(1 + i % 11) + "." +
                 std::to_string(minor) + ".0/" + pod.name + ".podspec.json, save ETag: W/\"" +
                 std::to_string(100000 + log.next(900000)) + "\"");
    }
    log.line("Resolving dependencies of `Podfile`");
    log.line(std::string(kRed) +
             "[!] CocoaPods could not find compatible versions for pod "
             "\"firebase_messaging\":" +
             kReset);
    log.line("  In Podfile:");
    log.line("    firebase_messaging (from `.symlinks/plugins/firebase_messaging/ios`)");
    log.line("");
    log.line("Specs satisfying the `firebase_messaging (from "
             "`.symlinks/plugins/firebase_messaging/ios`)` dependency were found, but they "
             "required a higher minimum deployment target.");
    log.line("");
    log.line("/Library/Ruby/Gems/2.6.0/gems/molinillo-0.8.0/lib/molinillo/resolution.rb:317:in "
             "`raise_error_unless_state'");
    // Gives 24 frames whose line numbers rise by seven, from 90 to 251.
    for (int frame = 0; frame < 24; ++frame)
        log.line("/Library/Ruby/Gems/2.6.0/gems/cocoapods-1.15.2/lib/cocoapods/resolver.rb:" +
                 std::to_string(90 + frame * 7) + ":in `block in resolve'");
    log.line("");
    log.line("Error output from CocoaPods:");
    log.line("\xE2\x86\xB3");
    log.line("    [!] Automatically assigning platform `iOS` with version `12.0` on target "
             "`Runner` because no platform was specified. Please specify a platform for this "
             "target in your Podfile. See "
             "`https://guides.cocoapods.org/syntax/podfile.html#platform`.");
    log.line("");
    log.line("Error running pod install");
    // This closing error names a different cause from the version conflict printed in red above
    // the stack trace.
    log.line("Error: CocoaPods's specs repository is too out-of-date to satisfy dependencies.");
    log.serviceEnd();
    return {log.text(), "Error running pod install"};
}

// Signing fails for the project as a whole, so the error carries the project's path but no line or
// column. The log writes its own ending, in which the full message comes again in red, and does
// not use flutterSummary().
FailureLog signingLog()
{
    LogWriter log(41);
    log.prelude();
    log.podInstall();
    log.xcodeStart();
    log.compilePods(0, 850);
    log.line(
        std::string(kProject) +
        "/ios/Runner.xcodeproj: error: No profile for team 'AB12CD34EF' matching 'Weather "
        "AdHoc' found: Xcode couldn't find any provisioning profiles matching "
        "'AB12CD34EF/Weather AdHoc'. Install the profile (by dragging and dropping it onto "
        "Xcode's dock item) or select a different one in the Signing & Capabilities tab of the "
        "Runner target. (in target 'Runner' from project 'Runner')");
    // The error is followed by 200 more pod files, so it stands far above the end.
    log.compilePods(850, 200);
    // No command is listed, so the heading is followed directly by "(0 failures)" although the
    // archive failed.
    log.archiveFailed({});
    log.line("");
    log.line(std::string(kRed) +
             "Error (Xcode): No profile for team 'AB12CD34EF' matching "
             "'Weather AdHoc' found: Xcode couldn't find any provisioning "
             "profiles matching 'AB12CD34EF/Weather AdHoc'." +
             kReset);
    log.line(std::string(kProject) + "/ios/Runner.xcodeproj");
    log.line("");
    log.line("It appears that there was a problem signing your application prior to installation "
             "on the device.");
    log.line("Verify that the Bundle Identifier in your project is your signing id in Xcode");
    log.line("  open ios/Runner.xcworkspace");
    log.line("Also try selecting 'Product > Build' to fix the problem.");
    // The same sentence as in flutterSummary(), but without colour here.
    log.line("Encountered error while archiving for device.");
    log.serviceEnd();
    return {log.text(), "Code signing failed: no provisioning profile"};
}

// The pods compile and the final link fails. The errors name symbols and object files, not source
// lines, so there is no position to point to.
FailureLog linkerLog()
{
    LogWriter log(53);
    log.prelude();
    log.podInstall();
    log.xcodeStart();
    log.compilePods(0, 1100);
    // The linked binary's path appears in the step heading, as the output of the command and in
    // the list of failed commands.
    const std::string app = std::string(kDerived) +
                            "/Build/Intermediates.noindex/ArchiveIntermediates/Runner/"
                            "InstallationBuildProductsLocation/Applications/Runner.app/Runner";
    log.line("Ld " + app + " normal (in target 'Runner' from project 'Runner')");
    log.line(std::string("    cd ") + kProject + "/ios");
    log.line(std::string("    ") + kToolchain +
             "/clang -Xlinker -reproducible -target arm64-apple-ios12.0 -isysroot " + kSdk +
             " -Os -L" + kDerived +
             "/Build/Products/Release-iphoneos -ObjC -lc++ -lsqlite3 -lz "
             "-framework FirebaseCore -framework FirebaseMessaging -framework Flutter "
             "-framework UIKit -o " +
             app);
    log.line("ld: warning: ignoring duplicate libraries: '-lc++'");
    log.line("Undefined symbols for architecture arm64:");
    // Each missing symbol takes two lines, its name and then the object file that refers to it, so
    // the pair must stay together.
    log.line("  \"_OBJC_CLASS_$_FIRMessagingExtensionHelper\", referenced from:");
    log.line("       in NotificationService.o");
    log.line("  \"_FIRMessagingErrorDomain\", referenced from:");
    log.line("       in GeneratedPluginRegistrant.o");
    log.line("ld: symbol(s) not found for architecture arm64");
    log.line("clang: error: linker command failed with exit code 1 (use -v to see invocation)");
    // Two symbols are missing but one command failed, so the count is 1.
    log.archiveFailed({"Ld " + app + " normal (in target 'Runner' from project 'Runner')"});
    // The summary names just one of the two missing symbols; the other is found only in the
    // linker's output.
    log.flutterSummary({"Error (Xcode): Undefined symbol: _FIRMessagingErrorDomain",
                        "Error (Xcode): Linker command failed with exit code 1 (use -v to see "
                        "invocation)"});
    log.serviceEnd();
    return {log.text(), "Command Ld failed with a nonzero exit code"};
}

// Leaves the log part empty and gives a reason alone, so users of a FailureLog must cope with a
// failure that has no text.
FailureLog silentLog()
{
    return {{}, "The build machine stopped responding"};
}

// The table is built at the first call, which the language makes safe between threads and
// independent of start-up order. It holds functions, so looking up a name generates no log.
const std::map<std::string, std::function<FailureLog()>>& templates()
{
    static const std::map<std::string, std::function<FailureLog()>> all = {
        {"swift", swiftLog},     {"dart", dartLog},     {"pods", podsLog},
        {"signing", signingLog}, {"linker", linkerLog}, {"silent", silentLog},
    };
    return all;
}

} // namespace

bool isFailureTemplate(const std::string& name)
{
    return templates().count(name) != 0;
}

std::optional<FailureLog> failureLog(const std::string& templateName)
{
    // Names match exactly, so "Swift" is unknown while "swift" is found. An unknown name gives no
    // value, which differs from the silent template's result with an empty log.
    const auto found = templates().find(templateName);
    if (found == templates().end())
        return std::nullopt;
    return found->second();
}
