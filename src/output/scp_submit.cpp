#include "output/scp_submit.h"

#include "platform/message_box.h"

void MAKELOG_scpSubmit(const std::string& basePath)
{
    // Nothing is sent, so the log header's last-submission time stays as it was.
    platform::messageBox("[MAKELOG_scpSubmit]\nProblem submitting log to Super Check Database:\n"
                         "not available: the submission library does not exist on this system.",
                         "Quoxtera", platform::MB_OK);
}
