/*
 * Packs small projects, sends them to a local service and checks the answers: a started build,
 * refusals tied to a form field, and an archive damaged on the way. packProject writes a project
 * under the temporary folder and zips it, and BuildServices::buildStart uploads the archive with
 * its fields. The service logs its requests as lines of JSON, from which lastUploadLine takes the
 * newest upload, so a test also sees what arrived. That entry belongs to the latest start and has
 * to be read before another one is sent.
 */
#include "apple_development/services/application_services.h"
#include "builds/packaging/project_archiver.h"
#include "builds/packaging/project_listing.h"
#include "builds/services/build_services.h"
#include "fake_platform.h"
#include "local_service_process.h"
#include "service_sign_in.h"
#include "shared_providers.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using Fields = APIRequest::Fields;

class TestBuildStart : public QObject {
    Q_OBJECT
private:
    // Holds the projects and the request log. Declared first, it is destroyed last, so the folder
    // outlives the service that writes its log there.
    QTemporaryDir dir_;
    LocalServiceProcess service_;
    FakePlatform platform_;
    std::unique_ptr<SharedProviders> providers_;
    QString applicationKey_;

    QString requestLog() const { return dir_.filePath("requests.log"); }

    // A small project packed into an archive; with or without its pubspec.
    QString packProject(const QString& name, bool withPubspec)
    {
        // The name becomes the folder, so each project needs its own: a pubspec.yaml left by an
        // earlier call would spoil a case that wants none. An empty string comes back when packing
        // does not end in PackOutcome::ready.
        const QString folder = dir_.filePath(name);
        QDir().mkpath(folder + "/lib");
        if (withPubspec) {
            QFile pubspec(folder + "/pubspec.yaml");
            pubspec.open(QIODevice::WriteOnly);
            pubspec.write("name: app\nversion: 1.0.0+1\n");
        }
        QFile main(folder + "/lib/main.dart");
        main.open(QIODevice::WriteOnly);
        main.write(QByteArray("void main() {}\n").repeated(100));
        // The pubspec is closed by the end of its block. This file stays in scope, so without the
        // explicit close its 1500 bytes (100 times 15) could still sit in the buffer when the
        // folder is scanned and packed.
        main.close();
        // The archive goes into the project folder itself. The scan runs before the file exists,
        // so a new project's listing does not contain its own archive.
        const QString archive = folder + "/.app.zip";
        const ProjectListing listing = ProjectListing::scan(folder, IgnoreRules{}.withBuiltIns());
        if (ProjectArchiver::write(listing, archive, {}).outcome != PackOutcome::ready)
            return {};
        return archive;
    }

    QJsonObject lastUploadLine() const
    {
        QFile log(requestLog());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QJsonObject last;
        // Splitting leaves an empty piece after the last newline, and a line may hold no upload;
        // both give an object without that key and are passed over. Later lines replace earlier
        // ones, so the newest upload remains. Without one the result is an empty object.
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            if (object.contains("upload"))
                last = object;
        }
        return last;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(service_.start({"--seed", "demo", "--log-requests", requestLog()}));
        qputenv("QUORIX_BASE_URL", service_.baseUrl().toString().toUtf8());
        platform_.install();
        providers_ = std::make_unique<SharedProviders>([] {});
        QVERIFY(signInAtService(providers_->userProvider()));
        const auto applications = QCoro::waitFor(ApplicationServices::getApplicationList());
        QVERIFY(!applications.hasError && !applications.data->isEmpty());
        applicationKey_ = applications.data->first().key;
    }

    void flutterVersionsStableThenBeta()
    {
        const auto versions = QCoro::waitFor(BuildServices::getFlutterVersionList());
        QVERIFY(!versions.hasError);
        QVERIFY(versions.data->size() > 2);
        // Only the two ends of the list are looked at: a version without "pre" comes first, one
        // with it last.
        QVERIFY(!versions.data->first().contains("pre"));
        QVERIFY(versions.data->last().contains("pre"));
    }

    void startedBuildIsAnsweredAndListed()
    {
        const QString archive = packProject("ok", true);
        QVERIFY(!archive.isEmpty());
        const Fields fields{{"build_type", "ad-hoc"}, {"application", applicationKey_},
                            {"app_version", "1.0.0"}, {"build_number", 1},
                            {"mode", "release"},      {"target", "lib/main.dart"}};
        const auto started = QCoro::waitFor(BuildServices::buildStart(archive, fields));
        QVERIFY2(!started.hasError, qPrintable(started.detail));
        const Build& build = *started.data;
        QVERIFY(build.key && !build.key->isEmpty());
        // Sent as "ad-hoc", answered as "ad hoc": the service spells the type differently in its
        // builds than in the request.
        QCOMPARE(build.buildType, QStringLiteral("ad hoc"));
        QCOMPARE(build.statusCode, QStringLiteral("created"));
        QCOMPARE(build.creator, QStringLiteral("demo"));
        QCOMPARE(build.buildNumber, 1);

        const QJsonObject upload = lastUploadLine()["upload"].toObject();
        // The size the service counted must equal the file's size on disk. The two entries are
        // pubspec.yaml and lib/main.dart.
        QCOMPARE(upload["bytes"].toInteger(), QFileInfo(archive).size());
        QCOMPARE(upload["entries"].toInt(), 2); // lib/ itself has no entry
        QVERIFY(upload["crc_ok"].toBool());

        // The list has the newest build first, so the one just started is expected on top.
        const auto builds = QCoro::waitFor(BuildServices::getBuilds());
        QCOMPARE(builds.data->first().key, build.key);
        // The simulator moves the new build on.
        QTRY_VERIFY_WITH_TIMEOUT(
            QCoro::waitFor(BuildServices::getBuilds()).data->first().isInProgress(), 5000);
    }

    void refusals_data()
    {
        // The last column is the key under which the refusal must appear in the answer's errors.
        // Other keys may appear beside it.
        QTest::addColumn<bool>("withPubspec");
        QTest::addColumn<QString>("buildType");
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("field");

        QTest::newRow("no pubspec") << false << "configuration"
                                    << ""
                                    << "folder";
        QTest::newRow("no application") << true << "development"
                                        << ""
                                        << "application";
        QTest::newRow("unknown application") << true << "configuration"
                                             << "no-such-app"
                                             << "application";
        QTest::newRow("unknown build type") << true << "nightly"
                                            << ""
                                            << "build_type";
    }
    void refusals()
    {
        QFETCH(bool, withPubspec);
        QFETCH(QString, buildType);
        QFETCH(QString, application);
        QFETCH(QString, field);
        // The row's tag, such as "no pubspec", names the folder, so the rows do not share files.
        const QString archive = packProject(QTest::currentDataTag(), withPubspec);
        Fields fields{{"build_type", buildType}};
        // An empty application is left out of the request altogether, instead of being sent as an
        // empty value.
        if (!application.isEmpty())
            fields.append(std::pair<QString, QJsonValue>("application", application));
        fields.append(std::pair<QString, QJsonValue>("mode", "release"));
        const auto refused = QCoro::waitFor(BuildServices::buildStart(archive, fields));
        QVERIFY(refused.hasError);
        QVERIFY2(refused.errors.contains(field),
                 qPrintable(QStringList(refused.errors.keys()).join(',')));
    }

    void damagedArchiveIsRefused()
    {
        const QString archive = packProject("damaged", true);
        QFile file(archive);
        // ReadWrite keeps the content; WriteOnly alone would empty the archive on opening.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Offset 60 is 8 bytes past the header, so the four letters replace bytes 8 to 11 of the
        // entry's data. The file's length and its other parts stay as they were, which leaves the
        // checksum to reveal the change.
        file.seek(
            60); // inside the first entry's data (lib/main.dart, after its 52-byte local header)
        file.write("XXXX");
        // Closed before the upload reads the file, so that the four bytes are on disk by then.
        file.close();
        const auto refused = QCoro::waitFor(BuildServices::buildStart(
            archive, {{"build_type", "configuration"}, {"mode", "debug"}}));
        QVERIFY(refused.errors.contains("source"));
        QVERIFY(!lastUploadLine()["upload"].toObject()["crc_ok"].toBool());
    }

    void cleanupTestCase() { providers_.reset(); }
};

QTEST_GUILESS_MAIN(TestBuildStart)
#include "tst_build_start.moc"
