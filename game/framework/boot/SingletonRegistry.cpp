#include "game/framework/boot/SingletonRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace OBCore::SingletonRegistry {

namespace {
struct Entry {
    ApplicationQuitting* quitFlag;
    std::function<void()> reset;
};
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

void AddClass(ApplicationQuitting* quitFlag, std::function<void()> reset) {
    Entries().push_back({quitFlag, std::move(reset)});
}

void MarkAllQuitting() {
    for (auto& e : Entries())
        e.quitFlag->quitting = true;
}

void ResetForNewRun() {
    // The classes register again when next used, so a quit flag raised in the
    // new run reaches only the classes that run used, as in a fresh process.
    std::vector<Entry> entries;
    entries.swap(Entries());
    for (auto& e : entries)
        e.reset();
}

std::string FullName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

}  // namespace OBCore::SingletonRegistry
