/*
 * Answers the QFileDialog behind each of three choosers by keyboard and checks that the result
 * comes back through the coroutine. A row starts a chooser with open() and hands its task to
 * keep(), which stays suspended while the test body looks for the dialog among the top-level
 * widgets, types a path or presses Escape, and waits for the stored outcome. The rows share one
 * temporary folder, which has to be filled before any row runs because one of them picks a file
 * that must exist.
 */
#include "platform/qt_file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

enum class Picker { folder, file, saveFile };

} // namespace

// The platform's choosers, answered by keyboard as a person would: every
// answer, and every dismissal, reaches the code that opened the chooser.
class TestFileDialogs : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

    QCoro::Task<std::optional<QString>> open(QtFileDialogs& dialogs, Picker picker)
    {
        switch (picker) {
        case Picker::folder:
            return dialogs.pickFolder(QStringLiteral("Folder"));
        case Picker::file:
            return dialogs.pickFile(QStringLiteral("File"), {QStringLiteral("Dart (*.dart)")},
                                    dir_.filePath("project"));
        case Picker::saveFile:
            break;
        }
        return dialogs.pickSaveFile(QStringLiteral("Save"), QStringLiteral("patch.diff"));
    }

    // The outer optional tells whether the chooser has finished, the inner one whether it gave a
    // path: nullopt means still waiting, while a dismissal is a set outcome that holds nullopt.
    // The reference is written after the suspension, so outcome must outlive the task.
    static QCoro::Task<> keep(QCoro::Task<std::optional<QString>> picking,
                              std::optional<std::optional<QString>>& outcome)
    {
        outcome = co_await std::move(picking);
    }

    static QFileDialog* shownDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir(dir_.path()).mkdir("project"));
        QFile target(dir_.filePath("project/main.dart"));
        QVERIFY(target.open(QIODevice::WriteOnly));
    }

    void theAnswerReachesTheCaller_data()
    {
        QTest::addColumn<Picker>("picker");
        QTest::addColumn<QString>("typed");    // into the name field, then Return; empty: Escape
        QTest::addColumn<QString>("expected"); // empty: no answer
        const QString project = dir_.filePath("project");
        QTest::newRow("folder") << Picker::folder << project << project;
        QTest::newRow("folder dismissed") << Picker::folder << QString() << QString();
        // Only the bare name is typed here; the start folder passed by open() turns main.dart into
        // the full path.
        QTest::newRow("file in the start folder")
            << Picker::file << "main.dart" << project + "/main.dart";
        QTest::newRow("file dismissed") << Picker::file << QString() << QString();
        QTest::newRow("file to save")
            << Picker::saveFile << project + "/patch.diff" << project + "/patch.diff";
        QTest::newRow("file to save dismissed") << Picker::saveFile << QString() << QString();
    }

    void theAnswerReachesTheCaller()
    {
        QFETCH(Picker, picker);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QWidget window;
        window.show();
        QtFileDialogs dialogs(&window);
        std::optional<std::optional<QString>> outcome;
        auto picking = keep(open(dialogs, picker), outcome);

        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog()) != nullptr);
        // fileNameEdit is the object name inside Qt's own dialog; a native one would have no such
        // child.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        if (typed.isEmpty()) {
            QTest::keyClick(name, Qt::Key_Escape);
        } else {
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
        }

        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(outcome->value_or(QString()), expected);
        // A dialog still visible here could be picked up by shownDialog() in the next row.
        QTRY_VERIFY(!shownDialog());
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
