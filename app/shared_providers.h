#pragma once

#include "user/provider/user_provider.h"

#include <QObject>
#include <memory>
#include <typeindex>
#include <unordered_map>

// The shared state objects of the root view: the session, created at once, and
// the list objects, each created at its first lookup. A list object runs its
// update step right after creation and again whenever the session notifies; a
// list object that names another in `Follows` also runs it when that one
// notifies, and receives it as a second argument.
class SharedProviders : public QObject {
    Q_OBJECT
public:
    explicit SharedProviders(std::function<void()> showSplash, QObject* parent = nullptr);

    UserProvider& userProvider() { return *userProvider_; }

    template <class T> T& get()
    {
        auto found = providers_.find(typeid(T));
        if (found != providers_.end())
            return static_cast<T&>(*found->second);
        auto* provider = new T(this);
        providers_.emplace(typeid(T), provider);
        follow(provider);
        return *provider;
    }

private:
    template <class T> void follow(T* provider)
    {
        if constexpr (requires { typename T::Follows; }) {
            using Followed = typename T::Follows;
            Followed& followed = get<Followed>();
            auto update = [this, provider, &followed] {
                provider->updateProviders(*userProvider_, followed);
            };
            connect(userProvider_, &UserProvider::changed, provider, update);
            connect(&followed, &Followed::changed, provider, update);
            update();
        } else {
            auto update = [this, provider] { provider->updateProviders(*userProvider_); };
            connect(userProvider_, &UserProvider::changed, provider, update);
            update();
        }
    }

    UserProvider* userProvider_;
    std::unordered_map<std::type_index, QObject*> providers_;
};
