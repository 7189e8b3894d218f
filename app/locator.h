#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

// Process-wide registry of single instances keyed by their type. Registering a
// type again replaces the earlier entry; looking up a type that is not
// registered is a programming error and aborts.
class Locator {
public:
    template <class T> void registerSingleton(std::shared_ptr<T> instance)
    {
        entries_[typeid(T)] = Entry{std::move(instance), {}};
    }

    // The factory runs at the first lookup.
    template <class T> void registerLazySingleton(std::function<std::shared_ptr<T>()> factory)
    {
        entries_[typeid(T)] = Entry{{}, [factory = std::move(factory)] { return factory(); }};
    }

    template <class T> std::shared_ptr<T> get()
    {
        return std::static_pointer_cast<T>(instanceOf(typeid(T)));
    }

    template <class T> bool isRegistered() const { return entries_.count(typeid(T)) != 0; }

    template <class T> void unregister() { entries_.erase(typeid(T)); }

    void reset() { entries_.clear(); }

private:
    struct Entry {
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> factory;
    };

    std::shared_ptr<void> instanceOf(std::type_index type);

    std::unordered_map<std::type_index, Entry> entries_;
};

Locator& locator();
