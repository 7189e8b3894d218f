/*
 * Checks the texts and locale handling of the client: the message list against the installed table
 * and the built-in defaults, texts with values filled in, the choice of a table by locale name,
 * and the rules that normalise and resolve locales. The catalogue is shared by the whole process
 * and keeps its last installed table from one test to the next. Tests that depend on a table being
 * there or not therefore install or remove it themselves first. Most tests come as a pair, where
 * the _data method builds the rows and its namesake compares them.
 */
#include "l10n/app_locale.h"
#include "l10n/app_localization_delegate.h"
#include "l10n/l10n.h"
#include "l10n/language_subtags.h"
#include "l10n/locale_resolution.h"
#include "l10n/message_catalogue.h"

#include <QtTest>

#include <functional>

namespace {

// Every entry of the message list, with the simple keys' accessors.
struct Entry {
    // The key as spelled in the list, which is also the name of the L10n member.
    QString key;
    QString text;
    // Empty for messages with parameters, which cannot be called with an L10n alone; test it
    // before calling.
    std::function<QString(const L10n&)> accessor;
};

// Builds the list anew at each call from the same message list that the L10n members are named
// after, so a new message is covered without a change here.
QList<Entry> entries()
{
    // The included list expands to one braced initialiser per message through the two macros,
    // which are undefined again right after. Taking &L10n::key also makes the build fail if a
    // simple key has no member of that name.
    return {
#define QUORIX_MESSAGE(key, text) {QStringLiteral(#key), QStringLiteral(text), &L10n::key},
#define QUORIX_PARAM_MESSAGE(key, text) {QStringLiteral(#key), QStringLiteral(text), nullptr},
#include "l10n/messages.inc"
#undef QUORIX_PARAM_MESSAGE
#undef QUORIX_MESSAGE
    };
}

// Short form for the rows below. In test methods that fetch a column named locale, the local
// variable hides this function, so it is called from the _data methods.
AppLocale locale(const QString& language, const QString& country = QString())
{
    return {language, country};
}

// Any name without a table leaves the catalogue with none installed.
void uninstallTables()
{
    // The previous table goes too, so lookups find nothing and the accessors fall back to their
    // default texts.
    MessageCatalogue::install(QStringLiteral("xx"));
}

} // namespace

// Both types are used as test data columns, which need them as metatypes.
Q_DECLARE_METATYPE(AppLocale)
Q_DECLARE_METATYPE(std::optional<AppLocale>)

class TestL10n : public QObject {
    Q_OBJECT

private slots:
    void catalogueHoldsEveryKeyWithAText()
    {
        const QList<Entry> all = entries();
        QVERIFY(!all.isEmpty());
        QSet<QString> keys;
        for (const Entry& entry : all) {
            QVERIFY2(!entry.text.isEmpty(), qPrintable(entry.key));
            // Looked up before it is inserted, so the second of two equal keys fails and is named
            // in the output.
            QVERIFY2(!keys.contains(entry.key), qPrintable(entry.key));
            keys.insert(entry.key);
        }
    }

    // Each message must read the same from the table and from the default compiled into its
    // accessor, so a text changed in one place alone fails here.
    void englishTableMatchesDefaults()
    {
        const L10n l10n;
        // The pass without a table comes second, which also shows that a loaded table can be
        // removed again.
        for (bool installed : {true, false}) {
            if (installed)
                AppLocalizationDelegate().load(locale(QStringLiteral("en")));
            else
                uninstallTables();
            for (const Entry& entry : entries()) {
                const auto tableText = MessageCatalogue::lookup(entry.key);
                // Guards the rest of the pass: without it, a table left in place would make the
                // default texts look tested.
                QCOMPARE(tableText.has_value(), installed);
                if (installed)
                    QCOMPARE(*tableText, entry.text);
                // Messages with parameters have no accessor here; parameterisedTexts covers a
                // selection of them with values.
                if (entry.accessor)
                    QCOMPARE(entry.accessor(l10n), entry.text);
            }
        }
    }

    void textsKeepTheirBlanksAndSpelling_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // No table is chosen here, since englishTableMatchesDefaults holds the texts to be equal
        // with and without one.
        const L10n l10n;
        QTest::newRow("trailing blank")
            << l10n.loginSignUpMessage() << QStringLiteral("Don't have an account ? ");
        QTest::newRow("label with value")
            << l10n.buildDetailApp() << QStringLiteral("Application: ");
        // The blank belongs to the text, as this part is the end of a sentence put together from
        // several messages.
        QTest::newRow("leading blank")
            << l10n.buildsListWelcomeFeelingLostPart3() << QStringLiteral(" !");
        QTest::newRow("screen subtitle")
            << l10n.buildsSubTitle() << QStringLiteral("Review your settings");
        QTest::newRow("quotes") << l10n.buildsStartFormModeValidator()
                                << QStringLiteral(
                                       "Select a mode in [\"Debug\", \"Profile\", \"Release\"]");
        // The spelling is part of the expected text, so correcting it in the message list means
        // changing this row too.
        QTest::newRow("spelling kept")
            << l10n.buildsStartWarningBuildNumberError()
            << QStringLiteral("An error occured during the fetch of the maximum build version. "
                              "Please try again later.");
        QTest::newRow("non-ASCII") << l10n.bottomCopyright() << QStringLiteral("© 2026 Quorix");
    }

    void textsKeepTheirBlanksAndSpelling()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // The texts are made here and not in the test method: Qt builds all rows before it runs the
    // first, so by then the table of the last pass would be in place for all of them.
    void parameterisedTexts_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        for (bool installed : {true, false}) {
            if (installed)
                MessageCatalogue::install(QStringLiteral("en"));
            else
                uninstallTables();
            // Keeps the row names of the two passes apart, as in "table/api key" and "default/api
            // key".
            const QByteArray table = installed ? "table/" : "default/";
            const L10n l10n;
            QTest::newRow(table + "apple delete")
                << installed
                << l10n.appleListDeleteModalContent(QStringLiteral("Acme"), QStringLiteral("K1"))
                << QStringLiteral("Everything related to the Developer Account Acme(K1) will be "
                                  "deleted. Are you sure you want to do this ?");
            // Numbers are written plainly, 1234567 and not 1,234,567, and a negative one keeps its
            // sign.
            QTest::newRow(table + "build number without grouping")
                << installed << l10n.buildsStartWarningBuildNumberContent(1234567, -42)
                << QStringLiteral("You have specified 1234567 as build number but you have already "
                                  "made a publication "
                                  "build with number -42. To change it, either modify the \"Build "
                                  "number\" field or "
                                  "modify it in pubspec.yaml. Do you want to continue anyway?");
            QTest::newRow(table + "api key")
                << installed << l10n.profileDeleteApiKeyModalContent(QStringLiteral("abc"))
                << QStringLiteral("Are you sure to delete the API key abc ?");
            QTest::newRow(table + "manager")
                << installed
                << l10n.teamDetailAdminTitle(QStringLiteral("ana"), QStringLiteral("ana@x.io"))
                << QStringLiteral("Manager ana (ana@x.io)");
            QTest::newRow(table + "team delete")
                << installed << l10n.teamDetailDeleteModalContent(QStringLiteral("Core"))
                << QStringLiteral("Are you sure to delete the team Core ?");
            QTest::newRow(table + "member delete")
                << installed << l10n.teamDetailDeleteMemberModalContent(QStringLiteral("bob"))
                << QStringLiteral("Are you sure to remove bob from the team ?");
            QTest::newRow(table + "locked application")
                << installed
                << l10n.teamDetailUpdateApplicationsCheckboxLockedMessage(
                       QStringLiteral("Acme (K1)"))
                << QStringLiteral("available via the account Acme (K1)");
            // Values that look like placeholders must come out untouched. Filling in one value
            // after the other would fail: the {1} brought in by the first value would be replaced
            // by the second.
            QTest::newRow(table + "values are not placeholders")
                << installed
                << l10n.teamDetailAdminTitle(QStringLiteral("{1}%1"), QStringLiteral("{0}"))
                << QStringLiteral("Manager {1}%1 ({0})");
            // One takes the singular; zero and 21 in the next rows take the plural, so neither
            // "more than one" nor the last digit decides.
            QTest::newRow(table + "one file")
                << installed << l10n.buildsStartPreviewSummary(1, QStringLiteral("12 B"))
                << QStringLiteral("1 file, 12 B");
            QTest::newRow(table + "no files")
                << installed << l10n.buildsStartPreviewSummary(0, QStringLiteral("0 B"))
                << QStringLiteral("0 files, 0 B");
            QTest::newRow(table + "many files")
                << installed << l10n.buildDetailApplyPatchContent(21, QStringLiteral("/p"))
                << QStringLiteral("The patch changes 21 files of /p:");
            // The range is joined by an en dash, not a hyphen.
            QTest::newRow(table + "table page") << installed << l10n.dataTablePageRange(11, 20, 25)
                                                << QStringLiteral("11–20 of 25");
            // Null strings count as empty, and the text around them stays, which leaves two blanks
            // in a row.
            QTest::newRow(table + "empty values")
                << installed << l10n.teamDetailAdminTitle(QString(), QString())
                << QStringLiteral("Manager  ()");
        }
    }

    void parameterisedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void loadInstallsEnglishForEveryEnglishVariant_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("hasTable");
        QTest::newRow("en_US") << locale("en", "US") << QStringLiteral("en_US") << true;
        QTest::newRow("en") << locale("en") << QStringLiteral("en") << true;
        // The name is recorded in canonical form, so EN with gb becomes en_GB.
        QTest::newRow("lower-case country")
            << locale("EN", "gb") << QStringLiteral("en_GB") << true;
        // An unsupported locale is still recorded as the current one, though it has no table.
        QTest::newRow("unsupported") << locale("fr", "FR") << QStringLiteral("fr_FR") << false;
    }

    void loadInstallsEnglishForEveryEnglishVariant()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QString, current);
        QFETCH(bool, hasTable);
        // Without this, a table left by the row before could pass for one that load() installed.
        uninstallTables();
        const L10n l10n = AppLocalizationDelegate().load(locale);
        QCOMPARE(MessageCatalogue::currentLocale(), current);
        QCOMPARE(MessageCatalogue::lookup(QStringLiteral("loginTitle")).has_value(), hasTable);
        // Holds for the fr_FR row too, where the accessor falls back to its English default.
        QCOMPARE(l10n.loginTitle(), QStringLiteral("Login"));
    }

    void installChoosesTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasTable");
        QTest::newRow("exact") << "en" << true;
        // With no table for the full name, the part before the separator decides, so en_AU gets
        // the one for en.
        QTest::newRow("language part") << "en_AU" << true;
        QTest::newRow("canonical language part") << "EN-au" << true;
        QTest::newRow("upper-case language") << "EN" << true;
        // Follows rows that installed a table, so it also shows that a name without one drops the
        // table before it.
        QTest::newRow("other language") << "de_DE" << false;
        QTest::newRow("empty") << "" << false;
    }

    void installChoosesTable()
    {
        QFETCH(QString, name);
        QFETCH(bool, hasTable);
        MessageCatalogue::install(name);
        // The name is kept as given, EN-au included, unlike after load(), which records the
        // canonical one.
        QCOMPARE(MessageCatalogue::currentLocale(), name);
        // The explicit optional gives both branches one type, as QCOMPARE needs.
        QCOMPARE(MessageCatalogue::lookup(QStringLiteral("navigationTeam")),
                 hasTable ? std::optional<QString>(QStringLiteral("Teams")) : std::nullopt);
    }

    void delegateAnswers_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<bool>("supported");
        QTest::newRow("en") << locale("en") << true;
        // The language alone decides; the country plays no part.
        QTest::newRow("en_GB") << locale("en", "GB") << true;
        QTest::newRow("fr_FR") << locale("fr", "FR") << false;
        QTest::newRow("empty") << locale("") << false;
    }

    void delegateAnswers()
    {
        QFETCH(AppLocale, locale);
        QFETCH(bool, supported);
        const AppLocalizationDelegate delegate;
        QCOMPARE(delegate.isSupported(locale), supported);
    }

    void localeNames_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("name");
        QTest::newRow("language only") << locale("en") << QStringLiteral("en");
        QTest::newRow("with country") << locale("en", "GB") << QStringLiteral("en_GB");
    }

    void localeNames()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QString, name);
        QCOMPARE(locale.name(), name);
        // The static helper must agree with the locale's own name.
        QCOMPARE(AppLocalizationDelegate::localeName(locale), name);
    }

    void canonicalizedLocale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("already canonical") << "en_US"
                                           << "en_US";
        // The language goes to lower case, the country to upper case, and the hyphen becomes an
        // underscore.
        QTest::newRow("hyphen and cases") << "EN-us"
                                          << "en_US";
        // Four characters are too few for a language, a separator and a country, so even the case
        // stays as it is.
        QTest::newRow("shorter than 5 kept") << "EN-U"
                                             << "EN-U";
        QTest::newRow("language only") << "en"
                                       << "en";
        QTest::newRow("empty") << ""
                               << "";
        // Without a separator the whole name is taken as the language and goes to lower case.
        QTest::newRow("no separator") << "ENGLISH"
                                      << "english";
        // The name is split at its first separator only: zh, then everything after it in upper
        // case with its own hyphen kept.
        QTest::newRow("script and region") << "zh-hant-tw"
                                           << "zh_HANT-TW";
    }

    void canonicalizedLocale()
    {
        QFETCH(QString, name);
        QFETCH(QString, canonical);
        QCOMPARE(AppLocalizationDelegate::canonicalizedLocale(name), canonical);
    }

    // Deprecated language codes map to the ones that replaced them.
    void canonicalLanguageCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("in") << "in"
                            << "id";
        QTest::newRow("iw") << "iw"
                            << "he";
        QTest::newRow("ji") << "ji"
                            << "yi";
        QTest::newRow("jw") << "jw"
                            << "jv";
        QTest::newRow("mo") << "mo"
                            << "ro";
        QTest::newRow("drh") << "drh"
                             << "khk";
        QTest::newRow("tnf") << "tnf"
                             << "prs";
        // Case is ignored when an old code is looked up, and the replacement is in lower case.
        QTest::newRow("upper case") << "IW"
                                    << "he";
        QTest::newRow("current code") << "en"
                                      << "en";
        // A code without a replacement comes back unchanged, capitals included, so the result is
        // not sure to be in lower case.
        QTest::newRow("unknown kept as is") << "Xyz"
                                            << "Xyz";
        QTest::newRow("empty") << ""
                               << "";
    }

    void canonicalLanguageCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, canonical);
        QCOMPARE(canonicalLanguageCode(code), canonical);
    }

    void resolveLocale_data()
    {
        QTest::addColumn<std::optional<AppLocale>>("device");
        QTest::addColumn<QList<AppLocale>>("supported");
        QTest::addColumn<AppLocale>("expected");
        const QList<AppLocale> english{locale("en")};
        QTest::newRow("no device locale") << std::optional<AppLocale>() << english << locale("en");
        // The language is not supported, so the supported locale is used, without the device's
        // country.
        QTest::newRow("fr_FR") << std::optional(locale("fr", "FR")) << english << locale("en");
        // A match on the language is enough, and the result is the device's locale with its
        // country, not the supported entry.
        QTest::newRow("en_GB stays")
            << std::optional(locale("en", "GB")) << english << locale("en", "GB");
        QTest::newRow("en stays") << std::optional(locale("en")) << english << locale("en");
        // iw and he are compared as the same language, yet the result keeps the code the device
        // gave.
        QTest::newRow("deprecated device code kept as given")
            << std::optional(locale("iw", "IL")) << QList<AppLocale>{locale("he")}
            << locale("iw", "IL");
        // The old code may also stand on the supported side: in matches the device's id, and en,
        // first in the list, is passed over.
        QTest::newRow("deprecated supported code")
            << std::optional(locale("id", "ID")) << QList<AppLocale>{locale("en"), locale("in")}
            << locale("id", "ID");
        // With nothing to match, the answer is plain en; the device's US is dropped.
        QTest::newRow("no supported locale")
            << std::optional(locale("en", "US")) << QList<AppLocale>() << locale("en");
    }

    void resolveLocale()
    {
        QFETCH(std::optional<AppLocale>, device);
        QFETCH(QList<AppLocale>, supported);
        QFETCH(AppLocale, expected);
        // The leading colons reach the free function, which this method of the same name would
        // otherwise hide.
        QCOMPARE(::resolveLocale(device, supported), expected);
    }

    void fromQLocale_data()
    {
        QTest::addColumn<QLocale>("qlocale");
        QTest::addColumn<AppLocale>("expected");
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                               << locale("en", "GB");
        QTest::newRow("fr_CA") << QLocale(QLocale::French, QLocale::Canada) << locale("fr", "CA");
        // Israel becomes IL and the language the current code he, not the old iw.
        QTest::newRow("Hebrew") << QLocale(QLocale::Hebrew, QLocale::Israel) << locale("he", "IL");
    }

    void fromQLocale()
    {
        QFETCH(QLocale, qlocale);
        QFETCH(AppLocale, expected);
        QCOMPARE(AppLocale::fromQLocale(qlocale), expected);
    }
};

QTEST_GUILESS_MAIN(TestL10n)
#include "tst_l10n.moc"
