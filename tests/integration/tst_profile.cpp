/*
 * Checks how the client lists, generates and deletes the profile's API keys, and what it leaves
 * behind when a request fails. One service process and one fake platform live for the whole run,
 * while the providers are built anew and signed in before each test. The tests drive the view
 * models and compare the provider's list, the recorded toasts and the captured log lines. As the
 * service keeps its keys between tests, a test that creates one also deletes it, so that the next
 * starts from an empty list.
 */
#include "commons/http/api_request.h"
#include "fake_platform.h"
#include "local_service_process.h"
#include "locator.h"
#include "profile/provider/profile_provider.h"
#include "profile/view_models/generate_api_key_view_model.h"
#include "profile/view_models/profile_detail_view_model.h"
#include "service_sign_in.h"
#include "shared_providers.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

namespace {

// A message handler and a category filter are plain function pointers and can carry no state, so
// what they share with logLinesOf lives here.
QStringList capturedLines;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    capturedLines.append(QString::fromLatin1(context.category) + u' ' + message);
}

// Every line of the client's categories, debug ones included, whatever the
// environment's rules say. Installing the filter runs it before the previous
// one is known.
void enableClientCategories(QLoggingCategory* category)
{
    if (previousFilter)
        previousFilter(category);
    // Comes after the previous filter, whose rules could otherwise switch the debug lines off
    // again.
    if (QByteArray(category->categoryName()).startsWith("quorix."))
        category->setEnabled(QtDebugMsg, true);
}

// Runs the work while capturing every line the client logs.
template <class Work> QStringList logLinesOf(Work work)
{
    capturedLines.clear();
    previousFilter = QLoggingCategory::installFilter(enableClientCategories);
    // While this handler is installed nothing reaches the usual output; the old handler and filter
    // come back once the work is done.
    const QtMessageHandler previousHandler = qInstallMessageHandler(captureMessage);
    work();
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::installFilter(previousFilter);
    return capturedLines;
}

} // namespace

// The API keys of the profile against a local service: the shared list, key
// generation and deletion, and their failures.
class TestProfile : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    FakePlatform platform;
    std::unique_ptr<SharedProviders> providers;

    ProfileProvider& profile() { return providers->get<ProfileProvider>(); }
    QList<RecordingNotifications::Shown>& toasts() { return platform.notifications->shown; }

    // Arms one failure in the service: the next request for the path is to get this status. A
    // failed QVERIFY leaves only this helper, not the test that called it, though the test is
    // still recorded as failed.
    void failNext(int status, const QString& path)
    {
        const auto armed =
            QCoro::waitFor(APIRequest::post(QStringLiteral("local-service/fail-next/"),
                                            {{"status", status}, {"path", path}}, false));
        QVERIFY(!armed.hasError);
    }
    void waitForList() { QTRY_VERIFY(!profile().loading()); }
    // What a client holding the key gets from an endpoint.
    int statusWithApiKey(const QString& path, const QString& key)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(service.baseUrl().toString() + path));
        request.setRawHeader("Authorization", "Api-Key " + key.toUtf8());
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // Runs the event loop until the reply ends, for 5 s at most. Without an answer the status
        // attribute is invalid and the result is 0, which equals no HTTP status.
        finished.wait(5000);
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start());
        qputenv("QUORIX_BASE_URL", service.baseUrl().toString().toUtf8());
        platform.install();
    }

    void init()
    {
        providers = std::make_unique<SharedProviders>([] {});
        QVERIFY(signInAtService(providers->userProvider(), "demo@quorix.local", "demo-password"));
        // Signing in sets off the fetch of the list. A test must not begin while it runs, and a
        // toast from it would count as the test's own.
        waitForList();
        toasts().clear();
    }

    void cleanup() { providers.reset(); }

    void signedInSessionFetchesAnEmptyList()
    {
        // The list is optional: this asks for one that was fetched and is empty, which differs
        // from the missing list after a failed fetch.
        QCOMPARE(profile().apiKeys(), QStringList());
        QVERIFY(toasts().isEmpty());
    }

    void generateAddsThePrefixAndNeverLogsTheKey()
    {
        GenerateApiKeyViewModel dialog(profile());
        bool generated = false;
        const QStringList lines =
            logLinesOf([&] { generated = QCoro::waitFor(dialog.onCreateApiKeySubmit()); });

        QVERIFY(generated);
        const QString key = dialog.generatedKey().value_or(QString());
        QVERIFY2(key.size() >= 32, qPrintable(QString::number(key.size())));
        QCOMPARE(profile().apiKeys(), QStringList{key.left(8)});
        // Proves that the request was captured at all, since the loop below would pass on an empty
        // log.
        QVERIFY(!lines.filter("apikeys/new").isEmpty());
        // A line with the whole key also holds its first 8 characters, so looking for the prefix
        // covers both.
        for (const QString& line : lines)
            QVERIFY2(!line.contains(key.left(8)), qPrintable(line));

        // The list the service gives back holds the prefix only.
        QCoro::waitFor(profile().fetchApiKeys());
        QCOMPARE(profile().apiKeys(), QStringList{key.left(8)});

        // A key is no JWT: it does not open the account endpoints.
        QCOMPARE(statusWithApiKey("/api/v1/my-account/", key), 401);

        ProfileDetailViewModel screen(profile());
        QVERIFY(QCoro::waitFor(screen.onDeleteApiKeySubmit(key.left(8))));
        QCOMPARE(profile().apiKeys(), QStringList());
        QCOMPARE(toasts().last().title, "Api Key " + key.left(8) + " removed");
    }

    void deletingAnUnknownKeyKeepsTheList()
    {
        GenerateApiKeyViewModel dialog(profile());
        QVERIFY(QCoro::waitFor(dialog.onCreateApiKeySubmit()));
        const QStringList before = *profile().apiKeys();
        ProfileDetailViewModel screen(profile());
        QSignalSpy changed(&screen, &ProfileDetailViewModel::changed);
        // The slash and the question mark would split the path or begin a query if they went into
        // the address as they are.
        QVERIFY(!QCoro::waitFor(screen.onDeleteApiKeySubmit("a/b?c")));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(profile().apiKeys(), before);
        QCOMPARE(toasts().last().kind, "error");
        QCOMPARE(toasts().last().message, "Not found.");
        QCOMPARE(toasts().last().duration, Notifications::errorDuration);
        // Removes the key again, because the service would keep it for the tests that follow.
        QVERIFY(QCoro::waitFor(screen.onDeleteApiKeySubmit(before.first())));
    }

    void failedFetchLeavesNoList()
    {
        failNext(503, "/api/v1/apikeys/");
        const auto response = QCoro::waitFor(profile().fetchApiKeys());
        QVERIFY(response.hasError);
        QVERIFY(!profile().apiKeys());
        QVERIFY(!profile().loading());
        QCOMPARE(toasts().last().kind, "error");
        QVERIFY(!toasts().last().message.isEmpty());
        // Keys added or removed while there is no list change nothing.
        profile().addApiKey("abcdefgh");
        QVERIFY(!profile().apiKeys());
    }

    void failedGenerationKeepsTheFirstForm()
    {
        failNext(500, "/api/v1/apikeys/new");
        GenerateApiKeyViewModel dialog(profile());
        QSignalSpy changed(&dialog, &GenerateApiKeyViewModel::changed);
        QVERIFY(!QCoro::waitFor(dialog.onCreateApiKeySubmit()));
        QCOMPARE(changed.size(), 1);
        QVERIFY(!dialog.generatedKey());
        // Empty rather than missing: a failed generation leaves the fetched list in place.
        QCOMPARE(profile().apiKeys(), QStringList());
        QCOMPARE(toasts().last().kind, "error");
    }
};

QTEST_MAIN(TestProfile)
#include "tst_profile.moc"
