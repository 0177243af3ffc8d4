#pragma once
// Where exceptions stop. Code that an event loop or a program's start calls runs through this:
// an exception ends that code and its message goes to `report`, never into Qt's dispatch.
#include <QString>

#include <functional>

namespace sys {

// False when an exception was stopped (and reported).
bool Guarded(const std::function<void()>& code, const std::function<void(const QString& message)>& report);

}  // namespace sys
