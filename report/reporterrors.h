#pragma once

#include "errors.h"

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

} // namespace velmora
