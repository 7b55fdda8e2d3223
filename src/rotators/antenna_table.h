// The toolkit-free half of the antenna table and of the network properties: the bands a
// table offers, one row read from its cells' contents and checked, the text of every
// faulty row and duplicate name, the row's value in qxRotators.ini, and the broadcast
// address proposed from the host's own address.
#pragma once
#include "rotators/rot_utils.h"

#include <string>
#include <vector>

// What the five cells of one table row hold; a missing cell is a fault of its column.
struct ROT_ANTENNA_CELLS {
    bool hasName = true;
    std::string name;
    bool hasBand = true;
    int band = -1; // the selected band index, -1 when none is selected
    std::string offset;
    std::string range;
    bool hasCheck = true;
    bool checked = false;
};

constexpr int ROT_ANTENNA_ROWS = 10;
// Fault columns of a row.
enum { ROT_COL_NAME = 0, ROT_COL_BAND, ROT_COL_OFFSET, ROT_COL_RANGE, ROT_COL_BIDIRECT };

// The band indexes that have a display name, by frequency ascending.
std::vector<int> ROT_antennaBands();
// Reads a row cell by cell into antenna (what was read before a fault stays); -1 when the
// row is valid, else the column of its first fault.
int ROT_readAntennaRow(const ROT_ANTENNA_CELLS& cells, ROT_ANTENNA& antenna);
// The text that lists every faulty row and every duplicate name (ignoring case) of the
// rows; empty when there is none.
std::string ROT_antennaTableFaults(const std::vector<ROT_ANTENNA_CELLS>& rows);
// The value of key Antenna%d: "\"%s\" %d %d %d %d %d", the name escaped as the file's
// quoted words are read back.
std::string ROT_formatAntenna(const ROT_ANTENNA& antenna);
// The cells' texts of an offset and a bearing range as the table shows them.
std::string ROT_offsetText(int offset);
std::string ROT_rangeText(int start, int stop);

// address with everything after its last '.' replaced by "255" (an address whose only dot
// is its first character stays; one without a dot becomes ".255").
std::string ROT_broadcastOf(const std::string& address);
// The broadcast address of the host's first IPv4 address; current when it cannot be found.
std::string ROT_defaultBroadcastAddress(const std::string& current);
