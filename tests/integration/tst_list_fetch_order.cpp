/*
 * Runs two overlapping fetches of one list against an HTTP server inside the test process and lets
 * the test choose which answer arrives first. A Subject hides which provider is behind the list,
 * so one test body serves five of them. heldFetch() starts a fetch and parks its socket in held_,
 * and answer() later releases a parked request by index. The server, the platform double and held_
 * are shared by the data rows, so init() clears them before each row.
 */
#include "apple_development/provider/apple_provider.h"
#include "apple_development/provider/applications_provider.h"
#include "builds/provider/build_provider.h"
#include "fake_platform.h"
#include "profile/provider/profile_provider.h"
#include "scripted_http_server.h"
#include "team/provider/team_provider.h"
#include "user/models/token_model.h"
#include "user/services/token_manager.h"

#include <QTcpSocket>
#include <QtTest>

namespace {

enum class List { accounts, applications, builds, teams, apiKeys };

// One shared list, seen through what the test needs of it: a fetch, whether it
// is loading, and how many records it holds (-1 while it holds none).
struct Subject {
    // Owns the provider. The three functions below hold the same object as a plain typed pointer,
    // so they may be called only while this Subject is alive; moving the Subject leaves that
    // object where it is.
    std::unique_ptr<QObject> provider;
    std::function<QCoro::Task<>()> fetch;
    std::function<bool()> loading;
    std::function<int()> size;
    QByteArray record; // one record of the list, as the service sends it
};

// The pointer and the member pointer are parameters, so they are copied into the coroutine's frame
// and outlast the lambda call that started it. Whatever the member function's task yields is
// dropped, which gives the providers one common task type.
template <class Provider, class Fetch> QCoro::Task<> fetchOnce(Provider* provider, Fetch fetch)
{
    co_await (provider->*fetch)();
}

template <class Provider, class Fetch, class Records>
Subject subject(Fetch fetch, Records records, QByteArray record)
{
    auto* provider = new Provider;
    return {std::unique_ptr<QObject>(provider),
            [provider, fetch] { return fetchOnce(provider, fetch); },
            [provider] { return provider->loading(); },
            [provider, records] {
                // The records are tested before they are counted, so a list not yet loaded (-1)
                // stays apart from a loaded but empty one (0).
                const auto& listed = (provider->*records)();
                return listed ? int(listed->size()) : -1;
            },
            std::move(record)};
}

Subject subject(List list)
{
    switch (list) {
    case List::accounts:
        return subject<AppleProvider>(
            &AppleProvider::fetchDeveloperAccounts, &AppleProvider::developerAccounts,
            R"({"key":"k1","name":"Main","apple_id":"A1B2C3D4E5","api_key_id":"KEY1234567",
                                          "manager":"demo","applications":[]})");
    case List::applications:
        return subject<ApplicationsProvider>(
            &ApplicationsProvider::fetchApplications, &ApplicationsProvider::applications,
            R"({"key":"a1","name":"One","apple_name":"One","bundle_id":"com.one",
                                                 "account":null})");
    case List::builds:
        return subject<BuildProvider>(&BuildProvider::fetchBuilds, &BuildProvider::builds,
                                      R"({"key":"b1","name":"First","status_code":"succeeded"})");
    case List::teams:
        return subject<TeamProvider>(&TeamProvider::fetchTeams, &TeamProvider::teams,
                                     R"({"key":"t1","name":"Ops"})");
    // An API key is listed as a bare JSON string, not as an object like the other records.
    case List::apiKeys:
        return subject<ProfileProvider>(&ProfileProvider::fetchApiKeys, &ProfileProvider::apiKeys,
                                        R"("key-one")");
    }
    return {};
}

QByteArray ok(const QByteArray& body)
{
    return ScriptedHttpServer::answer("HTTP/1.1 200 OK", body);
}

} // namespace

// A shared list is fetched again whenever what it follows changes, so fetches
// overlap, and their answers can come back in any order. The list shows the
// answer of the fetch started last, and stays loading until it is in.
class TestListFetchOrder : public QObject {
    Q_OBJECT
private:
    ScriptedHttpServer service_;
    FakePlatform platform_;
    QList<QTcpSocket*> held_;

    // Starts a fetch whose request the service holds, once the service has it.
    QCoro::Task<> heldFetch(Subject& subject)
    {
        // The count is taken before the fetch starts, so the wait below sees exactly this fetch's
        // request arrive.
        const qsizetype before = service_.requests().size();
        // The handler has to be queued before the fetch starts, or the request could arrive with
        // nothing set to hold it.
        service_.enqueue([this](QTcpSocket* socket) { held_.append(socket); });
        QCoro::Task<> fetch = subject.fetch();
        // QTRY_COMPARE returns without a value when it fails, which a function returning a task
        // cannot do, so it runs in a lambda of its own.
        [&] { QTRY_COMPARE(service_.requests().size(), before + 1); }();
        return fetch;
    }

    // The index counts held requests in order of arrival since held_ was last cleared: 0 is the
    // older fetch, 1 the newer.
    void answer(int request, const QByteArray& raw)
    {
        held_[request]->write(raw);
        held_[request]->disconnectFromHost();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service_.listen());
        // The port is known only once the server listens, so the address is set after listen().
        qputenv("QUORIX_BASE_URL", "http://127.0.0.1:" + QByteArray::number(service_.port()));
        TokenManager::registerToken(TokenModel{"tok-secret"});
        platform_.install();
    }

    void init()
    {
        held_.clear();
        service_.clearScript();
        service_.clearRequests();
        platform_.notifications->shown.clear();
    }

    void theLastStartedFetchWins_data()
    {
        QTest::addColumn<List>("list");
        QTest::addColumn<bool>("olderAnswersFirst");
        const std::pair<const char*, List> lists[] = {{"accounts", List::accounts},
                                                      {"applications", List::applications},
                                                      {"builds", List::builds},
                                                      {"teams", List::teams},
                                                      {"API keys", List::apiKeys}};
        for (const auto& [name, list] : lists) {
            QTest::addRow("%s, older answer first", name) << list << true;
            QTest::addRow("%s, older answer last", name) << list << false;
        }
    }

    // The older fetch's answer is an outage and an empty list in turn: neither
    // may show, whether it comes before or after the newer one.
    void theLastStartedFetchWins()
    {
        QFETCH(List, list);
        QFETCH(bool, olderAnswersFirst);
        // The leading :: is needed because the new variable already hides the function of the same
        // name.
        Subject subject = ::subject(list);
        // Both rounds use the same provider, so the second starts with the record that the first
        // one loaded.
        for (const QByteArray& stale :
             {ScriptedHttpServer::answer("HTTP/1.1 503 Service Unavailable",
                                         R"({"detail":"Down for a moment."})"),
              ok("[]")}) {
            // Restarts the indexes, so that 0 and 1 mean this round's two requests.
            held_.clear();
            QCoro::Task<> older = heldFetch(subject);
            QCoro::Task<> newer = heldFetch(subject);
            QVERIFY(subject.loading());

            if (olderAnswersFirst) {
                answer(0, stale);
                QCoro::waitFor(std::move(older));
                QVERIFY(subject.loading());
                // In the second round this also demands that starting a fetch drops the record
                // kept from the first; otherwise the size would be 1 here.
                QCOMPARE(subject.size(), -1);
                answer(1, ok("[" + subject.record + "]"));
                QCoro::waitFor(std::move(newer));
            } else {
                answer(1, ok("[" + subject.record + "]"));
                QCoro::waitFor(std::move(newer));
                answer(0, stale);
                QCoro::waitFor(std::move(older));
            }
            QVERIFY(!subject.loading());
            QCOMPARE(subject.size(), 1);
            // The outdated 503 must not reach the user as a notification either.
            QVERIFY(platform_.notifications->shown.isEmpty());
        }
    }
};

QTEST_MAIN(TestListFetchOrder)
#include "tst_list_fetch_order.moc"
