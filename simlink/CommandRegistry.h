#pragma once

// The registration point of the system's own commands: the command table, which lives above this folder's
// bindings, registers each command by name at start-up, and bindings of type "kivo" run them by name.

#include <functional>
#include <map>
#include <mutex>
#include <string>

class CommandRegistry {
public:
    using Action = std::function<void()>;

    // The process-wide registry, built on first use so that static initialisers may register.
    static CommandRegistry& instance();

    // Adds or replaces the command name.
    void add(const std::string& name, Action action);
    // Removes the command name, when there is one.
    void remove(const std::string& name);
    // Runs the command name outside the registry's lock; false (nothing run) when there is none.
    bool run(const std::string& name) const;
    // Whether a command of that name is registered.
    bool contains(const std::string& name) const;

    // Sets what a loading binding list calls first: the command table clears its gauge targets there.
    void setBindingsLoadHook(Action hook);
    // Calls the bindings-load hook, when one is set.
    void bindingsLoading() const;

private:
    CommandRegistry() = default;

    mutable std::mutex mutex;
    std::map<std::string, Action> commands;
    Action bindingsLoadHook;
};
