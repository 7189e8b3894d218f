/*
 * Drives the modal dialog and the toast stack on a real, exposed window, using synthetic clicks
 * and keys and then checking the answers and geometry. Each dialog test starts a coroutine that
 * awaits the modal and writes the answer into an Outcome on the test's stack, while the test finds
 * the modal among the window's children and acts on it. Results arrive through the event loop, so
 * checks that depend on them poll with the QTRY macros. Toast tests put a ToastHost on the same
 * window and read its list of toasts as their durations run out.
 */
#include "commons/controls/default_modal.h"
#include "commons/controls/text_toast.h"
#include "commons/controls/toast_host.h"
#include "commons/controls/toast_notification.h"
#include "fake_platform.h"
#include "locator.h"

#include <QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {
// An empty value is a legitimate answer (a click on the backdrop gives it), so it cannot also mean
// "still open"; done carries that separately.
struct Outcome {
    bool done = false;
    std::optional<bool> value;
};

// A QCoro task starts running at the call, so the modal already exists when this returns and the
// caller can look it up at once. The rest runs when the dialog is answered and writes through
// outcome, which must therefore outlive the dialog.
QCoro::Task<> openDialog(QWidget* screen, Outcome* outcome, bool noSelection,
                         Button::Action onConfirmPressed)
{
    outcome->value = co_await defaultModalFunction(
        screen, QStringLiteral("Delete the key?"), QStringLiteral("It cannot be undone."),
        QStringLiteral("Cancel"), QStringLiteral("Delete"), nullptr, noSelection,
        std::move(onConfirmPressed));
    // Set after value, so a test that has seen done can read the answer.
    outcome->done = true;
}

// The count goes up before the first suspension, so it shows a call as soon as the click is
// handled. The 20 ms timer keeps the action pending long enough to observe the busy button. The
// answer is copied at the call, so a later change by the caller affects only the next call.
QCoro::Task<bool> answerLater(int* calls, bool answer)
{
    ++*calls;
    QTimer timer;
    timer.start(20);
    co_await timer;
    co_return answer;
}
} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so no dialog or toast carries
    // over from one case to the next.
    void init()
    {
        FakePlatform platform;
        platform.install();
        window_ = std::make_unique<QWidget>();
        window_->resize(1000, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() { window_.reset(); }

    void closesWithTheAnswerOfWhatWasPressed_data()
    {
        QTest::addColumn<QString>("target"); // object name, or empty for the backdrop
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::newRow("confirm") << "DefaultModalConfirm" << std::optional<bool>(true);
        QTest::newRow("cancel") << "DefaultModalCancel" << std::optional<bool>(false);
        QTest::newRow("close icon") << "DefaultModalClose" << std::optional<bool>(false);
        // The backdrop gives an empty optional, not false: dismissing the dialog this way is
        // distinct from declining it.
        QTest::newRow("outside") << "" << std::optional<bool>();
    }

    void closesWithTheAnswerOfWhatWasPressed()
    {
        QFETCH(QString, target);
        QFETCH(std::optional<bool>, expected);
        Outcome outcome;
        auto task = openDialog(window_.get(), &outcome, false, {});
        auto* modal = window_->findChild<DefaultModal*>();
        QVERIFY(modal && modal->isVisible());
        QCOMPARE(modal->card()->width(), DefaultModal::cardWidth);

        // The backdrop is the modal widget itself, so the click goes to it at a point near its
        // corner, away from the card.
        if (target.isEmpty())
            QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::mouseClick(modal->findChild<QWidget*>(target), Qt::LeftButton);
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.value, expected);
        // The modal must also leave the window's children, which may take further turns of the
        // event loop after the answer.
        QTRY_VERIFY(!window_->findChild<DefaultModal*>());
    }

    void clickInsideTheCardKeepsItOpen()
    {
        Outcome outcome;
        auto task = openDialog(window_.get(), &outcome, false, {});
        auto* modal = window_->findChild<DefaultModal*>();
        QTest::mouseClick(modal->card(), Qt::LeftButton, {}, QPoint(40, 40));
        // Lets the event loop run, so that a close wrongly triggered by the click would have time
        // to show before the check.
        QTest::qWait(20);
        QVERIFY(!outcome.done);
        QTest::keyClick(modal, Qt::Key_Escape);
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.value, std::optional<bool>(false));
    }

    void confirmActionAnsweringNoKeepsTheDialogOpen()
    {
        int calls = 0;
        Outcome outcome;
        bool answer = false;
        // The lambda reads answer at each press: the first passes false, the second true once the
        // variable has been changed below.
        auto task = openDialog(window_.get(), &outcome, false,
                               [&calls, &answer] { return answerLater(&calls, answer); });
        auto* confirm = window_->findChild<Button*>(QStringLiteral("DefaultModalConfirm"));

        QTest::mouseClick(confirm, Qt::LeftButton);
        // Checked without waiting: the click is delivered synchronously and the action is still
        // suspended on its timer.
        QVERIFY(confirm->isBusy());
        QVERIFY(!confirm->isEnabled());
        QTRY_VERIFY(!confirm->isBusy());
        QVERIFY(confirm->isEnabled());
        QVERIFY(!outcome.done);
        QCOMPARE(calls, 1);

        answer = true;
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.value, std::optional<bool>(true));
        QCOMPARE(calls, 2);
    }

    void noSelectionShowsOnlyConfirm()
    {
        Outcome outcome;
        auto task = openDialog(window_.get(), &outcome, true, {});
        auto* modal = window_->findChild<DefaultModal*>();
        QVERIFY(!modal->findChild<QWidget*>(QStringLiteral("DefaultModalCancel")));
        // Even with a single choice, the close icon answers false rather than true.
        QTest::mouseClick(modal->findChild<QWidget*>(QStringLiteral("DefaultModalClose")),
                          Qt::LeftButton);
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.value, std::optional<bool>(false));
    }

    // Return takes the safe choice: the cancel button holds the focus, or the
    // only button when there is no choice; an input of the content takes it
    // first, for what is typed.
    void theFocusStartsOnTheSafeChoiceOrTheInput()
    {
        Outcome outcome;
        auto task = openDialog(window_.get(), &outcome, false, {});
        auto* modal = window_->findChild<DefaultModal*>();
        QTRY_COMPARE(QApplication::focusWidget(),
                     modal->findChild<QWidget*>(QStringLiteral("DefaultModalCancel")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.value, std::optional<bool>(false));

        Outcome only;
        auto single = openDialog(window_.get(), &only, true, {});
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DefaultModalConfirm"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(only.done);

        auto* input = new QLineEdit;
        auto* withInput =
            new DefaultModal(window_.get(), QStringLiteral("New team"), QString(),
                             QStringLiteral("Cancel"), QStringLiteral("Create"), input);
        withInput->open();
        // Compared without polling, so open() itself has to give the input the focus.
        QCOMPARE(QApplication::focusWidget(), input);
        withInput->finish(false);
    }

    void tabStaysInsideTheDialog()
    {
        Outcome outcome;
        auto task = openDialog(window_.get(), &outcome, false, {});
        auto* modal = window_->findChild<DefaultModal*>();
        QTRY_VERIFY(QApplication::focusWidget());
        // The tests know three pressable controls (close, cancel and confirm), so four steps are
        // enough to pass the last one and show that focus wraps instead of escaping to the window.
        for (int step = 0; step < 4; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(modal->card()->isAncestorOf(QApplication::focusWidget()));
        }
        QTest::keyClick(modal, Qt::Key_Escape);
        QTRY_VERIFY(outcome.done);
    }

    void closingTheWindowAnswersNone()
    {
        Outcome outcome;
        auto task = openDialog(window_.get(), &outcome, false, {});
        window_.reset();
        // done is the real proof here: value starts out empty, so the comparison below would also
        // hold if the coroutine had never resumed.
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.value, std::optional<bool>());
    }

    void toastsStackAndLeaveAfterTheirDuration()
    {
        auto* host = new ToastHost(window_.get());
        host->registerAsNotifications();
        const auto notifications = locator().get<Notifications>();
        notifications->showToast(QStringLiteral("Copied"),
                                 QStringLiteral("The key is on the clipboard"),
                                 Notifications::Kind::information, std::chrono::milliseconds(100));
        // Outlasts its neighbours, 400 ms against 100 ms, so there is a period when this middle
        // toast is the only one left.
        notifications->showErrorToast(QStringLiteral("Bad key"), std::chrono::milliseconds(400));
        notifications->showTextToast(QStringLiteral("Error: refused"),
                                     std::chrono::milliseconds(100));

        QCOMPARE(host->toasts().size(), 3);
        auto* first = qobject_cast<ToastNotification*>(host->toasts().at(0));
        auto* error = qobject_cast<ToastNotification*>(host->toasts().at(1));
        QCOMPARE(first->y(), ToastHost::topMargin);
        // QRect::bottom() is top + height - 1, so a card placed directly below the first one
        // passes.
        QVERIFY(error->y() >= first->geometry().bottom());
        QCOMPARE(error->title(), QStringLiteral("Something went wrong"));
        QCOMPARE(error->message(), QStringLiteral("Bad key"));
        QCOMPARE(error->background(), QColor::fromRgba(0xFFE32636));
        QCOMPARE(first->background(), QColor(Qt::white));
        QVERIFY(host->geometry() == window_->rect());

        QTRY_COMPARE(host->toasts().size(), 1);
        QCOMPARE(host->toasts().at(0), error);
        // With the toast above it gone, the error has moved up into the first position.
        QCOMPARE(error->y(), ToastHost::topMargin);
        QTRY_COMPARE(host->toasts().size(), 0);
    }

    void aFailureCardTakesTheErrorColour()
    {
        auto* host = new ToastHost(window_.get());
        // Called with its own title and an empty message, unlike showErrorToast, which supplies a
        // general title and puts the text in the message.
        host->showToast(QStringLiteral("Not saved"), {}, Notifications::Kind::error,
                        std::chrono::milliseconds(100));
        auto* card = qobject_cast<ToastNotification*>(host->toasts().at(0));
        QCOMPARE(card->title(), QStringLiteral("Not saved"));
        QCOMPARE(card->background(), QColor::fromRgba(0xFFE32636));
    }

    void toastHostFollowsItsRoot()
    {
        auto* host = new ToastHost(window_.get());
        host->showRedToast(QStringLiteral("Tunnel closed"), std::chrono::milliseconds(1000));
        window_->resize(600, 400);
        QCOMPARE(host->geometry(), window_->rect());
        Toast* toast = host->toasts().at(0);
        // Half of the new width of 600 is 300. The tolerance of 1 absorbs integer rounding: a
        // toast 200 wide at x = 200 has its right edge at 399, and its centre comes out as 299.
        QVERIFY(std::abs(toast->geometry().center().x() - 300) <= 1);
        // The host covers the whole window, so without this attribute it would take the clicks
        // meant for the widgets beneath.
        QVERIFY(host->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

private:
    std::unique_ptr<QWidget> window_;
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
