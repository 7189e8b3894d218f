#pragma once

#include "main/update/appcast_selection.h"
#include "main/update/update_decision.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <chrono>

// The start-up update check: reads the service's appcast and decides whether
// an update is due and whether it blocks. Keep one checker for the life of the
// process: in the local environment it shows the prompt once per run even
// without a newer version, and it remembers that run here.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    struct Options {
        QUrl appcastUrl;
        QString systemName;    // "linux", "macos" or "windows"
        QString systemVersion; // the running system's version
        bool localEnvironment = false;
        std::chrono::milliseconds timeout{15000};
    };

    // The deployment's appcast, this system and the build's environment.
    static Options defaultOptions();

    // The installed version and the ignored version come from the PackageInfo
    // and Preferences registered in the locator.
    explicit UpdateChecker(Options options = defaultOptions(), QObject* parent = nullptr);

    // An appcast that cannot be fetched or read leaves no update due.
    QCoro::Task<UpdateDecision> check();

private:
    QCoro::Task<std::optional<QByteArray>> fetchAppcast();
    UpdateDecision decide(const AppcastSelection& selection);
    void log(const QString& line) const;

    Options options_;
    QNetworkAccessManager network_;
    bool promptedWithoutUpdate_ = false;
};
