/*
 * Checks the parsers for the small text inputs of packaging: .quorix lines, the version in
 * pubspec.yaml, integers and ignore rules. Most tests come in pairs: the function ending in _data
 * fills a table, and its namesake runs once for each row, comparing against the column that QTEST
 * names. Where a parser is expected to log, the test registers the message before parsing, and a
 * message that does not come fails the row.
 */
#include "builds/packaging/ignore_rules.h"
#include "builds/packaging/pubspec_version.h"
#include "builds/packaging/quorix_file.h"
#include "builds/packaging/start_settings_rules.h"

#include <QtTest>

using Lines = QList<QuorixFileLine>;

class TestProjectFiles : public QObject {
    Q_OBJECT
private slots:
    void quorixLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<int>("malformed"); // lines logged as malformed

        // Ends lines with CR LF, a lone CR and LF in one text. CR LF counts as one line end and
        // the last LF opens no further line, or the count of malformed lines would not be 0.
        QTest::newRow("trimmed pairs, any line end")
            << "build-type = ad-hoc\r\nmode=profile\rapp-version=1.2\n"
            << Lines{{"build-type", "ad-hoc"}, {"mode", "profile"}, {"app-version", "1.2"}} << 0;
        // A line is a pair only if it holds exactly one "=". This comment has none, so it is
        // logged like any other malformed line.
        QTest::newRow("comment without =")
            << "# my settings\nmode=debug" << Lines{{"mode", "debug"}} << 1;
        // Splits into the key "#flavor" and a value, so it is well formed; it is then dropped
        // without a warning.
        QTest::newRow("comment with one =")
            << "  #flavor=dev\nmode=debug" << Lines{{"mode", "debug"}} << 0;
        // Two "=" signs make the line malformed: the value is not taken as "a=b".
        QTest::newRow("value holding =")
            << "flavor=a=b\nmode=debug" << Lines{{"mode", "debug"}} << 1;
        // The empty line and the one of three spaces each log a warning, which makes two.
        QTest::newRow("blank line")
            << "mode=debug\n\n   \nflavor=x" << Lines{{"mode", "debug"}, {"flavor", "x"}} << 2;
        // An empty key drops the line silently, whereas an empty value in the next row is kept.
        QTest::newRow("empty key") << " =value\nmode=debug" << Lines{{"mode", "debug"}} << 0;
        QTest::newRow("empty value") << "flavor=" << Lines{{"flavor", ""}} << 0;
    }
    void quorixLines()
    {
        QFETCH(QString, text);
        QFETCH(int, malformed);
        // One registration covers one message, so a row with two malformed lines needs two.
        for (int i = 0; i < malformed; ++i)
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression("^Error in .quorix file line \".*:\" should be KEY=VALUE$"));
        QTEST(QuorixFile::parse(text), "lines");
    }

    // compose writes no blanks around "=" and ends each line, the last included, with LF. Parsing
    // that text must give the same pairs in the same order.
    void quorixTextRoundTrips()
    {
        const Lines lines{
            {"build-type", "configuration"}, {"tunnel-host", "localhost"}, {"mode", "release"}};
        const QString text = QuorixFile::compose(lines);
        QCOMPARE(text,
                 QStringLiteral("build-type=configuration\ntunnel-host=localhost\nmode=release\n"));
        QCOMPARE(QuorixFile::parse(text), lines);
    }

    // The version text is split at "+" and both parts are judged on their own. Only a text that
    // does not give exactly two parts is logged as having the wrong shape.
    void pubspec_data()
    {
        QTest::addColumn<QByteArray>("yaml");
        QTest::addColumn<QString>("appVersion");  // "-" for none
        QTest::addColumn<QString>("buildNumber"); // "-" for none
        QTest::addColumn<QString>("logged");      // start of the log line, or empty

        QTest::newRow("version and build")
            << QByteArray("name: app\nversion: 2.0.1+17\n") << "2.0.1"
            << "17"
            << "";
        QTest::newRow("no build number") << QByteArray("version: 1.2.3\n") << "-"
                                         << "-"
                                         << "Error in pubspec.yaml";
        QTest::newRow("two + signs") << QByteArray("version: 1.2.3+4+5\n") << "-"
                                     << "-"
                                     << "Error in pubspec.yaml";
        // "1.2" lacks a third number and is dropped, yet the build number 5 is still read and
        // nothing is logged.
        QTest::newRow("short app version") << QByteArray("version: 1.2+5\n") << "-"
                                           << "5"
                                           << "";
        // The reverse case: "b5" is no integer, while the app version stands.
        QTest::newRow("text build number") << QByteArray("version: 1.2.3+b5\n") << "1.2.3"
                                           << "-"
                                           << "";
        QTest::newRow("no version") << QByteArray("name: app\n") << "-"
                                    << "-"
                                    << "Error: No version found";
        QTest::newRow("not a mapping") << QByteArray("- 1.0.0+1\n") << "-"
                                       << "-"
                                       << "Error: No version found";
        QTest::newRow("version is a list") << QByteArray("version: [1, 2]\n") << "-"
                                           << "-"
                                           << "Error: No version found";
        QTest::newRow("not YAML") << QByteArray("version: \"1.0.0+1\nname: [") << "-"
                                  << "-"
                                  << "pubspec.yaml is not";
    }
    // Registers the warnings the row expects, parses, and compares both parts.
    void pubspec()
    {
        QFETCH(QByteArray, yaml);
        QFETCH(QString, logged);
        if (!logged.isEmpty()) {
            // Text that is not YAML logs twice: this message, and then the one about the missing
            // version from the branch below.
            if (logged.startsWith("pubspec.yaml is not"))
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression("^" + QRegularExpression::escape(logged)));
            // "Error: No version found" has a colon after "Error", so it does not start with
            // "Error in" and takes this branch.
            if (!logged.startsWith("Error in"))
                QTest::ignoreMessage(QtWarningMsg, "Error: No version found in pubspec.yaml");
            else
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression("^Error in pubspec.yaml file line \".*:\" "
                                                        "should be of shape \"1.0.0\\+1\"$"));
        }
        const PubspecVersion version = PubspecVersion::parse(yaml);
        // A missing value becomes "-", which no row uses as a real version or number.
        QTEST(version.appVersion.value_or("-"), "appVersion");
        QTEST(version.buildNumber.value_or("-"), "buildNumber");
    }

    // A leading sign is accepted, but the whole text must be a number: "12a" is refused and not
    // read as 12.
    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::newRow("digits") << "42" << true;
        QTest::newRow("signed") << "-3" << true;
        QTest::newRow("plus") << "+7" << true;
        QTest::newRow("letters") << "12a" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank inside") << "1 2" << false;
        QTest::newRow("decimal") << "1.5" << false;
    }
    void integers()
    {
        QFETCH(QString, text);
        QTEST(parseInteger(text).has_value(), "parses");
    }

    void ignoreLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("directories");
        QTest::addColumn<QStringList>("files");

        QTest::newRow("directory, star, file")
            << "assets/\ndocs/*\nnotes.txt" << QStringList{"assets", "docs"}
            << QStringList{"assets/", "notes.txt"};
        QTest::newRow("comments and blanks, CR LF") << "# build stuff\r\n\r\nsecret.env\r\n"
                                                    << QStringList{} << QStringList{"secret.env"};
        // Blanks are part of the pattern, so this line names a file whose name begins and ends
        // with one.
        QTest::newRow("lines are not trimmed") << " notes.txt \n"
                                               << QStringList{} << QStringList{" notes.txt "};
        // "*" is dropped altogether, while "/" yields no directory pattern but remains among the
        // file patterns.
        QTest::newRow("lone star and slash name nothing")
            << "*\n/\nlib" << QStringList{} << QStringList{"/", "lib"};
    }
    void ignoreLines()
    {
        QFETCH(QString, text);
        const IgnoreRules rules = IgnoreRules::parse(text);
        QTEST(rules.directoryPatterns, "directories");
        QTEST(rules.filePatterns, "files");
    }

    void ignoreMatchesRelativePaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("directory");
        QTest::addColumn<bool>("excluded");
        QTest::newRow("lib") << "lib" << true << false;
        QTest::newRow("build") << "build" << true << true;
        // The built-in rule matches any directory whose name contains "build", not just the exact
        // name.
        QTest::newRow("buildscripts") << "buildscripts" << true << true;
        QTest::newRow("ios") << "ios" << true << false;
        QTest::newRow("assets") << "assets" << true << true;
        QTest::newRow("notes.txt") << "notes.txt" << false << true;
        QTest::newRow("source.zip") << "source.zip" << false << true;
        QTest::newRow(".app.zip") << ".app.zip" << false << true;
        QTest::newRow("quorix.patch") << "quorix.patch" << false << true;
        QTest::newRow("pubspec.yaml") << "pubspec.yaml" << false << false;
        // The "build" rule applies to directories, so a file of that name is packed.
        QTest::newRow("file named build") << "build" << false << false;
    }
    void ignoreMatchesRelativePaths()
    {
        QFETCH(QString, name);
        QFETCH(bool, directory);
        // Joins parsed and built-in rules: "assets" and "notes.txt" are excluded by the text, the
        // zip, patch and build names by withBuiltIns().
        const IgnoreRules rules = IgnoreRules::parse("assets/\nnotes.txt").withBuiltIns();
        // The directory column picks the method to ask, since the same name can give different
        // answers for a file and a folder.
        QTEST(directory ? rules.excludesDirectory(name) : rules.excludesFile(name), "excluded");
    }
};

QTEST_GUILESS_MAIN(TestProjectFiles)
#include "tst_project_files.moc"
