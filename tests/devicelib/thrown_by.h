#pragma once

#include <string>

#include "devicelib/base/exception.h"

namespace test {

/// The code and message of the `ruvo_exception` that `call` throws, as in "1000 Unknown enumeration value".
template <class Call>
std::string thrown_by(Call call) {
    try {
        call();
    } catch (const norv::ruvo::ruvo_exception& error) {
        return std::to_string(static_cast<int>(error.get_code())) + " " + error.what();
    }
    return "nothing";
}

}  // namespace test
