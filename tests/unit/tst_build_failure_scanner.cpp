// The recogniser of build failures over logs of failed and successful iOS
// builds of Flutter projects, and its follower of a build log as it arrives.

#include "builds/models/build_failure_scanner.h"
#include "builds/models/build_log.h"
#include "builds/view_models/build_failures.h"

#include <QtTest>

namespace {

using Severity = BuildFailure::Severity;
using Kind = BuildFailure::Kind;

// The switch names each kind and has no default, so a compiler that checks enum switches can point
// out a kind added later. Kind::other leaves the switch for the final return, which gives the
// function a result on every path.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::compiler:
        return QStringLiteral("compiler");
    case Kind::dart:
        return QStringLiteral("dart");
    case Kind::linker:
        return QStringLiteral("linker");
    case Kind::xcodebuild:
        return QStringLiteral("xcodebuild");
    case Kind::cocoapods:
        return QStringLiteral("cocoapods");
    case Kind::signing:
        return QStringLiteral("signing");
    case Kind::flutter:
        return QStringLiteral("flutter");
    case Kind::other:
        break;
    }
    return QStringLiteral("other");
}

// "E compiler /p/a.swift:12:9 @1+3 message": E an error, C a consequence, W a
// warning; the path and place when it has one; the first log line and the
// lines it spans.
QString describe(const BuildFailure& failure)
{
    // Severity is looked at before consequence, so a warning is written W even if it were marked
    // as a consequence too.
    QString text = failure.severity == Severity::warning ? QStringLiteral("W")
                   : failure.consequence                 ? QStringLiteral("C")
                                                         : QStringLiteral("E");
    text += u' ' + kindName(failure.kind);
    // A failure that names a file but no place in it is written with zeros, as in
    // "Runner.xcodeproj:0:0".
    if (!failure.path.isEmpty())
        text += QStringLiteral(" %1:%2:%3").arg(failure.path).arg(failure.line).arg(failure.column);
    return text + QStringLiteral(" @%1+%2 ").arg(failure.logLine).arg(failure.lineCount) +
           failure.message;
}

// Runs a whole log through a new scanner, one line at a time and without the line feed. A log that
// ends in a line feed yields one more, empty line at the end. A carriage return stays on its line,
// so dealing with it is left to the scanner.
BuildFailureScanner scanned(const QByteArray& log)
{
    BuildFailureScanner scanner;
    const QList<QByteArray> lines = log.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index)
        scanner.addLine(lines[index], index);
    // Tells the scanner that no more lines follow, and has to come after the last addLine() and
    // before the results are read.
    scanner.finish();
    return scanner;
}

const QByteArray swiftError =
    "CompileSwift normal arm64 /Users/builder/app/ios/Runner/AppDelegate.swift\n"
    "/Users/builder/app/ios/Runner/AppDelegate.swift:12:9: error: cannot find 'Foo' in scope\n"
    "        Foo.configure()\n"
    "        ^~~\n";

} // namespace

// Most tests hand a complete log to scanned() and compare what the scanner kept. The last one goes
// through BuildLog and BuildFailures instead, where the log grows, is replaced and is cleared, and
// where the results are ready only after the follower has become idle.
class TestBuildFailureScanner : public QObject {
    Q_OBJECT
private slots:
    void recognisesFailures_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QStringList>("failures");
        QTest::addColumn<int>("errors");
        QTest::addColumn<int>("warnings");
        // The first cause, as described; empty when none.
        QTest::addColumn<QString>("firstCause");

        // The expected texts are in the form that describe() writes, so a change to that form
        // touches the rows below as well.
        const QString swiftCause = QStringLiteral(
            "E compiler /Users/builder/app/ios/Runner/AppDelegate.swift:12:9 @1+3 cannot find "
            "'Foo' in scope");
        // The warning has no source line of its own, and the "Ld" command after it must not be
        // taken for one, so it spans one line.
        QTest::newRow("Swift error with its source and caret lines, a warning")
            << swiftError +
                   "/Users/builder/app/ios/Runner/AppDelegate.swift:20:5: warning: initialization "
                   "of variable 'x' was never used\n"
                   "Ld /Users/builder/Build/Runner normal\n"
            << QStringList{swiftCause,
                           QStringLiteral("W compiler "
                                          "/Users/builder/app/ios/Runner/AppDelegate.swift:20:5 "
                                          "@4+1 initialization of variable 'x' was never used")}
            << 1 << 1 << swiftCause;
        // The path holds spaces and must still come out whole. "1 error generated." is neither a
        // part of the failure above it nor a failure itself.
        QTest::newRow("Clang fatal error, a line under it that is no source line")
            << QByteArray("/Users/b/Pods/Target Support Files/GeneratedPluginRegistrant.m:12:9: "
                          "fatal error: module 'firebase_core' not found\n"
                          "1 error generated.\n")
            << QStringList{QStringLiteral(
                   "E compiler /Users/b/Pods/Target Support Files/GeneratedPluginRegistrant.m:12:9 "
                   "@0+1 module 'firebase_core' not found")}
            << 1 << 0 << QString();
        // The kind follows what the message says, a missing profile, although the line starts with
        // the path of a project. The second colon, after "found", must not cut the message short.
        QTest::newRow("path without a line, a signing error")
            << QByteArray("/Users/b/app/ios/Runner.xcodeproj: error: No profile for team "
                          "'ABCDE12345' matching 'Weather AdHoc' found: Xcode couldn't find any "
                          "provisioning profiles matching 'ABCDE12345/Weather AdHoc'. (in target "
                          "'Runner' from project 'Runner')\n")
            << QStringList{QStringLiteral(
                   "E signing /Users/b/app/ios/Runner.xcodeproj:0:0 @0+1 No profile for team "
                   "'ABCDE12345' matching 'Weather AdHoc' found: Xcode couldn't find any "
                   "provisioning profiles matching 'ABCDE12345/Weather AdHoc'. (in target "
                   "'Runner' from project 'Runner')")}
            << 1 << 0 << QString();
        // The tool named in front decides the kind and is left out of the message: "ld" gives
        // linker, "clang" gives compiler. The final colon of the first message belongs to the text
        // and stays.
        QTest::newRow("tool-prefixed lines")
            << QByteArray("xcodebuild: error: Unable to find a destination matching the provided "
                          "destination specifier:\n"
                          "ld: warning: ignoring duplicate libraries: '-lc++'\n"
                          "clang: error: no such file or directory: 'Runner.o'\n")
            << QStringList{QStringLiteral("E xcodebuild @0+1 Unable to find a destination "
                                          "matching the provided destination specifier:"),
                           QStringLiteral("W linker @1+1 ignoring duplicate libraries: '-lc++'"),
                           QStringLiteral("E compiler @2+1 no such file or directory: 'Runner.o'")}
            << 2 << 1 << QString();
        QTest::newRow("undefined symbols with the linker's lines after them")
            << QByteArray("Undefined symbols for architecture arm64:\n"
                          "  \"_OBJC_CLASS_$_FIRApp\", referenced from:\n"
                          "       objc-class-ref in AppDelegate.o\n"
                          "  \"_swift_task_alloc\", referenced from:\n"
                          "       _main in main.o\n"
                          "ld: symbol(s) not found for architecture arm64\n"
                          "clang: error: linker command failed with exit code 1 (use -v to see "
                          "invocation)\n"
                          "note: Run script build phase 'Thin Binary' will be run during every "
                          "build\n")
            << QStringList{QStringLiteral("E linker @0+7 Undefined symbols for architecture "
                                          "arm64: _OBJC_CLASS_$_FIRApp, _swift_task_alloc")}
            << 1 << 0 << QString();
        QTest::newRow("duplicate symbols, a linker error on its own")
            << QByteArray("duplicate symbol '_kFlutterVersion' in:\n"
                          "    /Users/b/Build/Runner.build/Objects/a.o\n"
                          "    /Users/b/Build/Runner.build/Objects/b.o\n"
                          "ld: 1 duplicate symbol for architecture arm64\n"
                          "\n"
                          "ld: framework not found Pods_Runner\n")
            << QStringList{QStringLiteral("E linker @0+4 duplicate symbol '_kFlutterVersion' in: "
                                          "/Users/b/Build/Runner.build/Objects/a.o, "
                                          "/Users/b/Build/Runner.build/Objects/b.o"),
                           QStringLiteral("E linker @5+1 framework not found Pods_Runner")}
            << 2 << 0 << QString();
        // Here paths are relative and "Error" has a capital. The timing mark "[  +3 ms]" is
        // skipped before the path is read. The last line has "error:" in the middle of a sentence,
        // with no path or tool before it, and must not match.
        QTest::newRow("Dart error and warning with relative paths")
            << QByteArray("Target kernel_snapshot failed: Exception\n"
                          "lib/main.dart:14:8: Error: Undefined name 'X'.\n"
                          "  print(X);\n"
                          "        ^\n"
                          "[  +3 ms] lib/src/a.dart:3:10: Warning: Operand of null-aware "
                          "operation '?.' has type 'String' which excludes null.\n"
                          "The error: was in the file\n")
            << QStringList{QStringLiteral("E dart lib/main.dart:14:8 @1+3 Undefined name 'X'."),
                           QStringLiteral("W dart lib/src/a.dart:3:10 @4+1 Operand of null-aware "
                                          "operation '?.' has type 'String' which excludes null.")}
            << 1 << 1 << QString();
        QTest::newRow("CocoaPods error explained, a pod warning, Flutter's trailers")
            << QByteArray(
                   "Error output from CocoaPods:\n"
                   "↳\n"
                   "    [!] Automatically assigning platform `iOS` with version `12.0` on target "
                   "`Runner`.\n"
                   "\n"
                   "    [!] CocoaPods could not find compatible versions for pod "
                   "\"Firebase/CoreOnly\":\n"
                   "      In Podfile:\n"
                   "        firebase_core (from `.symlinks/plugins/firebase_core/ios`) was "
                   "resolved to 2.24.2, which depends on\n"
                   "          Firebase/CoreOnly (= 10.18.0)\n"
                   "\n"
                   "    Specs satisfying the `Firebase/CoreOnly (= 10.18.0)` dependency were "
                   "found, but they required a higher minimum deployment target.\n"
                   "\n"
                   "Error running pod install\n"
                   "Error launching application on iPhone.\n")
            << QStringList{QStringLiteral("C cocoapods @0+2 Error output from CocoaPods:"),
                           QStringLiteral(
                               "W cocoapods @2+1 Automatically assigning platform `iOS` with "
                               "version `12.0` on target `Runner`."),
                           QStringLiteral(
                               "E cocoapods @4+6 CocoaPods could not find compatible versions for "
                               "pod "
                               "\"Firebase/CoreOnly\": In Podfile: firebase_core (from "
                               "`.symlinks/plugins/firebase_core/ios`) was resolved to 2.24.2, "
                               "which "
                               "depends on Firebase/CoreOnly (= 10.18.0) Specs satisfying the "
                               "`Firebase/CoreOnly (= 10.18.0)` dependency were found, but they "
                               "required "
                               "a higher minimum deployment target."),
                           QStringLiteral("C cocoapods @11+1 Error running pod install"),
                           QStringLiteral("C flutter @12+1 Error launching application on iPhone.")}
            << 1 << 1 << QStringLiteral("cocoapods");
        // Each line is a failure of its own, known by its wording alone, as none has a path or the
        // word "error". The last line also speaks of signing but reports no problem, so the count
        // is 3.
        QTest::newRow("signing lines")
            << QByteArray("\"Runner\" requires a provisioning profile. Select a provisioning "
                          "profile in the Signing & Capabilities editor.\n"
                          "No signing certificate \"iOS Distribution\" found\n"
                          "No certificate matching 'Apple Distribution: Jane (ABCDE12345)' for "
                          "team 'ABCDE12345'\n"
                          "No code signing needed for Pods\n")
            << QStringList{QStringLiteral(
                               "E signing @0+1 \"Runner\" requires a provisioning profile. Select "
                               "a provisioning profile in the Signing & Capabilities editor."),
                           QStringLiteral(
                               "E signing @1+1 No signing certificate \"iOS Distribution\" found"),
                           QStringLiteral("E signing @2+1 No certificate matching 'Apple "
                                          "Distribution: Jane (ABCDE12345)' for team "
                                          "'ABCDE12345'")}
            << 3 << 0 << QString();
        QTest::newRow("Flutter's summary repeats the errors above it")
            << swiftError +
                   "** ARCHIVE FAILED **\n"
                   "Failed to build iOS app\n"
                   "Error output from Xcode build:\n"
                   "↳\n"
                   "    ** ARCHIVE FAILED **\n"
                   "Xcode's output:\n"
                   "↳\n"
                   "    /Users/builder/app/ios/Runner/AppDelegate.swift:12:9: error: cannot "
                   "find 'Foo' in scope (in target 'Runner' from project 'Runner')\n"
                   "Swift Compiler Error (Xcode): Cannot find 'Foo' in scope\n"
                   "/Users/builder/app/ios/Runner/AppDelegate.swift:12:8\n"
                   "\n"
                   "Uncategorized (Xcode): Command PhaseScriptExecution failed with a nonzero "
                   "exit code\n"
                   "\n"
                   "Encountered error while archiving for device.\n"
            << QStringList{swiftCause, QStringLiteral("C xcodebuild @4+1 ** ARCHIVE FAILED **"),
                           QStringLiteral("C flutter @5+1 Failed to build iOS app"),
                           QStringLiteral("C xcodebuild @15+1 Command PhaseScriptExecution "
                                          "failed with a nonzero exit code"),
                           QStringLiteral(
                               "C flutter @17+1 Encountered error while archiving for device.")}
            << 1 << 0 << swiftCause;
        // The path stands alone on the line under the message. It becomes the path of the failure,
        // which therefore spans two lines and has no place in the file.
        const QString signingCause =
            QStringLiteral("E signing /Users/b/app/ios/Runner.xcodeproj:0:0 @1+2 No profiles for "
                           "'com.example.weather' were found");
        QTest::newRow("trailers above the only cause, in Flutter's summary")
            << QByteArray("Failed to build iOS app\n"
                          "Error (Xcode): No profiles for 'com.example.weather' were found\n"
                          "/Users/b/app/ios/Runner.xcodeproj\n"
                          "\n"
                          "Could not build the precompiled application for the device.\n")
            << QStringList{QStringLiteral("C flutter @0+1 Failed to build iOS app"), signingCause,
                           QStringLiteral("C flutter @4+1 Could not build the precompiled "
                                          "application for the device.")}
            << 1 << 0 << signingCause;
        const QString archiveFailed = QStringLiteral("C xcodebuild @0+1 ** ARCHIVE FAILED **");
        QTest::newRow("only consequences: the first of them")
            << QByteArray("** ARCHIVE FAILED **\n"
                          "The following build commands failed:\n"
                          "\tPhaseScriptExecution [CP]\\ Embed\\ Pods\\ Frameworks "
                          "/Users/b/Build/Script.sh (in target 'Runner' from project 'Runner')\n"
                          "\tArchive /Users/b/Runner.xcarchive\n"
                          "(2 failures)\n"
                          "Command PhaseScriptExecution failed with a nonzero exit code\n")
            << QStringList{archiveFailed,
                           QStringLiteral(
                               "C xcodebuild @1+4 The following build commands failed: "
                               "PhaseScriptExecution [CP]\\ Embed\\ Pods\\ Frameworks "
                               "/Users/b/Build/Script.sh (in target 'Runner' from project "
                               "'Runner'); Archive /Users/b/Runner.xcarchive"),
                           QStringLiteral("C xcodebuild @5+1 Command PhaseScriptExecution failed "
                                          "with a nonzero exit code")}
            << 3 << 0 << archiveFailed;
        // Escape sequences also stand between the path and "error:" and in front of "[!]", so they
        // have to be gone before a line is matched. The second line starts with one of another
        // form, a window title that ends in a bell character.
        QTest::newRow("colour codes")
            << QByteArray("\x1b[1m/Users/b/ios/Runner/A.swift:3:1: \x1b[0;1;31merror: "
                          "\x1b[0m\x1b[1mexpected expression\x1b[0m\n"
                          "\x1b]0;title\x07\x1b[33m[!] Please close any current Xcode "
                          "sessions\x1b[0m\n")
            << QStringList{QStringLiteral(
                               "E compiler /Users/b/ios/Runner/A.swift:3:1 @0+1 expected "
                               "expression"),
                           QStringLiteral(
                               "W cocoapods @1+1 Please close any current Xcode sessions")}
            << 1 << 1 << QString();
        // Splitting at line feeds leaves a carriage return at the end of each line. It must not
        // get into the message, keep the caret line from being recognised, or hide the "BUILD
        // FAILED" line.
        QTest::newRow("line ends of CR and LF")
            << QByteArray("Running Xcode build...\r\n"
                          "lib/main.dart:14:8: Error: Undefined name 'X'.\r\n"
                          "  print(X);\r\n"
                          "        ^\r\n"
                          "** BUILD FAILED **\r\n")
            << QStringList{QStringLiteral("E dart lib/main.dart:14:8 @1+3 Undefined name 'X'."),
                           QStringLiteral("C xcodebuild @4+1 ** BUILD FAILED **")}
            << 1 << 0 << QString();
        // The huge line gives no failure, and the line after it must still be read with its right
        // number. An error with no path or tool in front is put down to xcodebuild.
        QTest::newRow("a line of 1 MB, then an error")
            << QByteArray(1024 * 1024, 'x') + "\nerror: Multiple commands produce 'Runner.app'\n"
            << QStringList{QStringLiteral("E xcodebuild @1+1 Multiple commands produce "
                                          "'Runner.app'")}
            << 1 << 0 << QString();
        // These lines come close to the patterns without being failures: "error" in a compiler
        // flag and in file names, "Error:" inside quoted code, and several harmless mentions of
        // signing. A pattern made too loose shows up here as a failure in a build that succeeded.
        QTest::newRow("a successful build")
            << QByteArray("Running pod install...\n"
                          "    /usr/bin/clang -Werror=return-type -c error_handler.m -o "
                          "error_handler.o\n"
                          "note: Using codesigning identity override: Apple Distribution\n"
                          "Signing Identity:     \"Apple Distribution: Quorix (ABCDE12345)\"\n"
                          "Provisioning Profile: \"Weather AdHoc\"\n"
                          "No code signing needed for target FlutterPluginRegistrant\n"
                          "Compiling, linking and signing...\n"
                          "print('Error: not found') in lib/src/error_view.dart\n"
                          "Command line invocation:\n"
                          "** ARCHIVE SUCCEEDED **\n"
                          "Built build/ios/iphoneos/Runner.app (24.1MB)\n")
            << QStringList{} << 0 << 0 << QString();
    }

    void recognisesFailures()
    {
        QFETCH(QByteArray, log);
        QFETCH(QStringList, failures);
        QFETCH(int, errors);
        QFETCH(int, warnings);
        QFETCH(QString, firstCause);

        const BuildFailureScanner scanner = scanned(log);
        QStringList found;
        for (const BuildFailure& failure : scanner.failures())
            found.append(describe(failure));
        // The whole list is compared in order, so a failure too many is caught as surely as a
        // missing one.
        QCOMPARE(found, failures);
        QCOMPARE(scanner.errorCount(), errors);
        QCOMPARE(scanner.warningCount(), warnings);
        const std::optional<BuildFailure> cause = scanner.firstCause();
        // An empty text in a row does not mean that no cause is expected: the cause must then be
        // the first failure of error severity. That search does not look at the consequence mark,
        // so a row in which a consequence comes before the real cause has to name the cause.
        if (firstCause.isEmpty()) {
            // The first error, or none at all.
            const auto error = std::find_if(
                scanner.failures().cbegin(), scanner.failures().cend(),
                [](const BuildFailure& failure) { return failure.severity == Severity::error; });
            QCOMPARE(cause.has_value(), error != scanner.failures().cend());
            if (cause)
                QCOMPARE(describe(*cause), describe(*error));
        } else if (firstCause == QStringLiteral("cocoapods")) {
            // The row with this word checks just the kind and that the cause is no consequence,
            // without repeating the long message.
            QVERIFY(cause && cause->kind == Kind::cocoapods && !cause->consequence);
        } else {
            QVERIFY(cause);
            QCOMPARE(describe(*cause), firstCause);
        }
    }

    void messagesAreCut()
    {
        // There is no line feed after the message, so the log is a single line of a little over 1
        // MB.
        const QByteArray line = "/p/a.swift:1:1: error: " + QByteArray(1024 * 1024, 'm');
        const BuildFailureScanner scanner = scanned(line);
        // Stops the test when the list is empty, since front() may not be called then.
        QCOMPARE(scanner.failures().size(), 1);
        const QString message = scanner.failures().front().message;
        // The limit applies to the text before the ellipsis, which is one more character in a
        // QString.
        QCOMPARE(message.size(), BuildFailureScanner::maxMessageLength + 1);
        QVERIFY(message.endsWith(u'…'));
    }

    // Thousands of warnings are counted past what is kept, and never crowd out
    // the errors.
    void keepsABoundedNumber()
    {
        QByteArray log;
        // Each warning names another line of the file, so none can pass for a repeat of an earlier
        // one. Five more than the limit show the difference between counting and keeping.
        for (int n = 0; n < BuildFailureScanner::maxKept + 5; ++n)
            log += "/p/Pods/A.m:" + QByteArray::number(n + 1) + ":1: warning: deprecated\n";
        log += "/p/Runner/B.swift:2:3: error: type 'B' has no member 'c'\n";
        const BuildFailureScanner scanner = scanned(log);
        // The count goes on past the limit, while the list holds maxKept warnings and, on top of
        // them, the error that came after the limit was reached.
        QCOMPARE(scanner.warningCount(), BuildFailureScanner::maxKept + 5);
        QCOMPARE(scanner.failures().size(), BuildFailureScanner::maxKept + 1);
        QCOMPARE(scanner.failures().back().message, QStringLiteral("type 'B' has no member 'c'"));
        QCOMPARE(scanner.firstCause()->line, 2);
    }

    // The follower of a log scans what arrives in pieces (a line cut by the
    // end of a block included), and a replaced log from its start.
    void followsTheLog()
    {
        // The log is declared before its follower, so it is destroyed after it. The follower goes
        // on reading the log after its construction and must not outlive it.
        BuildLog log;
        BuildFailures failures(log);
        // The spy has to exist before the first append, or the signals of that round would be
        // missed.
        QSignalSpy changed(&failures, &BuildFailures::changed);
        // The filler and its line feed take blockBytes - 39 characters, which leaves 39 before the
        // limit. The path of the error that follows is 47 characters long, so the limit falls
        // inside the path.
        log.append(QString(BuildLog::blockBytes - 40, u'.') + u'\n');
        log.append(QStringLiteral("/Users/builder/app/ios/Runner/AppDelegate.swift:12:9: error: "
                                  "cannot find 'Foo' in scope\n"));
        // This line has no line feed yet, and its text so far already counts as an error.
        log.append(QStringLiteral("ld: symbol(s) not found for arch"));
        // The scan may still be under way when append() returns. The macro processes events until
        // the follower is idle or a time limit is reached; results read earlier could be those of
        // an older text.
        QTRY_VERIFY(failures.isIdle());
        QCOMPARE(failures.errorCount(), 2);
        QCOMPARE(failures.failures().size(), 2);
        QCOMPARE(failures.failures().back().message,
                 QStringLiteral("symbol(s) not found for arch"));
        QCOMPARE(failures.firstCause()->logLine, 1);
        QCOMPARE(failures.firstCause()->path,
                 QStringLiteral("/Users/builder/app/ios/Runner/AppDelegate.swift"));
        // Completes the line that was cut after "arch". The failure made from the unfinished text
        // must be replaced and not joined by a second one, so the count stays at 2.
        log.append(QStringLiteral("itecture arm64\n"));
        QTRY_VERIFY(failures.isIdle());
        QCOMPARE(failures.errorCount(), 2);
        QCOMPARE(failures.failures().back().message,
                 QStringLiteral("symbol(s) not found for architecture arm64"));

        log.replace(u"Resolving dependencies...\nlib/main.dart:14:8: Error: Undefined name 'X'.\n");
        QTRY_VERIFY(failures.isIdle());
        QCOMPARE(failures.failures().size(), 1);
        QCOMPARE(failures.firstCause()->kind, Kind::dart);
        QCOMPARE(failures.firstCause()->logLine, 1);
        // A lower bound, as a follower may report its progress more than once in a round; three
        // rounds of changes have gone by at this point.
        QVERIFY(changed.size() >= 3);
        // An emptied log must take its failures with it, so that no cause is left from the text
        // before.
        log.clear();
        QTRY_VERIFY(failures.isIdle());
        QVERIFY(failures.failures().isEmpty());
        QVERIFY(!failures.firstCause());
    }
};

// Creates a QCoreApplication, which the waiting macros above need to process events, and no
// windowing system. The moc file is included below because the class with Q_OBJECT is declared in
// a source file.
QTEST_GUILESS_MAIN(TestBuildFailureScanner)
#include "tst_build_failure_scanner.moc"
