/*
 * Cuts trailing blanks, tabs, line breaks and full stops in any mix; text of nothing else becomes
 * empty.
 */
#include "systemerror.h"

namespace velmora
{

std::string TrimmedDescription(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' ||
                             text.back() == '.' || text.back() == '\t'))
        text.pop_back();
    return text;
}

} // namespace velmora
