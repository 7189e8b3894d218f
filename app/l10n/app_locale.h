#pragma once

#include <QLocale>
#include <QString>

// A locale as the application sees it: a language code and an optional
// country code. Unlike QLocale it can stand for a language without a country.
struct AppLocale {
    QString languageCode;
    QString countryCode;

    // "en" without a country, else "en_GB".
    QString name() const;

    static AppLocale fromQLocale(const QLocale& locale);

    friend bool operator==(const AppLocale&, const AppLocale&) = default;
};
