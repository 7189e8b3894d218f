/*
 * Maps the texts of the service to the BuildKind and BuildState values used in the code. Both
 * functions hold a fixed table and share one lookup, which returns a fallback for a text it
 * doesn't find, so an unfamiliar value becomes other instead of an error.
 */
#include "builds/models/build_codes.h"

#include <QLatin1String>
#include <array>
#include <utility>

namespace {

// Compares the whole text, including case and spaces, and goes through the table in order.
template <class Meaning, std::size_t size>
Meaning meaningOf(const std::array<std::pair<QLatin1String, Meaning>, size>& table,
                  const QString& text, Meaning unknown)
{
    for (const auto& [name, meaning] : table) {
        if (text == name)
            return meaning;
    }
    return unknown;
}

} // namespace

// Expects lower case, which Build::fromJson() provides: "Ad Hoc" arrives as "ad hoc" and gives
// adHoc, while the "null" of a missing type gives other.
BuildKind buildKindOf(const QString& text)
{
    static constexpr std::array<std::pair<QLatin1String, BuildKind>, 6> kinds{{
        {QLatin1String("configuration"), BuildKind::configuration},
        {QLatin1String("development"), BuildKind::development},
        {QLatin1String("ad hoc"), BuildKind::adHoc},
        {QLatin1String("distribution"), BuildKind::distribution},
        {QLatin1String("validation"), BuildKind::validation},
        {QLatin1String("publication"), BuildKind::publication},
    }};
    return meaningOf(kinds, text, BuildKind::other);
}

// Codes must match exactly as written: "in_progress" gives inProgress, but "In_Progress" gives
// other.
BuildState buildStateOf(const QString& code)
{
    static constexpr std::array<std::pair<QLatin1String, BuildState>, 9> states{{
        {QLatin1String("created"), BuildState::created},
        {QLatin1String("waiting_instance"), BuildState::waitingInstance},
        {QLatin1String("in_progress"), BuildState::inProgress},
        {QLatin1String("config"), BuildState::config},
        {QLatin1String("succeeded"), BuildState::succeeded},
        {QLatin1String("failed"), BuildState::failed},
        {QLatin1String("stopped"), BuildState::stopped},
        {QLatin1String("archived"), BuildState::archived},
        {QLatin1String("deleted"), BuildState::deleted},
    }};
    return meaningOf(states, code, BuildState::other);
}
