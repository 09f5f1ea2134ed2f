// The one exception type of the data-access layer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ado {

// HRESULT-style codes the program distinguishes.
inline constexpr std::int32_t E_FAIL_CODE = static_cast<std::int32_t>(0x80004005);
inline constexpr std::int32_t E_POINTER_CODE = static_cast<std::int32_t>(0x80004003);
inline constexpr std::int32_t E_INVALIDARG_CODE = static_cast<std::int32_t>(0x80070057);

// Raised by every failing call. what() is for logs and tests only: the program shows the
// connection's error collection (GetAdoErrorText), never this message.
class AdoError : public std::runtime_error {
public:
    AdoError(std::int32_t code, const std::string& description)
        : std::runtime_error(description), m_code(code) {}
    std::int32_t code() const { return m_code; }
    std::string Description() const { return what(); }
    static AdoError pointer() { return AdoError(E_POINTER_CODE, "null object pointer"); }

private:
    std::int32_t m_code;
};

}  // namespace ado
