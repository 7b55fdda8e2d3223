// Any bytes as a sponsor's report file: the IARU HF and the HTML pre-processors run over
// it, and the CQ WW, IARU HF and V/UHF templates parse it and the pre-processed copies,
// with fixed-column lines whose slices run past the line's end; nothing may read outside
// a buffer or crash.
#include "output/log_check/lcr_load.h"
#include "output/log_check/lcr_report.h"
#include "rules/lcr_rule_templates.h"
#include "rules/lcr_template.h"
#include "rules/vhf/vhf_log_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void parseWith(void (*build)(), const std::string& path)
{
    LCR_free();
    build();
    CLcrReport report;
    report.Parse(path);
    if (report.Rows().size() > report.RowQsos().size())
        std::abort();
}

void columnsTemplate()
{
    LCR_setBandMap({{2, 11}, {3, 10}, {4, 25}});
    auto* s = new CLcrSectionSingleLine;
    s->AddStartLine(new CLcrLine("^S", LCR_LINE_GROUPS, nullptr, "start"));
    s->AddBodyLine(new CLcrLine("^.", LCR_LINE_COLUMNS, {{8, 11}, {200, 10}, {255, 28}}, "%s"));
    s->AddEndLine(new CLcrLine("^$", LCR_LINE_GROUPS, nullptr, nullptr));
    LCR_addSingleLineSection(s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        char path[] = "/tmp/qx_fuzz_lcr_XXXXXX";
        const char* made = mkdtemp(path);
        setenv("TMPDIR", made ? made : "/tmp", 1);
        return std::string(made ? made : "/tmp");
    }();
    const std::string input = folder + "/input.txt";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::string paths[3] = {input, "", ""};
    if (LCR_preprocessIaruHf(input.c_str()) == 0)
        paths[1] = LCR_getPreprocessedFile();
    if (LCR_preprocessLx(input.c_str()) == 0)
        paths[2] = LCR_getPreprocessedFile();
    for (const std::string& path : paths) {
        if (path.empty())
            continue;
        parseWith([] { LCR_buildCqwwTemplate(false); }, path);
        parseWith(LCR_buildIaruHfTemplate, path);
        parseWith([] { LCR_addTemplate(VHF_logCheckTemplate()); }, path);
        parseWith(columnsTemplate, path);
    }
    for (int i = 1; i < 3; ++i)
        if (!paths[i].empty())
            std::remove(paths[i].c_str());
    LCR_setPreprocessedFile("");
    return 0;
}
