#pragma once

#include "editor/errors.h"

// The error number a call fails with, 0 when it does not fail.
template <class F>
int errorOf(F&& f)
{
    try {
        f();
    } catch (const pictra::AppError& e) {
        return e.number();
    }
    return 0;
}
