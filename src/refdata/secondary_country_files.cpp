/*
 * Keeps four regional country tables, each in a RegionalFile of its own, and offers them through
 * plain functions that forward to those globals. A load builds a new CCty from the country-files
 * folder and reports a failure in a message box; a free drops the table. Look-ups, counts and
 * entity access test for a missing table first, so they may be called before a load or after a
 * free.
 */
#include "refdata/secondary_country_files.h"

#include "foundation/data_file_notes.h"
#include "foundation/fixed_field.h"
#include "foundation/settings_store.h"
#include "platform/message_box.h"
#include "refdata/country_file.h"
#include "refdata/data_file_path.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Thirteen characters; lookup adds one byte for the terminator, which makes its buffer 14 bytes.
constexpr size_t kMaxCallsign = 13;

struct RegionalFile {
    const char* fileName;
    std::unique_ptr<CCty> cty;

    int load()
    {
        // The earlier table is destroyed before the new one is read, so a failed load does not
        // bring the old entities back.
        cty = std::make_unique<CCty>();
        int count = cty->Load(REFDATA_findFile(QxSettings().GetCountryFilesPath(), fileName), 0);
        if (count > 0)
            return 1;
        // The contest goes on without the file.
        const std::string text = DATAFILE_missingListText(fileName, QxSettings().GetCountryFilesPath(),
                                                          count == -2 ? cty->LoadError() : std::string());
        platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }

    int lookup(const char* callsign, tagCTY_ENTITY* out) const
    {
        if (!cty || !callsign)
            return 0;
        char call[kMaxCallsign + 1];
        TOOLS_copyField(call, callsign);
        return cty->Lookup(call, out, 1);
    }

    // Callers count from 1 and the table from 0, so number 1 reads index 0.
    const tagCTY_ENTITY* entity(int number) const { return cty ? cty->GetEntity(number - 1) : nullptr; }
    int count() const { return cty ? cty->GetCount() : 0; }
};

RegionalFile g_cis{"CTY_CIS.DAT", nullptr};
RegionalFile g_eec{"CTY_EEC.DAT", nullptr};
RegionalFile g_luprov{"CTY_LUPROV.DAT", nullptr};
RegionalFile g_obl{"CTY_OBL.DAT", nullptr};

} // namespace

int CIS_load() { return g_cis.load(); }
void CIS_free() { g_cis.cty.reset(); }
int CIS_lookupCallsign(const char* callsign, tagCTY_ENTITY* out) { return g_cis.lookup(callsign, out); }
int CIS_getCount() { return g_cis.count(); }
const tagCTY_ENTITY* CIS_getEntity(int number) { return g_cis.entity(number); }

// Walks the table and returns the first entity whose whole prefix equals the text, case included.
// Do not keep the result across CIS_load or CIS_free, which destroy the table it came from.
const tagCTY_ENTITY* CIS_findByPrefix(const char* text)
{
    if (!text || !*text || !g_cis.cty)
        return nullptr;
    for (int i = 0; i < g_cis.cty->GetCount(); ++i)
        if (std::strcmp(g_cis.cty->GetEntity(i)->szPrefix, text) == 0)
            return g_cis.cty->GetEntity(i);
    return nullptr;
}

int CIS_isKnownPrefix(const char* text) { return CIS_findByPrefix(text) != nullptr; }

int EEC_load() { return g_eec.load(); }
void EEC_free() { g_eec.cty.reset(); }
int EEC_lookupCallsign(const char* callsign, tagCTY_ENTITY* out) { return g_eec.lookup(callsign, out); }
int EEC_getCount() { return g_eec.count(); }
const tagCTY_ENTITY* EEC_getEntity(int number) { return g_eec.entity(number); }

int LUPROV_load() { return g_luprov.load(); }
void LUPROV_free() { g_luprov.cty.reset(); }
int CTY_lookupLuProvince(const char* callsign, tagCTY_ENTITY* out) { return g_luprov.lookup(callsign, out); }

int OBL_load() { return g_obl.load(); }
void OBL_free() { g_obl.cty.reset(); }
int OBL_lookupCallsign(const char* callsign, tagCTY_ENTITY* out) { return g_obl.lookup(callsign, out); }
