/*
 * Builds one in-memory string from the file named basePath plus ".log" and passes it to the
 * function that CABSUBMIT_getFunction returns, along with a buffer for the reason. Each stage
 * needs the one before it and returns early with its own message on failure; the file handle and
 * text buffer are released by their owners on every path. Acceptance changes only the header in
 * memory.
 */
#include "output/scp_submit.h"

#include "foundation/last_error.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "output/cabsubmit.h"
#include "output/output_text.h"
#include "platform/message_box.h"

#include <cstdio>
#include <memory>
#include <new>

namespace {

constexpr int32_t kScpSubmitVersion = 2;
constexpr int32_t kScpErrorLength = 1023;
// No identification has been agreed with the service: the words stay zero.
constexpr uint32_t kScpClientId[CABSUBMIT_ID_WORDS] = {};

struct ScpFileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

void MAKELOG_scpSubmit(const std::string& basePath)
{
    const std::string path = basePath + "." + "log";
    std::unique_ptr<FILE, ScpFileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        CLastError error;
        error.Show("[MAKELOG_scpSubmit]\nProblem opening file, cause:", path.c_str());
        return;
    }
    long size = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0)
        size = std::ftell(file.get());
    // A failed seek or tell leaves size at -1, so nothing is allocated and the null check below
    // covers that case as well as a failed allocation. The extra byte holds the terminator.
    std::unique_ptr<char[]> text(size >= 0 ? new (std::nothrow) char[size_t(size) + 1] : nullptr);
    if (!text) {
        CLastError error;
        error.Show("[MAKELOG_scpSubmit]\nProblem opening file, cause:", "Could not allocate buffer.");
        return;
    }
    std::rewind(file.get());
    if (std::fread(text.get(), 1, size_t(size), file.get()) != size_t(size)) {
        platform::messageBox("[MAKELOG_scpSubmit]\nCould not read Cabrillo File", "Quoxtera", platform::MB_OK);
        return;
    }
    text[size_t(size)] = '\0';

    char reason[kScpErrorLength + 1] = {};
    const int32_t status =
        CABSUBMIT_getFunction()(kScpSubmitVersion, "Quoxtera", kScpClientId, text.get(), reason, kScpErrorLength);
    // Keeps the text bounded even if the call filled all 1023 characters.
    reason[kScpErrorLength] = '\0';
    if (status == CABSUBMIT_ACCEPTED) {
        // Kept in memory; the next header save writes it.
        if (tagLOG_HEADER* header = LOG_getHeader())
            header->lgmtLastSubmission = OUTPUT_now();
        return;
    }
    std::string message = "[MAKELOG_scpSubmit]\nProblem submitting log to Super Check Database:\n";
    // A refusal with status 0 shows the reason alone; one with status 7 and the reason "busy"
    // reads "7: busy".
    message += status == 0 ? OUTPUT_format("%s", reason) : OUTPUT_format("%d: %s", int(status), reason);
    platform::messageBox(message, "Quoxtera", platform::MB_OK);
}
