// What the client does with a failed build's cause: the hint it shows, the
// project file it maps the cause onto, the editor's command it runs to open
// it, and the Markdown it copies.

#include "builds/models/editor_choice.h"
#include "builds/models/editor_command.h"
#include "builds/models/failure_hint.h"
#include "builds/models/failure_texts.h"
#include "builds/models/project_file.h"
#include "fake_platform.h"
#include "l10n/l10n.h"
#include "profile/view_models/editor_settings_view_model.h"
#include "test_files.h"

#include <QtTest>

// Lets the enum travel in a QVariant, as the data columns need. The macro has to stand outside a
// namespace.
Q_DECLARE_METATYPE(BuildFailure::Kind)

namespace {

using Kind = BuildFailure::Kind;

BuildFailure failure(Kind kind, const QString& message, const QString& path = {}, int line = 0)
{
    BuildFailure made;
    made.kind = kind;
    made.message = message;
    made.path = path;
    made.line = line;
    return made;
}

} // namespace

class TestFailureFollowUp : public QObject {
    Q_OBJECT
private slots:
    void hints_data()
    {
        QTest::addColumn<BuildFailure::Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("hint");
        const L10n texts;
        QTest::newRow("no profile")
            << Kind::signing
            << "No profile for team 'AB12CD34EF' matching 'Weather AdHoc' "
               "found: Xcode couldn't find any provisioning profiles"
            << "/Users/builder/project/ios/Runner.xcodeproj" << texts.buildFailureHintSigning();
        // The kind is xcodebuild here and other in the next row, so the signing hint has to come
        // from the message and not from the kind alone.
        QTest::newRow("requires a profile, told by Xcode")
            << Kind::xcodebuild
            << "\"Runner\" requires a provisioning profile. Select a provisioning profile in the "
               "Signing & Capabilities editor."
            << "" << texts.buildFailureHintSigning();
        QTest::newRow("no certificate") << Kind::other
                                        << "No certificate matching 'Apple Distribution: Weather "
                                           "Ltd' for team 'AB12CD34EF' has been found"
                                        << "" << texts.buildFailureHintSigning();
        // CocoaPods and the compiler word the same trouble differently: one speaks of a higher
        // minimum deployment target, the other of a minimum deployment target of iOS 13.0. Both
        // lead to the same hint.
        QTest::newRow("pod needs a higher iOS version")
            << Kind::cocoapods
            << "[!] CocoaPods could not find compatible versions for pod \"firebase_messaging\": "
               "Specs satisfying the dependency were found, but they required a higher minimum "
               "deployment target."
            << "" << texts.buildFailureHintMinimumIos();
        QTest::newRow("module with a higher deployment target")
            << Kind::compiler
            << "compiling for iOS 11.0, but module 'FirebaseCore' has a minimum deployment "
               "target of iOS 13.0"
            << "/Users/builder/project/ios/Runner/AppDelegate.swift"
            << texts.buildFailureHintMinimumIos();
        QTest::newRow("dart compile error")
            << Kind::dart << "Undefined name 'WeatherRepository'."
            << "lib/main.dart" << texts.buildFailureHintDartAnalyze();
        // Same kind and path as the row above, but the message names the Firebase file. The more
        // specific hint must win over the general one for Dart errors.
        QTest::newRow("missing firebase_options.dart, told by Dart")
            << Kind::dart
            << "Error when reading 'lib/firebase_options.dart': No such file or directory"
            << "lib/main.dart" << texts.buildFailureHintFirebaseFile();
        QTest::newRow("missing GoogleService-Info.plist")
            << Kind::xcodebuild
            << "Build input file cannot be found: "
               "'/Users/builder/project/ios/Runner/GoogleService-Info.plist'"
            << "" << texts.buildFailureHintFirebaseFile();
        // A plain compile error gets no hint, although its path is the same as in the deployment
        // target row above.
        QTest::newRow("swift error")
            << Kind::compiler << "cannot find 'WeatherChannel' in scope"
            << "/Users/builder/project/ios/Runner/AppDelegate.swift" << QString();
        QTest::newRow("linker") << Kind::linker << "Undefined symbols for architecture arm64"
                                << "" << QString();
        // The identifier contains both "profile" and "Found", and the file is called Profile.m. A
        // loose search for these words that ignores case would take it for a signing failure.
        QTest::newRow("a profile named in a compile error is no signing failure")
            << Kind::compiler << "use of undeclared identifier 'profileFound'"
            << "/Users/builder/project/ios/Runner/Profile.m" << QString();
    }
    void hints()
    {
        QFETCH(BuildFailure::Kind, kind);
        QFETCH(QString, message);
        QFETCH(QString, path);
        QFETCH(QString, hint);
        // No hint becomes an empty string, so the rows with an empty last column expect that none
        // is offered.
        QCOMPARE(failureHint(failure(kind, message, path)).value_or(QString()), hint);
    }

    // The project as the user has it: some files of the build machine's
    // project, a pod checked out locally, and a link that leads out of it.
    void projectFiles_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("relative"); // empty: no local file

        // The folders /Users/builder/project exist only on the build machine. The longest tail of
        // the path that names a file in the local project is ios/Runner/AppDelegate.swift.
        QTest::newRow("machine path, longest existing suffix")
            << "/Users/builder/project/ios/Runner/AppDelegate.swift"
            << "ios/Runner/AppDelegate.swift";
        QTest::newRow("machine path under another root")
            << "/private/var/build/8f2a/weather_app/ios/Runner/AppDelegate.swift"
            << "ios/Runner/AppDelegate.swift";
        // The project also has lib/main.dart, so a search by file name alone could open the wrong
        // file.
        QTest::newRow("a deeper file wins over a shallower one of the same name")
            << "/Users/builder/project/lib/src/main.dart"
            << "lib/src/main.dart";
        QTest::newRow("dart path relative to the project") << "lib/main.dart"
                                                           << "lib/main.dart";
        QTest::newRow("relative with a dot") << "./lib/main.dart"
                                             << "lib/main.dart";
        QTest::newRow("not in the project") << "/Users/builder/project/lib/gone.dart"
                                            << "";
        // projectFiles() does create this file, so it is refused for lying under Pods and not for
        // being absent.
        QTest::newRow("a pod, even one present locally")
            << "/Users/builder/project/ios/Pods/FirebaseCore/Sources/FIRApp.m"
            << "";
        // The tail lib/main.dart exists in the project. Matching tails without a look at the
        // folders before them would open the user's own file for an error in a package.
        QTest::newRow("the pub cache")
            << "/Users/builder/.pub-cache/hosted/pub.dev/http-1.2.2/lib/main.dart"
            << "";
        QTest::newRow("a plug-in through its link")
            << "/Users/builder/project/ios/.symlinks/plugins/sqflite/ios/Classes/SqflitePlugin.m"
            << "";
        QTest::newRow("the SDK")
            << "/Applications/Xcode.app/Contents/Developer/Platforms/iPhoneOS.platform/Developer/"
               "SDKs/iPhoneOS17.5.sdk/usr/include/main.dart"
            << "";
        QTest::newRow("climbing out of the project") << "../outside.dart"
                                                     << "";
        QTest::newRow("climbing out inside a machine path")
            << "/Users/builder/project/lib/../../outside.dart"
            << "";
        // The link and the file behind it both exist, so a check for existence is not enough: what
        // counts is where the link leads.
        QTest::newRow("a link that leads out of the project") << "lib/escape/secret.dart"
                                                              << "";
        // The folder exists because AppDelegate.swift lies in it, so the search has to ask for a
        // file and not just for an existing path.
        QTest::newRow("a folder is no file") << "/Users/builder/project/ios/Runner"
                                             << "";
        QTest::newRow("no path") << ""
                                 << "";
    }
    void projectFiles()
    {
        QFETCH(QString, reported);
        QFETCH(QString, relative);
        QTemporaryDir outside;
        // Has to exist, or the row with the link would come out empty merely because nothing is
        // there.
        writeTestFile(outside.filePath(QStringLiteral("secret.dart")), "secret");
        QTemporaryDir project;
        for (const char* file :
             {"ios/Runner/AppDelegate.swift", "lib/main.dart", "lib/src/main.dart",
              "ios/Pods/FirebaseCore/Sources/FIRApp.m", "pubspec.yaml"})
            writeTestFile(project.filePath(QString::fromLatin1(file)), "code\n");
        // Comes after the loop, which puts files into lib: the link can only be made in a folder
        // that exists.
        QVERIFY(QFile::link(outside.path(), project.filePath(QStringLiteral("lib/escape"))));

        const std::optional<ProjectFile> found = ProjectFile::find(project.path(), reported);
        // A search without a result counts as an empty path, which is how the rows state that no
        // local file is expected.
        QCOMPARE(found ? found->relativePath : QString(), relative);
        // The expected path starts with the project folder as it was passed in. If the temporary
        // folder is itself reached through a link, a path with its links resolved would differ
        // here.
        if (found)
            QCOMPARE(found->localPath, QDir(project.path()).filePath(relative));
        // Without a project folder nothing may be found, not even for the paths that match above.
        QVERIFY(!ProjectFile::find(QString(), reported));
    }

    void editorCommands_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments"); // empty program: refused

        const QString swift = QStringLiteral("/home/ana/weather/ios/Runner/AppDelegate.swift");
        // A preset brings its own command line, so the second member stays empty. The 11 in the
        // expected arguments is the line number that editorCommands() passes for all rows.
        QTest::newRow("Visual Studio Code")
            << EditorChoice{EditorChoice::Preset::vsCode, {}}.commandLine() << swift << "code"
            << QStringList{"--goto", swift + ":11"};
        // This editor takes the line as an argument of its own ahead of the file, not as a suffix
        // of the file name.
        QTest::newRow("Android Studio")
            << EditorChoice{EditorChoice::Preset::androidStudio, {}}.commandLine() << swift
            << "studio" << QStringList{"--line", "11", swift};
        QTest::newRow("IntelliJ IDEA")
            << EditorChoice{EditorChoice::Preset::intellij, {}}.commandLine() << swift << "idea"
            << QStringList{"--line", "11", swift};
        QTest::newRow("Sublime Text")
            << EditorChoice{EditorChoice::Preset::sublimeText, {}}.commandLine() << swift << "subl"
            << QStringList{swift + ":11"};
        // Both kinds of quotes hold a word together, and a backslash keeps a double quote inside
        // double quotes as text. Placeholders are filled in within quotes as well.
        QTest::newRow("quoted program and argument")
            << "\"/opt/My Editor/bin/edit\" -g '{file}:{line}' --title \"a \\\"b\\\"\"" << swift
            << "/opt/My Editor/bin/edit" << QStringList{"-g", swift + ":11", "--title", "a \"b\""};
        QTest::newRow("escaped blank")
            << "my\\ editor +{line} {file}" << swift << "my editor" << QStringList{"+11", swift};
        // The command is split into words before the file name goes in. The other way round, this
        // name would fall apart into /home/ana/my and app/lib/main.dart:11.
        QTest::newRow("blanks in the file name")
            << "code --goto {file}:{line}"
            << "/home/ana/my app/lib/main.dart"
            << "code" << QStringList{"--goto", "/home/ana/my app/lib/main.dart:11"};
        // The whole name has to arrive as one argument with its characters unchanged, since
        // nothing in it is to be expanded or split.
        QTest::newRow("shell syntax in the file name stays text")
            << "subl {file}:{line}"
            << "/home/ana/app/$(touch pwned);rm -rf ~ `id` | x.dart"
            << "subl" << QStringList{"/home/ana/app/$(touch pwned);rm -rf ~ `id` | x.dart:11"};
        // If the name went in before the splitting, its apostrophe would open a quoted part, and
        // the text after the line break could become an option.
        QTest::newRow("quotes and a line break in the file name")
            << "idea --line {line} {file}"
            << "/home/ana/app/it's \"x\"\n--help.dart"
            << "idea" << QStringList{"--line", "11", "/home/ana/app/it's \"x\"\n--help.dart"};
        // Replacing {file} first and then {line} in the result would turn the name into
        // 11{file}.dart. Only the placeholders of the command itself count.
        QTest::newRow("a placeholder in the file name is not replaced again")
            << "code --goto {file}:{line}"
            << "/home/ana/app/{line}{file}.dart"
            << "code" << QStringList{"--goto", "/home/ana/app/{line}{file}.dart:11"};
        // The semicolon has no blank before it, so it sticks to the file name, and the words after
        // it become ordinary arguments of edit.
        QTest::newRow("shell operators in the command are arguments")
            << "edit {file}; rm -rf ~" << swift << "edit"
            << QStringList{swift + ";", "rm", "-rf", "~"};
        // The editor would take this name for one of its options. An absolute path begins with a
        // slash and cannot be misread that way.
        QTest::newRow("a relative file could read as an option") << "code --goto {file}:{line}"
                                                                 << "--help"
                                                                 << "" << QStringList{};
        QTest::newRow("no file placeholder") << "code --goto" << swift << "" << QStringList{};
        // The first word names the program, so this command would run the reported file instead of
        // opening it.
        QTest::newRow("the file as the program") << "{file} {line}" << swift << "" << QStringList{};
        // Where the last word ends is unclear, so the command is refused as a whole rather than
        // guessed at.
        QTest::newRow("quote left open") << "code '{file}" << swift << "" << QStringList{};
        QTest::newRow("blank") << "   " << swift << "" << QStringList{};
    }
    void editorCommands()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, file);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const std::optional<EditorCommand::Invocation> invocation =
            EditorCommand::invocation(commandLine, file, 11);
        // An empty program column means that no invocation may come back. The check comes first
        // because the comparisons below need one.
        QCOMPARE(invocation.has_value(), !program.isEmpty());
        if (invocation) {
            QCOMPARE(invocation->program, program);
            QCOMPARE(invocation->arguments, arguments);
        }
    }

    // The profile keeps a preset at once, and the user's own command only
    // once it can be used.
    void editorSettingsKeepOnlyUsableCommands()
    {
        // The view model saves here and EditorChoice::load reads from here, so the test sees what
        // was really kept and not just what the view model shows.
        MemoryPreferences preferences;
        EditorSettingsViewModel settings(preferences);
        // With nothing stored yet, the choice falls back to the system's opener.
        QCOMPARE(settings.preset(), EditorChoice::Preset::systemOpener);
        settings.choosePreset(EditorChoice::Preset::sublimeText);
        QCOMPARE(EditorChoice::load(preferences).commandLine(),
                 QStringLiteral("subl {file}:{line}"));

        // There is no command of the user's own yet, so the choice shows an error and is not
        // saved.
        settings.choosePreset(EditorChoice::Preset::custom);
        QCOMPARE(settings.commandError(), L10n().profileEditorCommandEmpty());
        // Without {file} the editor would not learn what to open, so this text is not saved
        // either.
        settings.setCustomCommand(QStringLiteral("gedit +{line}"));
        QCOMPARE(settings.commandError(), L10n().profileEditorCommandNoFile());
        // After two unusable states the stored choice is still the last one that worked.
        QCOMPARE(EditorChoice::load(preferences).preset, EditorChoice::Preset::sublimeText);
        // The first usable command saves the custom preset and its text together, without a second
        // call to choosePreset().
        settings.setCustomCommand(QStringLiteral("gedit +{line} {file}"));
        QVERIFY(!settings.commandError());
        const EditorChoice kept = EditorChoice::load(preferences);
        QCOMPARE(kept.preset, EditorChoice::Preset::custom);
        QCOMPARE(kept.commandLine(), QStringLiteral("gedit +{line} {file}"));
        // A new view model on the same preferences must start with the saved command.
        QCOMPARE(EditorSettingsViewModel(preferences).customCommand(), kept.customCommand);
    }

    void markdownReport()
    {
        Build build;
        // The underscore and the asterisks mean emphasis in Markdown, so the heading has to escape
        // them.
        build.name = QStringLiteral("weather_*beta*");
        build.buildType = QStringLiteral("ad hoc");
        build.application = QStringLiteral("Weather");
        build.flutterVersion = QStringLiteral("3.24.5");
        build.minSdk = QStringLiteral("12.0");
        build.appVersion = QStringLiteral("1.4.0");
        build.buildNumber = 17;
        build.errorMessage = QStringLiteral("Command SwiftCompile failed with a nonzero exit code");
        const BuildFailure cause =
            failure(Kind::compiler, QStringLiteral("cannot find 'Weather_Channel' in scope"),
                    QStringLiteral("/Users/builder/project/ios/Runner/AppDelegate.swift"), 11);
        // The first line carries terminal colour codes and a carriage return, which must not reach
        // the report. The last one contains three backticks, which would close an ordinary code
        // fence too early.
        const QStringList context{
            QStringLiteral("\x1B[1mCompileSwift normal arm64\x1B[0m\r"),
            QStringLiteral("/Users/builder/project/ios/Runner/AppDelegate.swift:11:5: error: "
                           "cannot find 'Weather_Channel' in scope"),
            QStringLiteral("    let fence = \"```\""),
        };
        // The place is handed over ready to print, as the path within the project with its line.
        // The report shows it in place of the build machine's path held in cause.
        const QString markdown = FailureTexts::markdown(
            {build, cause, QStringLiteral("ios/Runner/AppDelegate.swift:11"), context});
        // Weather_Channel is escaped in the cause line but left alone inside the fence, where
        // Markdown takes text literally. The fence has four backticks, one more than the longest
        // run in the log lines.
        QCOMPARE(markdown,
                 QStringLiteral(
                     "### Build weather\\_\\*beta\\* failed\n"
                     "\n"
                     "**Cause (Compiler):** cannot find 'Weather\\_Channel' in scope\n"
                     "\n"
                     "**File:** `ios/Runner/AppDelegate.swift:11`\n"
                     "\n"
                     "**Service message:** Command SwiftCompile failed with a nonzero exit code\n"
                     "\n"
                     "````text\n"
                     "CompileSwift normal arm64\n"
                     "/Users/builder/project/ios/Runner/AppDelegate.swift:11:5: error: cannot "
                     "find 'Weather_Channel' in scope\n"
                     "    let fence = \"```\"\n"
                     "````\n"
                     "\n"
                     "**Settings**\n"
                     "\n"
                     "- Build type: ad hoc\n"
                     "- Application: Weather\n"
                     "- Flutter version: 3.24.5\n"
                     "- Minimal iOS SDK: 12.0\n"
                     "- App version: 1.4.0\n"
                     "- Build number: 17\n"));
    }

    void notificationLine()
    {
        const BuildFailure cause =
            failure(Kind::compiler, QStringLiteral("cannot find 'WeatherChannel' in scope"),
                    QStringLiteral("/Users/builder/project/ios/Runner/AppDelegate.swift"), 11);
        // Only the file name is left of the path, since the folders of the build machine would use
        // up the space of a notification.
        QCOMPARE(FailureTexts::oneLine(cause),
                 QStringLiteral("AppDelegate.swift:11: cannot find 'WeatherChannel' in scope"));
        // This failure has neither path nor line, so the text has no place in front of it.
        const QString longLine =
            FailureTexts::oneLine(failure(Kind::linker, QString(500, u'x')), 200);
        // The limit includes the ellipsis, which is a single character, so at most 199 characters
        // of the text stand before it.
        QCOMPARE(longLine.size(), 200);
        QVERIFY(longLine.endsWith(QStringLiteral("…")));
    }
};

QTEST_GUILESS_MAIN(TestFailureFollowUp)
#include "tst_failure_follow_up.moc"
