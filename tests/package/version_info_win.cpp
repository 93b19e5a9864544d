// Prints a module's version information as Windows' version API reads it, one "name=value" line each, for the package
// check to compare:
//   version_info FILE
// First the number of version resources in the file, then the fixed numbers, the translations, and the standard
// strings that the first translation has. Installers go by what this API reads, so the check reads it the same way.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ModuleFree {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

std::wstring widen(const char* text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(size > 0 ? size - 1 : 0, L'\0');
    if (size > 1) {
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
    }
    return wide;
}

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) {
        WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
    }
    return narrow;
}

BOOL CALLBACK count_language(HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK count_languages(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR count) {
    EnumResourceLanguagesW(module, type, name, count_language, count);
    return TRUE;
}

// Each language of each name is a resource of its own, and the version API reads only one of them.
int count_version_resources(const std::wstring& file) {
    const Module module{
        LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)};
    if (!module) {
        return -1;
    }
    int count = 0;
    EnumResourceNamesW(module.get(), RT_VERSION, count_languages, reinterpret_cast<LONG_PTR>(&count));
    return count;
}

std::string numbers(DWORD high, DWORD low) {
    return std::to_string(HIWORD(high)) + '.' + std::to_string(LOWORD(high)) + '.' + std::to_string(HIWORD(low)) + '.' +
           std::to_string(LOWORD(low));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: version_info FILE\n");
        return 2;
    }
    const std::wstring file = widen(argv[1]);
    std::printf("resources=%d\n", count_version_resources(file));

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<unsigned char> info(size);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, info.data())) {
        std::fprintf(stderr, "%s has no version information that Windows can read (error %lu)\n", argv[1],
                     GetLastError());
        return 1;
    }

    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(info.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        std::printf("file_version=%s\n", numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS).c_str());
        std::printf("product_version=%s\n", numbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS).c_str());
    }

    struct Translation {
        WORD language;
        WORD code_page;
    };
    std::vector<Translation> translations;
    if (VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length)) {
        const auto* first = static_cast<const Translation*>(value);
        translations.assign(first, first + length / sizeof(Translation));
    }
    for (const Translation& translation : translations) {
        std::printf("translation=%04x%04x\n", translation.language, translation.code_page);
    }
    if (translations.empty()) {
        return 0;
    }

    char block[32];
    std::snprintf(block, sizeof block, "\\StringFileInfo\\%04x%04x\\", translations[0].language,
                  translations[0].code_page);
    for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
                                L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        if (VerQueryValueW(info.data(), (widen(block) + name).c_str(), &value, &length) && length > 0) {
            std::printf("%s=%s\n", utf8(name).c_str(), utf8(static_cast<const wchar_t*>(value)).c_str());
        }
    }
    return 0;
}
