/*
 * Keeps the configured controllers' numbers and models in the profile, builds the driver object
 * for a model, and translates between network text and controller calls. An incoming message is
 * split into words, checked, and either passed to ROT_sendOrder as an order or used to arm fresh
 * position reports. Outgoing status lines get their message head here. The controllers are
 * borrowed pointers, which the caller keeps alive during a call.
 */
#include "rotators/controller_list.h"

#include "rotators/qxcom.h"
#include "rotators/rci_se.h"
#include "rotators/rot_app.h"
#include "rotators/rot_utils.h"
#include "rotators/serial_controllers.h"

#include <climits>
#include <cstdlib>
#include <cstring>

int ROT_getControllerModel(int n)
{
    std::string text;
    RotApp().GetProfileString(ROT_controllerSection(n).c_str(), "ControllerModelID", "-1", text);
    int model = std::atoi(text.c_str());
    // A missing entry, a 0 and text that does not begin with a number all end up as -1.
    return model == 0 ? -1 : model;
}

bool ROT_getControllerName(int n, std::string& name)
{
    return RotApp().GetProfileString(ROT_controllerSection(n).c_str(), "ControllerName", "", name) > 0;
}

std::vector<int> ROT_readActiveControllers()
{
    std::string text;
    RotApp().GetProfileString("General", "Active Controllers", "", text);
    std::vector<int> list;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find_first_of(" ,", i);
        if (end == std::string::npos)
            end = text.size();
        // Neighbouring separators give an empty word, skipped here: "1, 3,x" yields 1 and 3, since
        // x converts to 0. Numbers without a controller name are dropped too, while order and
        // repeats are kept.
        if (end > i) {
            int n = std::atoi(text.substr(i, end - i).c_str());
            std::string name;
            if (n > 0 && ROT_getControllerName(n, name))
                list.push_back(n);
        }
        i = end + 1;
    }
    return list;
}

void ROT_saveActiveControllers(const std::vector<int>& list)
{
    std::string text;
    for (int n : list) {
        if (!text.empty())
            text += ',';
        text += std::to_string(n);
    }
    RotApp().WriteProfileString("General", "Active Controllers", text.c_str());
}

void ROT_deleteControllerSections(int n)
{
    RotApp().DeleteProfileSection(ROT_controllerSection(n).c_str());
    // Clears rotators 1 to 9 without asking which exist, so a new controller given this number
    // does not inherit their entries.
    for (int r = 1; r <= 9; ++r)
        RotApp().DeleteProfileSection(ROT_controllerRotatorSection(n, r).c_str());
}

std::unique_ptr<CControllersMngGeneric> ROT_makeController(int model, int n, IRotatorHost& host)
{
    switch (model) {
    case ROT_MODEL_YAESU: return std::make_unique<CControllersMngYaesu>(n, host);
    case ROT_MODEL_PROSISTEL: return std::make_unique<CControllersMngProsistel>(n, host);
    case ROT_MODEL_ALPHASPID_RAK: return std::make_unique<CControllersMngAlphaSpidRak>(n, host);
    case ROT_MODEL_HYGAIN_DCU1: return std::make_unique<CControllersMngHygainDcu1>(n, host);
    case ROT_MODEL_M2_RC2800PX: return std::make_unique<CControllersMngM2Rc2800Px>(n, host);
    case ROT_MODEL_M2_RC2800PA: return std::make_unique<CControllersMngM2Rc2800Pa>(n, host);
    case ROT_MODEL_K3NG: return std::make_unique<CControllersMngK3ng>(n, host);
    case ROT_MODEL_RCI_SE: return std::make_unique<CControllersMngRciSe>(n, host);
    // An unknown model gives null, which the caller must check for.
    default: return nullptr;
    }
}

namespace {

// A whole decimal number of at most `max`, digits only: what the logger writes. Anything
// else (a sign, letters, nothing, more digits than an int holds) is no number.
bool rotWholeNumber(const char* text, int max, int& value)
{
    if (!*text)
        return false;
    long long n = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        n = n * 10 + (*p - '0');
        // Checked after every digit, so n is at most max before the next multiplication and cannot
        // overflow. With a max of 360, "361" passes at 3 and 36 and fails at 361; "090" is
        // accepted as 90. The result is written on success only.
        if (n > max)
            return false;
    }
    value = int(n);
    return true;
}

// The refusal said in the log pane, with the word as received cut short.
std::string rotRefusal(const char* what, const char* word, const char* because)
{
    constexpr size_t kShown = 16;
    std::string shown(word);
    // Limits how much of a received word can reach the log.
    if (shown.size() > kShown)
        shown = shown.substr(0, kShown) + "...";
    return std::string("Order refused: ") + what + " \"" + shown + "\" " + because;
}

} // namespace

int ROT_onNetworkText(const std::vector<CControllersMngGeneric*>& controllers, const char* text,
                      std::string* refusal)
{
    if (!text)
        return 0;
    char copy[1024];
    std::strncpy(copy, text, sizeof copy - 1);
    // strncpy adds no terminator when the text fills the buffer; anything past 1023 characters is
    // cut off.
    copy[sizeof copy - 1] = '\0';
    char* tokens[32];
    const int count = QXCOM_parse(tokens, copy);
    if (count == 0)
        return 0;
    // Word 3 is the kind, word 4 the target and word 5 the heading; words 1 and 2 are not looked
    // at. With AUTO, 5 and 90 in those places, band 5 is turned to 90.
    if (std::strcmp(tokens[0], "SETAZIMUTH:") == 0 && count == 6) {
        static const struct {
            const char* word;
            int kind;
        } kKinds[] = {{"GROUP", ROT_ORDER::KIND_GROUP},
                      {"ROTATOR", ROT_ORDER::KIND_ROTATOR},
                      {"ANTENNA", ROT_ORDER::KIND_ANTENNA},
                      {"AUTO", ROT_ORDER::KIND_AUTO},
                      {"ALL", ROT_ORDER::KIND_ALL}};
        ROT_ORDER order;
        for (const auto& k : kKinds)
            if (std::strcmp(tokens[3], k.word) == 0)
                order.kind = k.kind;
        if (order.kind == 0)
            return 0;
        const bool named = order.kind == ROT_ORDER::KIND_GROUP || order.kind == ROT_ORDER::KIND_ROTATOR ||
                           order.kind == ROT_ORDER::KIND_ANTENNA;
        // An empty name is turned away without a refusal text; OnNetworkOrder has the same rule
        // for orders that arrive another way.
        if (named && !*tokens[4])
            return 0;
        order.target = tokens[4];
        // Only a true heading turns an antenna: a number read modulo 360 would turn it to
        // wherever the wrap lands.
        if (!rotWholeNumber(tokens[5], ROT_MAX_HEADING, order.azimuth)) {
            if (refusal)
                *refusal = rotRefusal("heading", tokens[5], "is not 0 to 360");
            return 0;
        }
        // A named target skips this check, so a rotator may be called "20". AUTO needs an existing
        // band index, while ALL accepts any whole number that fits an int.
        if (!named && !rotWholeNumber(tokens[4], order.kind == ROT_ORDER::KIND_AUTO ? ROT_BANDS - 1 : INT_MAX,
                                      order.band)) {
            if (refusal)
                *refusal = rotRefusal("band", tokens[4], "is not a band");
            return 0;
        }
        return ROT_sendOrder(controllers, order);
    }
    if (std::strcmp(tokens[0], "HELLO:") == 0) {
        // Makes each controller report its position again even if it has not moved, so a newly
        // arrived listener need not wait for a turn.
        for (CControllersMngGeneric* c : controllers)
            c->IsRefreshDue(1);
    }
    return 0;
}

std::string ROT_formatReport(const std::string& appId, const std::string& statusLine)
{
    // Only appId is escaped here, because SendStatusLines has already escaped the names in
    // statusLine and a second pass would alter them.
    return "READAZIMUTH: \"" + QXCOM_esc(appId) + "\" \"\" " + statusLine;
}
