/*
 * Builds the text of a Lua script that assigns numeric constants, and counts them. Tables pair the
 * spelling of an id with its compiled value, some written by hand and others generated by
 * including a list header under a row macro. Contest ids are sorted and radio models put in their
 * places at compile time, with a static_assert guarding the places. One table of headed groups
 * gathers them all, and both public functions walk it, so a new constant needs an entry in a group
 * and a new group needs a row there.
 */
#include "scripting/script_constants.h"
#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "rules/contest_ids.h"
#include "rules/qsy_state.h"
#include "rules/rules_tables.h"
#include "scripting/lua_engine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

namespace {

// Ids of subsystems still to come (the microHAM devices, the message banks, remote
// commands): the values they are published with until those subsystems define them. The
// radio models' ids are their rows in ports/radio_models.h.
enum : int {
    // Takes slot 0 of the radio types group, ahead of the models.
    QX_RADIO_UNKNOWN = -1,
    QX_MICROHAM_NONE = 0,
    QX_MICROHAM_MK = 1,
    QX_MICROHAM_MKII = 2,
    QX_MICROHAM_MKIII = 3,
    QX_MICROHAM_MK2R = 10,
    QX_MICROHAM_MK2R_PLUS = 11,
    QX_MICROHAM_MICRO_2R = 12,
    QX_MSG_BANK_RUN = 0,
    QX_MSG_BANK_SP = 1,
    // Values are unique only within one kind of id: QX_RADIO_MAX and QX_RADIO_VFO_NUM are both 2,
    // QX_RADIO_VFOA and QX_RADIO_1 both 0.
    QX_RADIO_MAX = 2,
    QX_RADIO_VFOA = 0,
    QX_RADIO_VFOB = 1,
    QX_RADIO_VFO_NUM = 2,
    QX_RADIO_1 = 0,
    QX_RADIO_2 = 1,
    QX_RADIO_MANUFACTURER_UNKNOWN = 0,
    QX_RADIO_MANUFACTURER_ICOM = 1,
    QX_RADIO_MANUFACTURER_YAESU = 2,
    QX_RADIO_MANUFACTURER_KENWOOD = 3,
    QX_RADIO_MANUFACTURER_TENTEC = 4,
    QX_RADIO_MANUFACTURER_ELECRAFT = 5,
    QX_RADIO_MANUFACTURER_FLEXRADIO = 6,
    QX_REMOTE_NOTIFY_ALWAYS = 0,
    QX_REMOTE_NOTIFY_NEVER = 1,
    QX_REMOTE_NOTIFY_IF_SUCCESS = 2,
    QX_REMOTE_NOTIFY_IF_FAILURE = 3,
};

// Scripts name the key-binding modifier bits so.
enum : int { QX_KEY_NONE = 0, QX_KEY_SHIFT = KEYMOD_SHIFT, QX_KEY_ALT = KEYMOD_ALT, QX_KEY_CTRL = KEYMOD_CTRL };

// One line of the generated script. The name points at a string literal, so it needs no owner.
struct ScriptConstantEntry {
    const char* name;
    int value;
};

// QXC(QX_KEY_ALT) becomes {"QX_KEY_ALT", QX_KEY_ALT}: text and value come from one token, and an
// id that does not exist stops the build instead of reaching a script.
#define QXC(name) {#name, name}

// The information windows, in the order of their numbers.
const ScriptConstantEntry kScriptConstGroup0[] = {
#define QX_WINDOW(ID, number) QXC(ID),
#include "foundation/window_list.h"
#undef QX_WINDOW
};
// Only the id of a row is used here; the variadic part swallows the other columns.
#define QX_CONTEST(ID, ...) QXC(ID),
// Unpublished rows expand to nothing, so scripts do not get those ids.
#define QX_CONTEST_UNPUBLISHED(...)
// In the order of the list, and constexpr so that the sort below can run at compile time.
constexpr ScriptConstantEntry kContestConstants[] = {
#include "rules/contest_list.h"
};
// The contest ids in the order of their values.
constexpr auto kScriptConstGroup1 = [] {
    // A std::array, because a lambda cannot return a built-in array.
    std::array<ScriptConstantEntry, std::size(kContestConstants)> entries {};
    std::copy(std::begin(kContestConstants), std::end(kContestConstants), entries.begin());
    // Rows may stand in the list in any order; this sort alone decides their order in the script.
    // Sorting in a constant expression needs C++20.
    std::sort(entries.begin(), entries.end(),
              [](const ScriptConstantEntry& a, const ScriptConstantEntry& b) { return a.value < b.value; });
    return entries;
}();
// In the hand-written tables the order of the entries is the order of the lines in the script and
// has no effect on the values.
const ScriptConstantEntry kScriptConstGroup2[] = {
    QXC(QX_CATEGORY_SINGLE_OP), QXC(QX_CATEGORY_SINGLE_OP_ASSISTED), QXC(QX_CATEGORY_MULTI_SINGLE),
    QXC(QX_CATEGORY_MULTI_TWO), QXC(QX_CATEGORY_MULTI_MULTI), QXC(QX_CATEGORY_ROVER_STATION),
    QXC(QX_CATEGORY_MARITIME_MOBILE), QXC(QX_CATEGORY_MOBILE_STATION), QXC(QX_CATEGORY_SCHOOL_CLUB),
    QXC(QX_CATEGORY_MULTI_DISTRIBUTED), QXC(QX_CATEGORY_SINGLE_OP_EXPLORER), QXC(QX_CATEGORY_MULTI_EXPLORER),
};
const ScriptConstantEntry kScriptConstGroup3[] = {
    QXC(QX_OVERLAY_NONE), QXC(QX_OVERLAY_CLUB), QXC(QX_OVERLAY_ROOKIE), QXC(QX_OVERLAY_BAND_LIMITED),
    QXC(QX_OVERLAY_TB_WIRES), QXC(QX_OVERLAY_HQ), QXC(QX_OVERLAY_DXPEDITION), QXC(QX_OVERLAY_OPEN),
    QXC(QX_OVERLAY_RESTRICTED), QXC(QX_OVERLAY_QRP), QXC(QX_OVERLAY_FIXED), QXC(QX_OVERLAY_WRTC),
    QXC(QX_OVERLAY_XTREME), QXC(QX_OVERLAY_CLASSIC), QXC(QX_OVERLAY_WIRE_ONLY), QXC(QX_OVERLAY_YOUTH),
};
const ScriptConstantEntry kScriptConstGroup4[] = {
    QXC(QX_MODECATEGORY_CW), QXC(QX_MODECATEGORY_PHONE), QXC(QX_MODECATEGORY_MIXED),
    QXC(QX_MODECATEGORY_RTTY), QXC(QX_MODECATEGORY_DIGITAL), QXC(QX_MODECATEGORY_ALL),
};
const ScriptConstantEntry kScriptConstGroup5[] = {
    QXC(QX_POWERCLASS_HIGH), QXC(QX_POWERCLASS_LOW), QXC(QX_POWERCLASS_QRP),
};
const ScriptConstantEntry kScriptConstGroup6[] = {
    QXC(QX_MODE_CW), QXC(QX_MODE_SSB), QXC(QX_MODE_RTTY), QXC(QX_MODE_FM), QXC(QX_MODE_PSK), QXC(QX_MODE_PKT),
    QXC(QX_MODE_FT8), QXC(QX_MODE_FT4),
};
const ScriptConstantEntry kScriptConstGroup7[] = {
    QXC(QX_KEY_NONE), QXC(QX_KEY_SHIFT), QXC(QX_KEY_ALT), QXC(QX_KEY_CTRL),
};
// The radio models' ids: QX_RADIO_UNKNOWN, then each published row of the model list at
// its place.
struct PlacedConstant {
    // 0 for a row that is not published, otherwise its index in the radio types group, counted
    // from 1.
    int place;
    ScriptConstantEntry entry;
};
// The value is the row's number and the position its place; the two are independent. The remaining
// columns are ignored.
#define QX_RADIO_MODEL(ID, number, name, flags, traits, Class, place) {place, {#ID, number}},
constexpr PlacedConstant kRadioModelConstants[] = {
#include "ports/radio_models.h"
};
// Sets both the size of the final table and the highest place allowed.
constexpr size_t kPublishedRadioModels =
    size_t(std::count_if(std::begin(kRadioModelConstants), std::end(kRadioModelConstants),
                         [](const PlacedConstant& c) { return c.place != 0; }));
// If n rows are published, all places lie in 1 to n and none repeats, then every slot is filled
// exactly once. Places 1, 2, 4 fail because 4 is above the count of 3; places 1, 2, 2 fail because
// 2 is found twice.
constexpr bool eachPlaceIsTakenOnce()
{
    for (const PlacedConstant& c : kRadioModelConstants) {
        if (c.place < 0 || size_t(c.place) > kPublishedRadioModels)
            return false;
        // Place 0 is exempt, since any number of rows may be unpublished.
        if (c.place != 0 && std::count_if(std::begin(kRadioModelConstants), std::end(kRadioModelConstants),
                                          [&](const PlacedConstant& other) { return other.place == c.place; }) != 1)
            return false;
    }
    return true;
}
// Protects the indexing below: a place too high would write outside the array, and a gap would
// leave an entry with a null name for the text builder to print.
static_assert(eachPlaceIsTakenOnce(), "the published rows of radio_models.h do not take the places 1 to their count once each");
constexpr auto kScriptConstGroup8 = [] {
    // One slot more than there are published models, for the unknown radio at index 0; a model
    // with place 3 goes to entries[3].
    std::array<ScriptConstantEntry, 1 + kPublishedRadioModels> entries {};
    entries[0] = QXC(QX_RADIO_UNKNOWN);
    for (const PlacedConstant& c : kRadioModelConstants)
        if (c.place != 0)
            entries[size_t(c.place)] = c.entry;
    return entries;
}();
const ScriptConstantEntry kScriptConstGroup9[] = {
    QXC(QX_MICROHAM_NONE), QXC(QX_MICROHAM_MK), QXC(QX_MICROHAM_MKII), QXC(QX_MICROHAM_MKIII),
    QXC(QX_MICROHAM_MK2R), QXC(QX_MICROHAM_MK2R_PLUS), QXC(QX_MICROHAM_MICRO_2R),
};
const ScriptConstantEntry kScriptConstGroup10[] = {
    QXC(QX_LUA_PROCESS_KEY), QXC(QX_LUA_IGNORE_SCRIPT), QXC(QX_LUA_IGNORE_KEY),
};
const ScriptConstantEntry kScriptConstGroup11[] = {
    QXC(QX_MSG_BANK_RUN), QXC(QX_MSG_BANK_SP),
};
const ScriptConstantEntry kScriptConstGroup12[] = {
    QXC(QX_RADIO_MAX), QXC(QX_RADIO_VFOA), QXC(QX_RADIO_VFOB), QXC(QX_RADIO_VFO_NUM), QXC(QX_RADIO_1),
    QXC(QX_RADIO_2),
};
const ScriptConstantEntry kScriptConstGroup13[] = {
    QXC(QX_RADIO_MANUFACTURER_UNKNOWN), QXC(QX_RADIO_MANUFACTURER_ICOM), QXC(QX_RADIO_MANUFACTURER_YAESU),
    QXC(QX_RADIO_MANUFACTURER_KENWOOD), QXC(QX_RADIO_MANUFACTURER_TENTEC),
    QXC(QX_RADIO_MANUFACTURER_ELECRAFT), QXC(QX_RADIO_MANUFACTURER_FLEXRADIO),
};
const ScriptConstantEntry kScriptConstGroup14[] = {
    QXC(QX_REMOTE_NOTIFY_ALWAYS), QXC(QX_REMOTE_NOTIFY_NEVER), QXC(QX_REMOTE_NOTIFY_IF_SUCCESS),
    QXC(QX_REMOTE_NOTIFY_IF_FAILURE),
};
const ScriptConstantEntry kScriptConstGroup15[] = {
    QXC(QX_QSY_STATUS_NONE), QXC(QX_QSY_STATUS_TIMER_RUN), QXC(QX_QSY_STATUS_TIMER_MULT),
    QXC(QX_QSY_STATUS_RUN_OK), QXC(QX_QSY_STATUS_MULT_OK), QXC(QX_QSY_STATUS_RUN_FORBIDDEN),
    QXC(QX_QSY_STATUS_MULT_FORBIDDEN),
};

#undef QXC

// A view of one table: pointer and count, because the tables differ in length and are partly
// built-in arrays, partly std::array. The tables are static, so the pointers stay valid.
struct ScriptConstantGroup {
    const char* heading;
    const ScriptConstantEntry* entries;
    size_t count;
};

// std::data and std::size accept both kinds of table and keep the count tied to the table itself.
#define QXG(heading, table) {heading, std::data(table), std::size(table)}
// Groups appear in the script in this order, each under its heading.
const ScriptConstantGroup kScriptConstGroups[] = {
    QXG("Child windows IDs", kScriptConstGroup0),
    QXG("Supported contests IDs", kScriptConstGroup1),
    QXG("Supported categories IDs", kScriptConstGroup2),
    QXG("Supported overlays IDs", kScriptConstGroup3),
    QXG("Supported mode categories", kScriptConstGroup4),
    QXG("Supported power classes IDs", kScriptConstGroup5),
    QXG("Supported modes IDs", kScriptConstGroup6),
    QXG("Status Keys IDs", kScriptConstGroup7),
    QXG("Radio Types", kScriptConstGroup8),
    QXG("MicroHAM Devices IDs", kScriptConstGroup9),
    QXG("Lua Return Values Constants", kScriptConstGroup10),
    QXG("CW/RTTY Messages Banks", kScriptConstGroup11),
    QXG("Radio Constants", kScriptConstGroup12),
    QXG("Radio Manufacturers Constants", kScriptConstGroup13),
    QXG("Remote Notification IDs", kScriptConstGroup14),
    QXG("QSY Status ID", kScriptConstGroup15),
};
#undef QXG

} // namespace

std::string SCRIPTCONST_buildText()
{
    std::string text = "-- Quoxtera Lua API constants, generated from the program's own id definitions.\r\n"
                       "-- Lua cannot protect them: a script that assigns one changes it until the log is\r\n"
                       "-- opened again.\r\n";
    // Reused for each constant; snprintf cuts a longer line off. Separators, the longest int and
    // the terminator take 18 bytes, which leaves 110 for the name.
    char line[128];
    for (const ScriptConstantGroup& group : kScriptConstGroups) {
        // A blank line, then the heading as a Lua comment.
        text += "\r\n-- ";
        text += group.heading;
        text += "\r\n";
        for (size_t i = 0; i < group.count; ++i) {
            // Gives, for example, "QX_MICROHAM_MK2R = 10;" and a line end.
            std::snprintf(line, sizeof line, "%s = %d;\r\n", group.entries[i].name, group.entries[i].value);
            text += line;
        }
    }
    return text;
}

// Equals the number of assignments SCRIPTCONST_buildText writes, as both add up the same groups;
// headings are not counted.
int SCRIPTCONST_getCount()
{
    int count = 0;
    for (const ScriptConstantGroup& group : kScriptConstGroups)
        count += int(group.count);
    return count;
}
