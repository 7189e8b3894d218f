// The Retry-After header of a busy answer, as the request layer reads it:
// delta seconds or an HTTP date, read as a wait that is never negative.

#include "commons/http/repeat_policy.h"
#include "fuzz_check.h"

#include <QTimeZone>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray value = fuzzInput(data, size);
    const QDateTime now(QDate(2026, 12, 18), QTime(7, 30), QTimeZone::utc());
    const auto wait = RepeatPolicy::retryAfter(value, now);
    if (wait)
        fuzzCheck(wait->count() >= 0, "a wait is never negative");
    return 0;
}
