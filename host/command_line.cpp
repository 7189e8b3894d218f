/*
 * Turns the program's arguments into one action and answers the actions that end the program at
 * once. The constructor declares the options, parse() picks the action and keeps the error text or
 * the service address, and answer() and baseUrl() read what parse() kept, so parse() has to run
 * first. An argument the parser does not know is a usage error even next to --help.
 */
#include "command_line.h"

#include <QCoreApplication>
#include <QUrl>
#include <cstdio>

namespace {

const QString baseUrlOption = QStringLiteral("base-url");

// Options that QGuiApplication and QApplication take out of the arguments
// themselves; listed so that they are not refused as unknown.
void acceptToolkitOptions(QCommandLineParser& parser)
{
    // These take a value. Declared as plain flags, "-platform offscreen" would leave "offscreen"
    // behind as a positional argument, which parse() refuses.
    const char* const withValue[] = {
        "platform",        "platformpluginpath", "platformtheme", "plugin",
        "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
        "display",         "geometry",           "name",          "style",
        "stylesheet",      "qmljsdebugger"};
    const char* const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    for (const char* name : withValue) {
        QCommandLineOption option(QLatin1String(name), {}, QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : flags) {
        QCommandLineOption option{QString::fromLatin1(name)};
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

bool isServiceAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

CommandLine::CommandLine(bool offersBaseUrl)
    : offersBaseUrl_(offersBaseUrl)
{
    parser_.setApplicationDescription(
        QStringLiteral("Desktop client of Quorix: builds iOS apps from Flutter projects."));
    // Makes "-platform" the long option "platform" instead of a row of one-letter options.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.addOption(
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help.")});
    parser_.addVersionOption();
    if (offersBaseUrl_)
        parser_.addOption({baseUrlOption,
                           QStringLiteral("Address of the local service to use instead of the "
                                          "QUORIX_BASE_URL variable or the built-in one."),
                           QStringLiteral("URL")});
    acceptToolkitOptions(parser_);
}

CommandLine::Action CommandLine::parse(const QStringList& arguments)
{
    // Clears what an earlier call left, so that an old address or error does not outlive a new
    // parse.
    baseUrl_.reset();
    error_.clear();
    // Unlike process(), parse() returns false on an error instead of printing and exiting, which
    // leaves the output and the status to answer().
    if (!parser_.parse(arguments)) {
        error_ = parser_.errorText();
        return Action::usageError;
    }
    // Help and version are looked at before the positional arguments, so "--help extra" still
    // shows the help.
    if (parser_.isSet(QStringLiteral("help")))
        return Action::showHelp;
    if (parser_.isSet(QStringLiteral("version")))
        return Action::showVersion;
    if (!parser_.positionalArguments().isEmpty()) {
        error_ =
            QStringLiteral("Unexpected argument '%1'.").arg(parser_.positionalArguments().first());
        return Action::usageError;
    }
    if (offersBaseUrl_ && parser_.isSet(baseUrlOption)) {
        // When the option is repeated, value() gives the last one. An empty value has no scheme
        // and is refused below.
        const QString address = parser_.value(baseUrlOption);
        if (!isServiceAddress(address)) {
            error_ =
                QStringLiteral("--base-url needs an http or https address, not '%1'.").arg(address);
            return Action::usageError;
        }
        baseUrl_ = address;
    }
    return Action::run;
}

int CommandLine::answer(Action action) const
{
    switch (action) {
    case Action::showVersion:
        print(stdout, QCoreApplication::applicationName() + QLatin1Char(' ') +
                          QCoreApplication::applicationVersion() + QLatin1Char('\n'));
        return 0;
    case Action::showHelp:
        // helpText() takes the program's name for its usage line from the application object,
        // which is why one must exist by now.
        print(stdout, parser_.helpText());
        return 0;
    case Action::usageError:
        print(stderr, error_ + QLatin1Char('\n') + parser_.helpText());
        return usageErrorStatus;
    case Action::run:
        break;
    }
    return 0;
}
