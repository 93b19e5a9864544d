#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace velk::common {

/// A named shared-memory object could not be opened, created or mapped.
class CSharedMemoryError : public std::runtime_error {
public:
    enum class Reason {
        AlreadyExists,
        AccessDenied,
        Unfinished,  ///< A lock object whose creator never completed it.
        Other,
    };

    CSharedMemoryError(Reason f_eReason, const std::string& f_strText)
        : std::runtime_error(f_strText), m_eReason(f_eReason) {}

    Reason GetReason() const noexcept { return m_eReason; }

private:
    Reason m_eReason;
};

/// Who may open a shared-memory object that this process creates.
enum class SharedAccess { Default, Everyone };

/// A read-write mapping of a named Boost.Interprocess shared-memory object. Copies share the mapping.
/// The object itself outlives every mapping, until it is removed or the machine restarts.
///
/// Nothing here waits for another process. Failures other than "not found" throw CSharedMemoryError.
class CSharedSegment {
public:
    /// Maps the first `f_nSize` bytes of an object; empty when there is no object of that name.
    /// A shorter object, left by a creator that died, is extended with zeros. A longer one keeps its size.
    static std::optional<CSharedSegment> Open(const std::string& f_strName, std::size_t f_nSize);

    /// Like Open, but leaves a shorter object to its creator and throws with Reason::Unfinished.
    static std::optional<CSharedSegment> OpenComplete(const std::string& f_strName, std::size_t f_nSize);

    /// Creates an object full of zeros; throws with Reason::AlreadyExists when a peer came first.
    static CSharedSegment Create(const std::string& f_strName, std::size_t f_nSize, SharedAccess f_eAccess);

    /// For use after Open found nothing: creates the object, or opens the one that a peer has created since.
    static CSharedSegment CreateOrOpen(const std::string& f_strName, std::size_t f_nSize, SharedAccess f_eAccess);

    /// Frees the name; existing mappings stay valid. False when the system says that there is no object of that name,
    /// as when a peer has just removed it. A failure whose reason the system does not give throws with a text that
    /// says so.
    static bool Remove(const std::string& f_strName);

    /// The mapped bytes as the layout whose size the segment was opened with. Any process can write them.
    template <typename Layout>
    Layout& As() const {
        static_assert(std::is_trivially_copyable_v<Layout> && std::is_standard_layout_v<Layout>);
        return *static_cast<Layout*>(m_pView.get());
    }

private:
    explicit CSharedSegment(std::shared_ptr<void> f_pView) : m_pView(std::move(f_pView)) {}

    std::shared_ptr<void> m_pView;  ///< Points at the first byte and owns the mapping.
};

}  // namespace velk::common
