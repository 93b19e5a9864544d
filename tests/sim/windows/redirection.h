#pragma once

#include <windows.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sim {

/// A function of Windows and what is called in its place.
struct Hook {
    const char* name;
    void* replacement;
    void** original = nullptr;  ///< Receives the function that was replaced, before the replacement can be called.
};

/// The function that `Replacement` stands in for, to which it passes the calls that are not about the simulation.
template <auto Replacement>
inline decltype(Replacement) original = nullptr;

template <class Function, Function* Replacement>
Hook make_hook(const char* name) {
    return {name, reinterpret_cast<void*>(Replacement), reinterpret_cast<void**>(&original<Replacement>)};
}

/// Compiles only when the replacement has the signature that the Windows headers declare.
#define SIM_HOOK(function, replacement) ::sim::make_hook<decltype(function), replacement>(#function)

/// Rewrites the import tables of modules so that they call the hooks, also for what they look up with
/// `GetProcAddress`, and puts the tables back when it is destroyed. A process has one at a time.
class Redirection {
public:
    explicit Redirection(std::vector<Hook> hooks);
    Redirection(const Redirection&) = delete;
    Redirection& operator=(const Redirection&) = delete;
    ~Redirection();

    /// The module may be unloaded at any time. Loaded anew, it has to be redirected anew.
    void redirect(HMODULE module);

    /// From now on `GetProcAddress` does not find the function, as on a Windows that predates it.
    void hide(const std::string& function);

private:
    struct Patch {
        void* original;
        void* replacement;
    };

    static FARPROC WINAPI get_proc_address(HMODULE module, LPCSTR name);

    const Hook* find_hook(std::string_view name) const;
    void patch(void** slot, const Hook& hook);

    std::vector<Hook> hooks_;
    std::mutex mutex_;
    std::map<void**, Patch> patches_;
    std::set<std::string> hidden_;
};

}  // namespace sim
