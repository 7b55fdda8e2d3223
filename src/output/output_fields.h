// The QSO output fields of the text and CSV files: the table of 49 field kinds, the
// formatter that turns one QSO into one line of the chosen kinds, the header row, the
// stored form of a field list, and the text and CSV line writers the driver calls.
#pragma once
#include "output/makelog.h"

#include <string>
#include <vector>

class COutputFile;
struct tagQSO_v4;
struct tagLOG_HEADER;

constexpr int FIELDS_KIND_COUNT = 49;

// Row r of the table: its kind number and its string id.
int FIELDS_getKind(int row);
unsigned FIELDS_getNameId(int row);
// The name of a kind; empty for a negative or unknown kind.
std::string FIELDS_getName(int kind);

std::vector<int> FIELDS_getDefaultList();
std::vector<int> FIELDS_getDefaultCsvList();
std::string FIELDS_listToText(const std::vector<int>& list);
std::vector<int> FIELDS_textToList(const std::string& text);

// The four-field view the formatter takes of the text and the CSV options.
struct tagFIELDS_OPTIONS {
    const std::vector<int>* pFields = nullptr;
    int32_t bHeaderRow = 0;
    int32_t bDontTagEmpty = 0;
    int32_t bCommaDecimal = 0;
};

enum : int { FIELDS_SEPARATOR_TEXT = 0, FIELDS_SEPARATOR_CSV = 1 };

// One line without its line end.
void FIELDS_formatQso(std::string& out, int index, const tagQSO_v4* qso, const char* rst, const char* exchange,
                      const tagLOG_HEADER* header, const tagFIELDS_OPTIONS& options, int separatorKind);
void FIELDS_formatHeader(std::string& out, const std::vector<int>& list, int separatorKind);

int MAKELOG_writeTextQso(COutputFile* file, const tagTEXT_OPTIONS* options, const tagQSO_v4* qso, int index,
                         const char* rst, const char* exchange, const tagLOG_HEADER* header);
int MAKELOG_writeCsvQso(COutputFile* file, const tagCSV_OPTIONS* options, const tagQSO_v4* qso, int index,
                        const char* rst, const char* exchange, const tagLOG_HEADER* header);
void MAKELOG_writeCsvHeader(COutputFile* file, const tagCSV_OPTIONS* options);
