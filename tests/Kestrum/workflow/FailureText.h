#pragma once

#include "Kestrum/core/ErrorChain.h"

#include <QString>

#include <exception>
#include <functional>

namespace kestrum::test {

// What `work` throws, described as errorDescription describes it to the
// user; "no error" when it throws nothing.
inline QString failureText(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        return errorDescription(std::current_exception());
    }
    return QStringLiteral("no error");
}

} // namespace kestrum::test
