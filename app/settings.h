#pragma once

#include <QString>
#include <chrono>

enum class Environment { local, prod };

// Deployment-wide configuration, fixed when the client is built.
struct Settings {
    Environment environment;
    QString base; // web address of the service, no trailing slash
    QString api;  // base address of the HTTP API

    // Other outside addresses of the deployment.
    QString documentationUrl;
    QString discordUrl;
    QString cliSourceUrl;
    QString supportEmail;

    // Time limits of service calls: a JSON call must complete within
    // `requestTimeout`; an upload or download fails after `transferIdleTimeout`
    // without progress. The service may take `serviceWaitTimeout` before it
    // answers an upload it stores, a download it prepares or a build it stops.
    std::chrono::milliseconds requestTimeout{30000};
    std::chrono::milliseconds transferIdleTimeout{60000};
    std::chrono::milliseconds serviceWaitTimeout{600000};
};

// Created at first use and never changed afterwards. In a local-environment
// build the variable QUORIX_BASE_URL may point base and api at another local
// service, and QUORIX_REQUEST_TIMEOUT_MS, QUORIX_TRANSFER_IDLE_TIMEOUT_MS and
// QUORIX_SERVICE_WAIT_TIMEOUT_MS shorten the time limits, and the certificate
// authorities of the PEM file QUORIX_EXTRA_CA_FILE are trusted besides the
// system's (for a local front end with a throw-away certificate); production
// builds read no environment variable.
const Settings& settings();

// Whether this build runs against the local development environment.
bool isLocalEnvironment();

// Local-environment builds only: points base and api at this address, ahead of
// the variable (the host's --base-url). Takes effect only before the first use
// of settings(); production builds ignore it.
void overrideLocalBaseUrl(const QString& address);
