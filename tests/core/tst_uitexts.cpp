/*
 * Checks which messages ErrorBoxText finishes with a full stop: it is added when the last byte
 * sorts after "." and left out otherwise, also for an empty message.
 */
#include "uitexts.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(ErrorBoxText, FullStopOnlyAfterACharacterThatSortsAfterIt)
{
    struct Row {
        const char* message;
        const char* shown;
    };
    const Row rows[] = {
        {"'12a' is not a valid integer value", "'12a' is not a valid integer value."},
        {"Error 5", "Error 5."},
        {"a/", "a/."}, // "/" sorts after "."
        {"Done.", "Done."},
        {"Done,", "Done,"},
        {"Stop!", "Stop!"},
        {"Cannot create file \"a.txt\"", "Cannot create file \"a.txt\""},
        {"Datei für Bäcker", "Datei für Bäcker."},
        {"Maß", "Maß."}, // the last UTF-8 byte of a character beyond ASCII
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(velmora::ErrorBoxText(row.message), row.shown);
    }
}

TEST(ErrorBoxText, KeepsNulsOfAnEntry)
{
    // An octal escape takes at most three digits, so the 2 after \000 is a character of its own.
    constexpr char text[] = "'1\0002' is not a valid integer value";
    // The explicit length carries the text past its NUL; minus one leaves out the literal's
    // terminator.
    const std::string message(text, sizeof text - 1);
    ASSERT_EQ(message.size(), 34u);
    EXPECT_EQ(velmora::ErrorBoxText(message), message + '.');
}

} // namespace
