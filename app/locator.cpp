/*
 * Hands out registered instances, building lazy ones on first request.
 */
#include "locator.h"

#include <QtGlobal>

std::shared_ptr<void> Locator::instanceOf(std::type_index type)
{
    auto found = entries_.find(type);
    if (found == entries_.end())
        qFatal("locator: no instance registered for %s", type.name());
    // The reference survives a factory that registers further types: unordered_map does not move
    // its elements.
    Entry& entry = found->second;
    if (!entry.instance) {
        entry.instance = entry.factory();
        entry.factory = nullptr;
    }
    return entry.instance;
}

Locator& locator()
{
    static Locator instance;
    return instance;
}
