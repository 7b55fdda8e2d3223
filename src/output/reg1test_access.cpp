/*
 * Answers an export request with a message box; both arguments go unused.
 */
#include "output/reg1test_access.h"

#include "platform/message_box.h"

void REG1TEST_do(const std::string&, const tagREG1TEST_OPTIONS*)
{
    platform::messageBox("[REG1TEST_do]\nREG1TEST files are not available in this version.", "Quoxtera",
                         platform::MB_OK);
}
