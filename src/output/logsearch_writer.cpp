/*
 * Turns the log into short lettered lines in two steps that share one options record. The header
 * step walks the whole log, numbers each new station and operator in order of appearance and
 * leaves the maps and the base time in the record. The QSO step only looks names up there, so it
 * must run after the header and with the same record.
 */
#include "output/logsearch_writer.h"

#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/output_file.h"
#include "output/output_text.h"
#include "rules/rules_access.h"

#include <map>
#include <string>

namespace {

// The indexes in the map must run from 0 without gaps, as the header builds them; a name whose
// index is the map's size or more would be left out.
void writeIndexedLine(std::string& out, const char* tag, const std::map<std::string, int>& map)
{
    out += tag;
    const size_t start = out.size();
    // The map iterates by name, so each index is searched for in turn to print the letters in
    // order.
    for (int index = 0; index < int(map.size()); ++index)
        for (const auto& [name, at] : map)
            if (at == index)
                OUTPUT_appendf(out, "%c-%s,", LOGSEARCH_letter(index), name.c_str());
    // Drops the last comma; with an empty map nothing was added and the tag's own colon must stay.
    if (out.size() > start)
        out.pop_back();
    out += '\n';
}

char letterOf(const std::map<std::string, int>* map, const char* key)
{
    if (map == nullptr)
        return '?';
    const auto found = map->find(key);
    return found == map->end() ? '?' : LOGSEARCH_letter(found->second);
}

} // namespace

char LOGSEARCH_letter(int index)
{
    if (index < 0)
        return '?';
    // 71 + 26 is 97, the code of "a", so index 26 gives "a" and 51 gives "z".
    return index < 26 ? char('A' + index) : char(71 + index);
}

void MAKELOG_writeLogSearchHeader(COutputFile* file, tagLOGSEARCH_OPTIONS* options)
{
    if (file == nullptr || options == nullptr)
        return;
    if (options->pOperators == nullptr || options->pStations == nullptr)
        return;
    std::map<std::string, int>& operators = *options->pOperators;
    std::map<std::string, int>& stations = *options->pStations;
    operators.clear();
    stations.clear();
    // The station's own call takes index 0, so QSO operators count from 1 and one equal to the own
    // call uses up no number.
    operators[LOG_getHeader()->szMyCall] = 0;
    int nextOperator = 1, nextStation = 0;
    const int count = LOG_getQsoCount();
    options->tBase = count > 0 ? LOG_getQso(0)->lgmtTime : 0;
    for (int i = 0; i < count; ++i) {
        const tagQSO_v4* qso = LOG_getQso(i);
        // emplace leaves a known name alone, so the counter moves only for a new one and the
        // numbers stay dense.
        if (stations.emplace(qso->szStationName, nextStation).second)
            ++nextStation;
        if (qso->szOperator[0] && operators.emplace(qso->szOperator, nextOperator).second)
            ++nextOperator;
    }

    std::string out;
    writeIndexedLine(out, "OPS:", operators);
    writeIndexedLine(out, "STATIONS:", stations);
    out += "BANDS:";
    std::string list;
    for (int position = 0; RULES_getBand(position) >= 0; ++position)
        OUTPUT_appendf(list, "%c-%s,", LOGSEARCH_letter(position), RULES_getBandName(RULES_getBand(position)));
    if (list.empty() == false)
        list.pop_back();
    out += list + "\nMODES:";
    list.clear();
    for (int position = 0; RULES_getMode(position) >= 0; ++position) {
        const char* name = RULES_getModeTextOf(RULES_getMode(position), -1);
        OUTPUT_appendf(list, "%c-%s,", LOGSEARCH_letter(position), name ? name : "");
    }
    if (list.empty() == false)
        list.pop_back();
    out += list + "\n";
    OUTPUT_appendf(out, "UNIX_T:%lld\n", (long long)options->tBase);
    file->Write(out);
}

int MAKELOG_writeLogSearchQso(COutputFile* file, const tagLOGSEARCH_OPTIONS* options, const tagQSO_v4* qso, int index,
                              const char* rst, const char* exchange, const tagLOG_HEADER* header)
{
    if (file == nullptr || options == nullptr)
        return 0;
    // The range counts QSOs from 1 and includes both ends: with 5 to 10, the indexes 4 to 9 are
    // written.
    if (options->bRange && (index + 1 < options->nFirst || index + 1 > options->nLast))
        return 0;
    const char station = letterOf(options->pStations, qso->szStationName);
    // A QSO without an operator counts as the own call, which the header put at "A".
    const char op = qso->szOperator[0] ? letterOf(options->pOperators, qso->szOperator) : 'A';
    file->Write(OUTPUT_format("%c@%d@%d,%llu%c%c,%s,%c\n", station, int(qso->wLogId), int(qso->dwUniqueID),
                              (unsigned long long)(qso->lgmtTime - options->tBase),
                              LOGSEARCH_letter(RULES_findBandPositionOf(qso->nBandID)),
                              LOGSEARCH_letter(RULES_findModePositionOf(qso->nModeID)), qso->szLoggedCall, op));
    return 0;
}
