/*
 * Turns keychain jobs into awaitable calls. Each public method makes a fresh job with makeJob(),
 * sets its key and hands it to runJob(), which starts it, waits for the finished signal or the
 * timeout, and reduces the outcome to an error code. The methods then map that code to their own
 * result, and they differ in how they treat a missing entry.
 */
#include "platform/keychain_secure_storage.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcKeychain, "quorix.keychain")

namespace {

// Runs a keychain job and waits for it; a job that does not finish in time is
// reported as a failure (a locked keyring may wait for a prompt forever).
template <class JobType> using JobPointer = QScopedPointer<JobType, QScopedPointerDeleteLater>;

QCoro::Task<QKeychain::Error> runJob(QKeychain::Job* job, std::chrono::milliseconds timeout)
{
    job->setInsecureFallback(false);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    // An empty result means the timeout ran out. The job may still be pending, so its own error is
    // not read; OtherError stands for the failure.
    if (!finished) {
        qCWarning(lcKeychain) << "keychain did not answer in time";
        co_return QKeychain::OtherError;
    }
    // A missing entry is an ordinary answer, so it is returned without a warning.
    const QKeychain::Error error = job->error();
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        qCWarning(lcKeychain) << "keychain error" << error << job->errorString();
    co_return error;
}

template <class JobType> JobType* makeJob(const QString& service)
{
    auto* job = new JobType(service);
    // The job would otherwise delete itself after finishing, while error() and textData() are
    // still read afterwards; the caller's JobPointer deletes it instead.
    job->setAutoDelete(false);
    return job;
}

} // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service, std::chrono::milliseconds timeout)
    : service_(std::move(service))
    , timeout_(timeout)
{
}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key)
{
    JobPointer<QKeychain::ReadPasswordJob> job(makeJob<QKeychain::ReadPasswordJob>(service_));
    job->setKey(key);
    // A missing entry and a failed keychain both give nullopt; containsKey() tells them apart.
    if (co_await runJob(job.data(), timeout_) != QKeychain::NoError)
        co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<bool> KeychainSecureStorage::write(QString key, QString value)
{
    JobPointer<QKeychain::WritePasswordJob> job(makeJob<QKeychain::WritePasswordJob>(service_));
    job->setKey(key);
    job->setTextData(value);
    co_return co_await runJob(job.data(), timeout_) == QKeychain::NoError;
}

QCoro::Task<bool> KeychainSecureStorage::remove(QString key)
{
    JobPointer<QKeychain::DeletePasswordJob> job(makeJob<QKeychain::DeletePasswordJob>(service_));
    job->setKey(key);
    const QKeychain::Error error = co_await runJob(job.data(), timeout_);
    // Removing an entry that does not exist counts as success, so the call can be repeated.
    co_return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

QCoro::Task<std::optional<bool>> KeychainSecureStorage::containsKey(QString key)
{
    JobPointer<QKeychain::ReadPasswordJob> job(makeJob<QKeychain::ReadPasswordJob>(service_));
    job->setKey(key);
    // Looks the entry up by reading it. Nullopt means the keychain gave no usable answer, which
    // callers must not take for "not there".
    switch (co_await runJob(job.data(), timeout_)) {
    case QKeychain::NoError:
        co_return true;
    case QKeychain::EntryNotFound:
        co_return false;
    default:
        co_return std::nullopt;
    }
}
