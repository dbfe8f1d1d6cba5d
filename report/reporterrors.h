#pragma once

#include "errors.h"

#include <string>

namespace velmora
{

// The errors of saving and printing the report; they reach the same error
// box as the core's.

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

// A system call failed with an error code: the print service did not answer
// in time, or Windows could not say which printer is the default
// (printservice.h).
class EOSError : public Error
{
public:
    EOSError(int code, const std::string& description)
        : Error("System Error.  Code: " + std::to_string(code) + ".\r\n" + description)
    {
    }
};

} // namespace velmora
