// Bringing a build machine's changes back: downloads that only ever leave a
// complete file, and patches checked, counted and applied by real git.

#include "builds/services/git_patch.h"
#include "commons/http/access_token.h"
#include "commons/http/api_request.h"
#include "locator.h"
#include "platform/qt_process_runner.h"
#include "scripted_http_server.h"
#include "test_files.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Registered in initTestCase, so code that asks the locator for an AccessToken gets this constant
// and no sign-in is needed.
class FixedAccessToken : public AccessToken {
public:
    QString value() const override { return QStringLiteral("tok-1"); }
};

// Carries a task's result out of coroutine code. The task is taken by value, so it lives in this
// coroutine's frame while awaited; `result` is written only on completion and must still exist
// then.
template <class T> QCoro::Task<> store(QCoro::Task<T> task, std::optional<T>* result)
{
    *result = co_await task;
}

// Runs the event loop until the task is done (at most 10 s).
template <class T> T await(QCoro::Task<T> task)
{
    // Declared before `running`, because store writes through its address, perhaps before the call
    // below even returns.
    std::optional<T> result;
    auto running = store(std::move(task), &result);
    QElapsedTimer timer;
    timer.start();
    // Sockets and child processes report through the event loop, so a blocking wait would never
    // see the task finish. Each pass handles pending events for at most 20 ms, then looks at the
    // result again.
    while (!result && !timer.hasExpired(10000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A timeout yields a default-constructed T, so T needs a default constructor.
    return result.value_or(T{});
}

// A file that can't be opened reads as empty, so callers compare with content that isn't empty.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns standard output only; the exit code isn't looked at. The identity lets commit work on a
// machine without git settings, and git accepts `-c` only before the subcommand.
QByteArray git(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"),
                  QStringList{QStringLiteral("-c"), QStringLiteral("user.name=t"),
                              QStringLiteral("-c"), QStringLiteral("user.email=t@t")} +
                      arguments);
    process.waitForFinished();
    return process.readAllStandardOutput();
}

// Shared base of both sides: the patch takes its context lines from this text, so a project
// holding the same text accepts it.
const QByteArray infoPlist =
    "<plist>\n<dict>\n<key>CFBundleName</key>\n<string>App</string>\n</dict>\n</plist>\n";

// A small project, and the patch a build machine made of it: an edited
// Info.plist and a new file under ios/.
QByteArray machinePatch(const QString& project)
{
    // The base commit gives the later diff something to compare with.
    git(project, {QStringLiteral("init"), QStringLiteral("-q")});
    git(project, {QStringLiteral("add"), QStringLiteral("-A")});
    git(project, {QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("base")});
    QByteArray edited = infoPlist;
    // The matched line is kept and two lines follow it, so the diff counts 2 added and 0 removed.
    edited.replace(
        "<string>App</string>",
        "<string>App</string>\n<key>NSCameraUsageDescription</key>\n<string>Scan</string>");
    writeTestFile(project + "/ios/Runner/Info.plist", edited);
    writeTestFile(project + "/ios/Runner/Notes.md", "one\ntwo\n");
    // Staging brings in Notes.md; an untracked file would be missing from the diff.
    git(project, {QStringLiteral("add"), QStringLiteral("-A")});
    const QByteArray patch = git(
        project, {QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--binary")});
    // Returns the folder to the base commit. Notes.md goes too, because it was staged.
    git(project, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});
    return patch;
}

} // namespace

class TestPatchAndDownload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The port is read just below, so the server has to be listening first.
        QVERIFY(server_.listen());
        qputenv("QUORIX_BASE_URL",
                QByteArray("http://127.0.0.1:") + QByteArray::number(server_.port()));
        qputenv("QUORIX_TRANSFER_IDLE_TIMEOUT_MS", "400");
        locator().registerSingleton<AccessToken>(std::make_shared<FixedAccessToken>());
    }

    void downloadReplacesTheFileOnlyWhenComplete()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath("quorix.patch");
        // Old content at the target shows whether a download replaced it or left it alone.
        writeTestFile(target, "good old patch");

        const QByteArray body(300 * 1024, 'x');
        server_.enqueue(
            ScriptedHttpServer::answer("HTTP/1.1 200 OK", body, "application/octet-stream"));
        const auto complete =
            await(APIRequest::download(QStringLiteral("api/v1/builds/b1/patch/"), target));
        QVERIFY(!complete.hasError);
        // On success the data is the number of bytes written, here 300 * 1024 = 307200.
        QCOMPARE(*complete.data, body.size());
        QCOMPARE(read(target), body);

        writeTestFile(target, "good old patch");
        QByteArray cut = ScriptedHttpServer::answer("HTTP/1.1 200 OK", body, "application/zip");
        // Drops the last 153600 of 307200 body bytes; the headers, which come first, stay whole.
        cut.chop(body.size() / 2);
        server_.enqueue(cut);
        const auto interrupted =
            await(APIRequest::download(QStringLiteral("api/v1/builds/b1/result/"), target));
        QVERIFY(interrupted.hasError);
        QCOMPARE(read(target), QByteArray("good old patch"));
        // The old patch is the only file, so the broken download left no partial file beside it.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("quorix.patch")});
    }

    void downloadRefusalLeavesNoFile()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath("quorix.patch");
        server_.enqueue(ScriptedHttpServer::answer(
            "HTTP/1.1 400 Bad Request",
            R"({"non_field_errors": ["There is no patch for this build."]})"));
        const auto refused =
            await(APIRequest::download(QStringLiteral("api/v1/builds/b1/patch/"), target));
        QVERIFY(refused.hasError);
        // The field name from the JSON body is the key under which the message is found.
        QVERIFY(refused.errors.value("non_field_errors").contains("no patch"));
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }

    void patchIsCheckedCountedAndApplied()
    {
        QTemporaryDir machine;
        writeTestFile(machine.filePath("ios/Runner/Info.plist"), infoPlist);
        writeTestFile(machine.filePath("pubspec.yaml"), "name: app\n");
        const QByteArray patch = machinePatch(machine.path());
        // The helper ignores git failures, which would show up here as an empty patch.
        QVERIFY(!patch.isEmpty());

        // The local project lies inside a larger repository: the patch still
        // applies at the project's own paths.
        QTemporaryDir outer;
        // The repository root is one level above the project, while the patch names paths such as
        // ios/Runner/Info.plist without the leading app/.
        git(outer.path(), {QStringLiteral("init"), QStringLiteral("-q")});
        const QString project = outer.filePath("app");
        writeTestFile(project + "/ios/Runner/Info.plist", infoPlist);
        writeTestFile(project + "/pubspec.yaml", "name: app\n");
        writeTestFile(project + "/quorix.patch", patch);

        QtProcessRunner runner;
        // From here on `git` names this object and hides the helper function, so all helper calls
        // come earlier.
        GitPatch git(runner, project, project + "/quorix.patch");
        const auto inspected = await(git.inspect());
        QVERIFY(std::holds_alternative<QList<PatchFileChange>>(inspected));
        // Two added lines each: the key and string in Info.plist, "one" and "two" in Notes.md.
        const QList<PatchFileChange> expected{{"ios/Runner/Info.plist", 2, 0, false},
                                              {"ios/Runner/Notes.md", 2, 0, false}};
        QCOMPARE(std::get<QList<PatchFileChange>>(inspected), expected);
        // An empty optional is also what await returns on a timeout, so the file contents read
        // below are what prove the patch landed.
        QCOMPARE(await(git.apply()), std::optional<QString>());
        QVERIFY(read(project + "/ios/Runner/Info.plist").contains("NSCameraUsageDescription"));
        QCOMPARE(read(project + "/ios/Runner/Notes.md"), QByteArray("one\ntwo\n"));
    }

    void conflictingPatchLeavesTheProjectUnchanged()
    {
        QTemporaryDir machine;
        writeTestFile(machine.filePath("ios/Runner/Info.plist"), infoPlist);
        const QByteArray patch = machinePatch(machine.path());

        QTemporaryDir project;
        // "Mine" stands where the patch's context expects "App", so the Info.plist hunk finds no
        // place.
        const QByteArray localPlist =
            "<plist>\n<dict>\n<key>CFBundleName</key>\n<string>Mine</string>\n</dict>\n</plist>\n";
        writeTestFile(project.filePath("ios/Runner/Info.plist"), localPlist);
        writeTestFile(project.filePath("quorix.patch"), patch);
        QtProcessRunner runner;
        GitPatch git(runner, project.path(), project.filePath("quorix.patch"));
        const auto inspected = await(git.inspect());
        QVERIFY(std::holds_alternative<QString>(inspected));
        QVERIFY(std::get<QString>(inspected).contains("Info.plist"));
        QCOMPARE(read(project.filePath("ios/Runner/Info.plist")), localPlist);
        // Notes.md has no conflict of its own; its absence shows that inspecting writes nothing,
        // not even the part that would fit.
        QVERIFY(!QFile::exists(project.filePath("ios/Runner/Notes.md")));

        QtProcessRunner missing;
        // A program that can't be started must still complete the task, with `started` false and a
        // reason.
        const ProcessResult notStarted =
            await(missing.run(QStringLiteral("no-such-git-program"), {}, project.path(), {}));
        QVERIFY(!notStarted.started);
        QVERIFY(!notStarted.errorString.isEmpty());
    }

private:
    // One server for all tests; each test queues its answer before sending the request that
    // consumes it.
    ScriptedHttpServer server_;
};

QTEST_GUILESS_MAIN(TestPatchAndDownload)
#include "tst_patch_and_download.moc"
