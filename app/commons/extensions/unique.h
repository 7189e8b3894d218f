#pragma once

#include <QList>
#include <QSet>
#include <type_traits>

// Keeps, in order, only the first element of each identity and drops the
// others; works in place and returns the same list.
template <class T, class Identity> QList<T>& unique(QList<T>& list, Identity identity)
{
    QSet<std::decay_t<std::invoke_result_t<Identity, const T&>>> seen;
    list.removeIf([&](const T& element) {
        const auto id = identity(element);
        if (seen.contains(id))
            return true;
        seen.insert(id);
        return false;
    });
    return list;
}
