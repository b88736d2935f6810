#pragma once

#include <QString>

#include <exception>

// The text a screen shows for a failure: an AppError in the language active now, else the fallback.
QString errorMessage(const std::exception_ptr& failure, const QString& fallback);
QString errorMessage(const std::exception& failure, const QString& fallback);

// Short description of any failure for the developer's log.
QString describeFailure(const std::exception_ptr& failure);
