#pragma once

#include <optional>
#include <string>

namespace test {

/// The versions that the installers of the companion application and of the SDK service have recorded; nothing for a
/// program that is not installed.
struct InstalledPrograms {
    std::optional<std::string> companion = {};
    std::optional<std::string> sdk = {};
};

/// Replaces what the library finds. On Windows this writes the real registry, so name the resource "registry".
void install(const InstalledPrograms& programs);

/// Installs programs for as long as it lives.
class Installation {
public:
    explicit Installation(const InstalledPrograms& programs = {}) { install(programs); }
    ~Installation() { install({}); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
};

}  // namespace test
