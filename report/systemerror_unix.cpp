// An errno's description: strerror, in the C library's words.

#include "systemerror.h"

#include <cstring>

namespace velmora
{

std::string SystemErrorText(int code)
{
    return TrimmedDescription(std::strerror(code));
}

} // namespace velmora
