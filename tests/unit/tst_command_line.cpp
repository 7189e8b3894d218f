/*
 * Checks which action a list of arguments leads to, and which base URL is read from it. Each data
 * row gives the arguments with the program name first, whether the base URL option is offered, and
 * the expected outcome. Every row gets a new CommandLine, so no parse affects another.
 */
#include "command_line.h"

#include <QtTest>

using Action = CommandLine::Action;
// Needed for Action to serve as a data column.
Q_DECLARE_METATYPE(Action)

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("offersBaseUrl");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("baseUrl");
        const QString p = "quorix-desktop";
        QTest::newRow("nothing") << QStringList{p} << false << Action::run << "";
        QTest::newRow("--version")
            << QStringList{p, "--version"} << false << Action::showVersion << "";
        QTest::newRow("-v") << QStringList{p, "-v"} << false << Action::showVersion << "";
        QTest::newRow("--help") << QStringList{p, "--help"} << false << Action::showHelp << "";
        // Help takes precedence even when the version option comes first.
        QTest::newRow("help wins")
            << QStringList{p, "--version", "-h"} << false << Action::showHelp << "";
        QTest::newRow("unknown") << QStringList{p, "--frobnicate"} << true << Action::usageError
                                 << "";
        QTest::newRow("positional")
            << QStringList{p, "project"} << true << Action::usageError << "";
        // Covers a value as a separate argument, a value after "=", and a bare flag. "offscreen"
        // must not be taken for a positional argument, which would be a usage error.
        QTest::newRow("toolkit options left to it")
            << QStringList{p, "-platform", "offscreen", "-style=fusion", "-reverse"} << false
            << Action::run << "";
        QTest::newRow("base url, local build")
            << QStringList{p, "--base-url", "http://127.0.0.1:9000"} << true << Action::run
            << "http://127.0.0.1:9000";
        QTest::newRow("base url with =") << QStringList{p, "--base-url=https://staging.example"}
                                         << true << Action::run << "https://staging.example";
        // The same arguments succeed above where the option is offered; here it must be refused
        // like an unknown one.
        QTest::newRow("base url, production build")
            << QStringList{p, "--base-url", "http://127.0.0.1:9000"} << false << Action::usageError
            << "";
        QTest::newRow("base url without value")
            << QStringList{p, "--base-url"} << true << Action::usageError << "";
        // One row each for another scheme, no scheme, no host, and plain words.
        for (const char* bad : {"ftp://host", "127.0.0.1:9000", "http://", "not an address"})
            QTest::addRow("base url %s", bad)
                << QStringList{p, "--base-url", bad} << true << Action::usageError << "";
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, offersBaseUrl);
        QFETCH(QString, baseUrl);
        CommandLine commandLine(offersBaseUrl);
        // QTEST compares with the "action" column by name, which is why that column is not fetched
        // above.
        QTEST(commandLine.parse(arguments), "action");
        // A missing base URL compares as the empty string the rows expect.
        QCOMPARE(commandLine.baseUrl().value_or(QString()), baseUrl);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
