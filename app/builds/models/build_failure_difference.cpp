/*
 * Finds the errors of one log that are absent from another by comparing sets of identities, each
 * made of the failure's kind and its masked message; path and line play no part.
 */
#include "builds/models/build_failure_difference.h"

#include "builds/models/log_masker.h"

#include <QSet>
#include <string>

namespace {

std::string identityOf(const BuildFailure& failure)
{
    static const LogMasker masker;
    std::string masked;
    masker.mask(failure.message.toStdString(), masked);
    // The number before the first colon keeps equal messages of different kinds apart.
    return std::to_string(int(failure.kind)) + ':' + masked;
}

} // namespace

QList<BuildFailure> errorsOnlyIn(const QList<BuildFailure>& failed,
                                 const QList<BuildFailure>& other)
{
    QSet<QByteArray> known;
    for (const BuildFailure& failure : other) {
        if (failure.severity == BuildFailure::Severity::error)
            known.insert(QByteArray::fromStdString(identityOf(failure)));
    }
    QList<BuildFailure> only;
    bool causes = false;
    for (const BuildFailure& failure : failed) {
        if (failure.severity != BuildFailure::Severity::error ||
            known.contains(QByteArray::fromStdString(identityOf(failure))))
            continue;
        causes = causes || !failure.consequence;
        only.append(failure);
    }
    // If the one new error is a trailer, it stays, so the result still shows that the build
    // failed.
    if (causes)
        only.removeIf([](const BuildFailure& failure) { return failure.consequence; });
    return only;
}
