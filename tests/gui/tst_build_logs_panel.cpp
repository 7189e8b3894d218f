/*
 * Feeds text into a BuildLog and watches what the BuildDetailsLogs panel built on it does with it.
 * Text goes in through the log, and the results are read from the view's scroll bar, its current
 * match, its selection and the panel's named child widgets. The view takes text in later than the
 * log does, so a test first waits for the scroll range or line count to settle and then makes its
 * plain comparisons. File dialogs and notifications come from a fake platform, which answers from
 * queued choices and records what was shown.
 */
#include "builds/models/build_log.h"
#include "builds/views/build_details_logs.h"
#include "builds/views/log_text_view.h"
#include "fake_platform.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

// The logs panel takes text in per frame, follows the end, finds and saves.
class TestBuildLogsPanel : public QObject {
    Q_OBJECT
private:
    FakePlatform platform_;
    // Declared before panel_, which is built on a reference to it. Members are destroyed in
    // reverse order, so the log outlives the panel even without cleanup().
    std::unique_ptr<BuildLog> log_;
    std::unique_ptr<BuildDetailsLogs> panel_;

    LogTextView* view() const { return panel_->view(); }
    QScrollBar* bar() const { return view()->verticalScrollBar(); }

    // Appends count numbered lines in a single append. The last line ends with a break too, and
    // the empty line after it counts: 200 lines make a lineCount of 201, which is where the odd
    // numbers in the range checks come from.
    void appendLines(int from, int count)
    {
        QString text;
        for (int i = from; i < from + count; ++i)
            text += QStringLiteral("[%1] Compiling lib/src/file_%1.dart\n").arg(i);
        log_->append(text);
    }

private slots:
    void init()
    {
        platform_.install();
        log_ = std::make_unique<BuildLog>();
        panel_ = std::make_unique<BuildDetailsLogs>(*log_);
        panel_->resize(900, 480);
        panel_->show();
        // The tests check visibility and focus and send keys and clicks, which need a window that
        // is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(panel_.get()));
    }

    void cleanup()
    {
        // The panel refers to the log, so it has to go first.
        panel_.reset();
        log_.reset();
    }

    void chunksFromEventsAreUnescaped()
    {
        // A chunk is a quoted, escaped string. The space before the quotes and the break after
        // them are not part of the text, while the escaped \n inside becomes a real line break.
        log_->appendChunk(" \"Compiling\\n\"\n");
        log_->appendChunk("\"\\uD83D\\uDE00 done\"");
        // A lone quote holds no complete string and adds nothing to the text.
        log_->appendChunk("\"");
        // The byte FF is not valid UTF-8 and comes out as the replacement character U+FFFD, bytes
        // EF BF BD. The space before it is kept.
        log_->appendChunk("\" \xFF\"");
        QCOMPARE(log_->text(), QString::fromUtf8("Compiling\n\xF0\x9F\x98\x80 done \xEF\xBF\xBD"));
        QCOMPARE(log_->lineCount(), 2);
    }

    // An empty full log leaves the log without a block; chunks then start it.
    void emptyLogTakesChunks()
    {
        log_->replace(u"");
        // An empty string adds no text, yet the log still counts one line, the empty one.
        log_->appendChunk("\"\"");
        QCOMPARE(log_->lineCount(), 1);
        log_->appendChunk("\"a\\nb\"");
        QCOMPARE(log_->text(), QStringLiteral("a\nb"));
        QCOMPARE(log_->lineCount(), 2);
    }

    void followsTheEndUntilTheUserScrollsUp()
    {
        appendLines(0, 200);
        // The bar counts in lines: its maximum is the line count less the lines that fit, so at
        // the maximum the last line is at the bottom.
        QTRY_COMPARE(bar()->maximum(), 201 - view()->visibleLineCount());
        QCOMPARE(bar()->value(), bar()->maximum());
        auto* follow = panel_->findChild<QAbstractButton*>(QStringLiteral("logsFollow"));
        QVERIFY(follow->isHidden());

        // Moving the bar away from the end is what stops the following and brings up the button
        // that resumes it.
        bar()->setValue(10);
        QVERIFY(!view()->isFollowing());
        QVERIFY(!follow->isHidden());
        appendLines(200, 100);
        QTRY_COMPARE(bar()->maximum(), 301 - view()->visibleLineCount());
        // The range has grown by 100 lines, but the reader's place has not moved.
        QCOMPARE(bar()->value(), 10);

        QTest::mouseClick(follow, Qt::LeftButton);
        QVERIFY(view()->isFollowing());
        QCOMPARE(bar()->value(), bar()->maximum());
        appendLines(300, 50);
        QTRY_COMPARE(bar()->value(), 351 - view()->visibleLineCount());
    }

    // Many appends between two frames cost one update of the view.
    void appendsAreTakenInOncePerFrame()
    {
        int ranges = 0;
        connect(bar(), &QScrollBar::rangeChanged, this, [&ranges] { ++ranges; });
        // The loop does not go back to the event loop, so the appends pile up before the view's
        // next frame. Taken in one by one they would change the range up to 500 times.
        for (int i = 0; i < 500; ++i)
            appendLines(i, 1);
        QTRY_COMPARE(bar()->maximum(), 501 - view()->visibleLineCount());
        QVERIFY2(ranges <= 2, qPrintable(QString::number(ranges)));
    }

    void findsMatchesForwardAndBackward()
    {
        appendLines(0, 300);
        QTRY_COMPARE(bar()->maximum(), 301 - view()->visibleLineCount());
        QTest::keySequence(panel_.get(), QKeySequence::Find);
        auto* input = panel_->findChild<QLineEdit*>(QStringLiteral("logsFindInput"));
        QTRY_VERIFY(input->isVisible());
        QVERIFY(input->hasFocus());

        bar()->setValue(0);
        QTest::keyClicks(input, QStringLiteral("FILE_12."));
        QVERIFY(view()->currentMatch());
        QCOMPARE(log_->lineAt(view()->currentMatch()->first), 12);
        // Following must stop at a match, or the next text would scroll it out of sight.
        QVERIFY(!view()->isFollowing());

        input->clear();
        QTest::keyClicks(input, QStringLiteral("file_25"));
        QCOMPARE(log_->lineAt(view()->currentMatch()->first), 25);
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(log_->lineAt(view()->currentMatch()->first), 250);
        // The match must be on screen: bar()->value() is the top line, and the line at value plus
        // visibleLineCount() is the first one below the view.
        QVERIFY(bar()->value() <= 250 && 250 < bar()->value() + view()->visibleLineCount());
        QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(log_->lineAt(view()->currentMatch()->first), 25);

        input->clear();
        QTest::keyClicks(input, QStringLiteral("absent"));
        QVERIFY(!view()->currentMatch());
        QVERIFY(panel_->findChild<QWidget*>(QStringLiteral("logsFindNoMatch"))->isVisible());
        QTest::keyClick(input, Qt::Key_Escape);
        QVERIFY(!input->isVisible());
    }

    // The log is held in blocks: a match across the end of one is found both ways.
    void findsMatchesAcrossTheEndOfABlock()
    {
        constexpr qsizetype block = BuildLog::blockBytes;
        const QString line = QString(99, u'x') + u'\n';
        // Each filler line is 100 bytes, so block / 100 + 1 of them cover a block and left() trims
        // them to length. The first needle starts at block - 3, three letters on either side of
        // the boundary. Its 7 bytes end at block + 4, and block - 8 more put the second needle at
        // 2 * block - 4, across the next boundary.
        const QString text =
            line.repeated(block / 100 + 1).left(block - 3) + QStringLiteral("needle\n") +
            line.repeated(block / 100 + 1).left(block - 8) + QStringLiteral("needle\n");
        log_->append(text);
        QTRY_COMPARE(log_->lineCount(), text.count(u'\n') + 1);
        bar()->setValue(0);
        QVERIFY(view()->find(QStringLiteral("NEEDLE")));
        QCOMPARE(view()->currentMatch()->first, block - 3);
        QVERIFY(view()->findNext());
        QCOMPARE(view()->currentMatch()->first, 2 * block - 4);
        // There are two matches, so a step past the last wraps to the first, and a step back from
        // the first wraps to the last.
        QVERIFY(view()->findNext());
        QCOMPARE(view()->currentMatch()->first, block - 3);
        QVERIFY(view()->findPrevious());
        QCOMPARE(view()->currentMatch()->first, 2 * block - 4);
        QVERIFY(view()->findPrevious());
        QCOMPARE(view()->currentMatch()->first, block - 3);
        QVERIFY(!view()->find(QStringLiteral("needles")));
    }

    // A full log whose reading failed part-way keeps what arrived, and a line
    // under the header says so.
    void incompleteFullLogIsTold()
    {
        auto* state = panel_->findChild<QLabel*>(QStringLiteral("logsFullLogState"));
        panel_->setFullLogState(false, 0, BuildDetailViewModel::FullLogShortfall::incomplete);
        QVERIFY(state->isVisible());
        QCOMPARE(
            state->text(),
            QStringLiteral("The log could not be loaded completely: only its beginning is shown. "
                           "Save keeps what is shown."));
        panel_->setFullLogState(false, 0, BuildDetailViewModel::FullLogShortfall::none);
        QVERIFY(!state->isVisible());
    }

    // An ended build's log can be read again: the button asks for it, and
    // waits while a reading runs.
    void reloadIsOfferedForAnEndedBuild()
    {
        auto* reload = panel_->findChild<QAbstractButton*>(QStringLiteral("logsReload"));
        QVERIFY(!reload->isVisible());
        QCOMPARE(reload->accessibleName(), QStringLiteral("Reload the full log"));
        QSignalSpy asked(panel_.get(), &BuildDetailsLogs::reloadRequested);
        // The first argument shows the button, the second enables it: visible but disabled stands
        // for a reading under way.
        panel_->setReloadable(true, false);
        QVERIFY(reload->isVisible() && !reload->isEnabled());
        panel_->setReloadable(true, true);
        QTest::mouseClick(reload, Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
    }

    void selectionIsCopied()
    {
        log_->append(u"first line\nsecond line\n");
        QTRY_COMPARE(log_->lineCount(), 3);
        view()->selectAll();
        // The selection keeps the final line break, so copied text equals the log's text.
        QCOMPARE(view()->selectedText(), QStringLiteral("first line\nsecond line\n"));
    }

    // Nothing to find or save in an empty log; an ended build whose log is
    // empty says it has none, and text brings Find and Save back.
    void anEmptyLogOffersNeitherFindNorSave()
    {
        auto* find = panel_->findChild<QAbstractButton*>(QStringLiteral("logsFind"));
        auto* save = panel_->findChild<QAbstractButton*>(QStringLiteral("logsSave"));
        auto* empty = panel_->findChild<QLabel*>(QStringLiteral("logsEmpty"));
        QVERIFY(!find->isEnabled() && !save->isEnabled());
        // Empty text is not enough for the note: until setReloadable() marks the build as ended,
        // text may still come.
        QVERIFY(empty->isHidden());
        QTest::keySequence(panel_.get(), QKeySequence::Find);
        QVERIFY(panel_->findChild<QWidget*>(QStringLiteral("logsFindBar"))->isHidden());
        QTest::keySequence(panel_.get(), QKeySequence::Save);
        // Lets anything the shortcut may have queued run, so that the check for no notification is
        // not made too early.
        QCoreApplication::processEvents();
        QVERIFY(platform_.notifications->shown.isEmpty());

        panel_->setReloadable(true, true);
        QVERIFY(empty->isVisible());
        QVERIFY(view()->isHidden());
        // While the full log is being read, the note gives way, since text may yet arrive. It
        // returns once the reading ends with nothing.
        panel_->setFullLogState(true, 0, BuildDetailViewModel::FullLogShortfall::none);
        QVERIFY(empty->isHidden());
        panel_->setFullLogState(false, 0, BuildDetailViewModel::FullLogShortfall::none);
        QVERIFY(empty->isVisible());

        appendLines(0, 3);
        QTRY_VERIFY(find->isEnabled() && save->isEnabled());
        QVERIFY(empty->isHidden());
        QVERIFY(view()->isVisible());
    }

    void saveWritesTheWholeLogWhereTheUserChose()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("build.log"));
        appendLines(0, 40000);
        panel_->setSaveName(QStringLiteral("weather-app-b1c2.log"));
        // The fake dialog answers from this queue, so the choice has to be there before the
        // shortcut opens it.
        platform_.fileDialogs->nextChoices.enqueue(path);
        QTest::keySequence(panel_.get(), QKeySequence::Save);
        QTRY_VERIFY(QFile::exists(path));
        QCOMPARE(platform_.fileDialogs->suggestedNames, QStringList{"weather-app-b1c2.log"});
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), log_->slice(0, log_->size()));
        QCOMPARE(platform_.notifications->shown.last().kind, QStringLiteral("toast"));

        // The folder does not exist, so the file cannot be created and the save has to end in an
        // error. Waiting on saveLog() itself means the notification is there when it returns.
        platform_.fileDialogs->nextChoices.enqueue(
            dir.filePath(QStringLiteral("missing/dir/build.log")));
        QCoro::waitFor(panel_->saveLog());
        QCOMPARE(platform_.notifications->shown.last().kind, QStringLiteral("error"));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included after
// it.
QTEST_MAIN(TestBuildLogsPanel)
#include "tst_build_logs_panel.moc"
