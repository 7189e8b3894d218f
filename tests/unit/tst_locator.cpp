/*
 * Checks that the process-wide locator runs a lazy factory once, at the first lookup, and that a
 * later registration replaces an earlier one.
 */
#include "locator.h"

#include <QtTest>

namespace {
struct Counter {
    int value = 0;
};
struct Token {
    QString text;
};
} // namespace

class TestLocator : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, as entries would otherwise carry over.
    void init() { locator().reset(); }

    void lazyEntryIsCreatedOnceAtFirstLookup()
    {
        int created = 0;
        locator().registerLazySingleton<Counter>([&created] {
            ++created;
            return std::make_shared<Counter>();
        });
        QCOMPARE(created, 0);
        // The value written here is read back through a second lookup, which shows both return the
        // same object.
        locator().get<Counter>()->value = 7;
        QCOMPARE(locator().get<Counter>()->value, 7);
        QCOMPARE(created, 1);
    }

    void registeringAgainReplacesTheEntry()
    {
        locator().registerSingleton(std::make_shared<Token>(Token{"first"}));
        locator().registerSingleton(std::make_shared<Token>(Token{"second"}));
        QCOMPARE(locator().get<Token>()->text, QStringLiteral("second"));
        locator().unregister<Token>();
        QVERIFY(!locator().isRegistered<Token>());
    }
};

QTEST_GUILESS_MAIN(TestLocator)
#include "tst_locator.moc"
