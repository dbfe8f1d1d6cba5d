#pragma once

#include <stdexcept>
#include <string>

namespace velmora
{

// Base of every error a command can raise; the application's one handler
// shows what() in the error box. Messages are UTF-8.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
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

// The report file could not be created.
class EFCreateError : public Error
{
public:
    using Error::Error;
};

// Writing the report file failed.
class EWriteError : public Error
{
public:
    using Error::Error;
};

// Printer selection or print job problems.
class EPrinter : public Error
{
public:
    using Error::Error;
};

// A system call failed with an error code.
class EOSError : public Error
{
public:
    EOSError(int code, const std::string& description);
    int code() const { return code_; }

private:
    int code_;
};

} // namespace velmora
