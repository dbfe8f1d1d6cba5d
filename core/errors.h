#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace velmora
{

// Base of every error a command can raise; the application's one handler
// shows message() in the error box. Messages are UTF-8 and may hold any
// character of an entry, NUL included: what() is a C string and ends at the
// first NUL, message() has them all.
class Error : public std::runtime_error
{
public:
    explicit Error(const std::string& message)
        : std::runtime_error(message), message_(std::make_shared<const std::string>(message))
    {
    }

    const std::string& message() const { return *message_; }

private:
    // Shared, so that copying the error (as throwing does) cannot throw.
    std::shared_ptr<const std::string> message_;
};

// A text that is not a valid number.
class EConvertError : public Error
{
public:
    using Error::Error;
};

// A 32-bit product or sum left the signed range.
class EIntOverflow : public Error
{
public:
    EIntOverflow() : Error("Integer overflow") {}
};

} // namespace velmora
