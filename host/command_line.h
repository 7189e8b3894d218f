#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

// The program's arguments. They are read before any window exists, so that
// --version and --help answer without a display. The toolkit's own options
// (-platform, -style, ...) are accepted and left to it.
class CommandLine {
public:
    enum class Action { run, showVersion, showHelp, usageError };

    static constexpr int usageErrorStatus = 2;

    // offersBaseUrl: whether --base-url exists (local-environment builds).
    explicit CommandLine(bool offersBaseUrl);

    Action parse(const QStringList& arguments);

    // The service address given with --base-url.
    std::optional<QString> baseUrl() const { return baseUrl_; }

    // Prints what a non-run action asks for and gives the exit status: the
    // version or the help on standard output with 0, the error and the usage on
    // standard error with usageErrorStatus. Needs the application object.
    int answer(Action action) const;

private:
    QCommandLineParser parser_;
    bool offersBaseUrl_;
    std::optional<QString> baseUrl_;
    QString error_;
};
