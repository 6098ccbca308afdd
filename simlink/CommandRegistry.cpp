/*
 * Keeps a table of named actions plus one hook that runs before bindings are loaded. One mutex
 * guards both. Callers of run and bindingsLoading get a copy taken under the lock and executed
 * after it is released.
 */
#include "simlink/CommandRegistry.h"

#include <utility>

CommandRegistry& CommandRegistry::instance() {
    static CommandRegistry registry;
    return registry;
}

void CommandRegistry::add(const std::string& name, Action action) {
    std::lock_guard<std::mutex> lock(mutex);
    commands[name] = std::move(action);
}

void CommandRegistry::remove(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex);
    commands.erase(name);
}

bool CommandRegistry::run(const std::string& name) const {
    Action action;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = commands.find(name);
        if (found == commands.end()) {
            return false;
        }
        // Copied, not referenced: the action may itself add, remove or run commands, which would
        // deadlock under this lock, and another thread may erase the entry meanwhile.
        action = found->second;
    }
    if (action) {
        action();
    }
    return true;
}

bool CommandRegistry::contains(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex);
    return commands.count(name) != 0;
}

void CommandRegistry::setBindingsLoadHook(Action hook) {
    std::lock_guard<std::mutex> lock(mutex);
    bindingsLoadHook = std::move(hook);
}

void CommandRegistry::bindingsLoading() const {
    Action hook;
    {
        std::lock_guard<std::mutex> lock(mutex);
        hook = bindingsLoadHook;
    }
    if (hook) {
        hook();
    }
}
