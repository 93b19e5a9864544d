#include "tests/sim/windows/redirection.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

namespace sim {
namespace {

std::atomic<Redirection*> active = nullptr;

template <class T>
T* at(HMODULE module, ULONG_PTR offset) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(module) + offset);
}

/// Calls `visit(name, slot)` for each function that the module imports by name.
template <class Visit>
void for_each_import(HMODULE module, Visit visit) {
    const auto* headers = at<IMAGE_NT_HEADERS>(module, at<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
    const DWORD table = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (auto* library = at<IMAGE_IMPORT_DESCRIPTOR>(module, table); table != 0 && library->Name != 0; ++library) {
        auto* slot = at<void*>(module, library->FirstThunk);
        for (auto* name = at<ULONG_PTR>(module, library->OriginalFirstThunk); *name != 0; ++name, ++slot) {
            if (!IMAGE_SNAP_BY_ORDINAL(*name)) {
                visit(reinterpret_cast<const char*>(at<IMAGE_IMPORT_BY_NAME>(module, *name)->Name), slot);
            }
        }
    }
}

void write_slot(void** slot, void* function) {
    DWORD protection = 0;
    VirtualProtect(slot, sizeof(*slot), PAGE_EXECUTE_READWRITE, &protection);
    InterlockedExchangePointer(slot, function);
    VirtualProtect(slot, sizeof(*slot), protection, &protection);
}

bool is_in_a_module(const void* address) {
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(address), &module);
}

}  // namespace

Redirection::Redirection(std::vector<Hook> hooks) : hooks_(std::move(hooks)) {
    hooks_.push_back(SIM_HOOK(GetProcAddress, get_proc_address));
    Redirection* none = nullptr;
    if (!active.compare_exchange_strong(none, this)) {
        throw std::logic_error("a process has one desk at a time");
    }
}

Redirection::~Redirection() {
    for (const auto& [slot, patched] : patches_) {
        if (is_in_a_module(slot) && *slot == patched.replacement) {
            write_slot(slot, patched.original);
        }
    }
    active = nullptr;
}

void Redirection::redirect(HMODULE module) {
    for_each_import(module, [this](const char* name, void** slot) {
        if (const Hook* hook = find_hook(name); hook != nullptr && *slot != hook->replacement) {
            patch(slot, *hook);
        }
    });
}

void Redirection::hide(const std::string& function) {
    const std::lock_guard lock(mutex_);
    hidden_.insert(function);
}

const Hook* Redirection::find_hook(std::string_view name) const {
    const auto hook = std::ranges::find(hooks_, name, &Hook::name);
    return hook != hooks_.end() ? &*hook : nullptr;
}

void Redirection::patch(void** slot, const Hook& hook) {
    const std::lock_guard lock(mutex_);
    if (hook.original != nullptr) {
        *hook.original = *slot;
    }
    patches_[slot] = {*slot, hook.replacement};
    write_slot(slot, hook.replacement);
}

FARPROC WINAPI Redirection::get_proc_address(HMODULE module, LPCSTR name) {
    const FARPROC found = original<get_proc_address>(module, name);
    Redirection* const self = active;
    const Hook* const hook = self == nullptr || IS_INTRESOURCE(name) ? nullptr : self->find_hook(name);
    if (hook == nullptr) {
        return found;
    }
    const std::lock_guard lock(self->mutex_);
    if (self->hidden_.contains(name)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (hook->original != nullptr && found != nullptr) {
        *hook->original = reinterpret_cast<void*>(found);
    }
    return reinterpret_cast<FARPROC>(hook->replacement);
}

}  // namespace sim
