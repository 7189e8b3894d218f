/*
 * Checks that a wait yields true when its time is up or its signal comes, and false when the
 * object goes first. Two small coroutines await the wait and store its result through a pointer,
 * so an empty optional means still waiting.
 */
#include "commons/utils/signal_or_gone.h"

#include <QtTest>

#include <optional>

// Waits that end when the object they wait on goes, so no coroutine stays
// suspended for ever.
class TestSignalOrGone : public QObject {
    Q_OBJECT

    static QCoro::Task<> recordSleep(QObject* owner, std::chrono::milliseconds delay,
                                     std::optional<bool>* outcome)
    {
        *outcome = co_await sleepWhileAlive(owner, delay);
    }

    // The outcome is written after the wait, so the pointer must stay valid until the coroutine
    // has resumed.
    static QCoro::Task<> recordSignal(QObject* sender, std::optional<bool>* outcome)
    {
        *outcome = co_await SignalOrGone(sender, &QObject::objectNameChanged);
    }

private slots:
    void sleepEndsWhenItsTimeIsUp()
    {
        QObject owner;
        std::optional<bool> outcome;
        recordSleep(&owner, std::chrono::milliseconds(5), &outcome);
        // Still empty: the coroutine has suspended and not run through.
        QVERIFY(!outcome);
        // The timer needs a running event loop, which QTRY_COMPARE provides while it waits.
        QTRY_COMPARE(outcome, std::optional<bool>(true));
    }

    void sleepEndsAtOnceWhenItsOwnerGoes()
    {
        auto* owner = new QObject;
        std::optional<bool> outcome;
        recordSleep(owner, std::chrono::hours(1), &outcome);
        QVERIFY(!outcome);
        delete owner;
        // No event loop runs in between, so the coroutine must have resumed during the delete
        // itself.
        QCOMPARE(outcome, std::optional<bool>(false));
    }

    void signalOrGoneTellsWhichCameFirst()
    {
        auto* sender = new QObject;
        std::optional<bool> signalled;
        recordSignal(sender, &signalled);
        sender->setObjectName(QStringLiteral("renamed"));
        QCOMPARE(signalled, std::optional<bool>(true));

        std::optional<bool> gone;
        recordSignal(sender, &gone);
        delete sender;
        QCOMPARE(gone, std::optional<bool>(false));

        std::optional<bool> alreadyGone;
        // With no object to begin with, the wait must end at once instead of suspending.
        recordSignal(nullptr, &alreadyGone);
        QCOMPARE(alreadyGone, std::optional<bool>(false));
    }
};

QTEST_MAIN(TestSignalOrGone)
#include "tst_signal_or_gone.moc"
