// The main dialog's toolkit-free half: the list of configured controllers in
// qxRotators.ini ([General] Active Controllers and the sections of each), the factory
// that makes a controller from its model id, and the handling of a text received from the
// logger (SETAZIMUTH: orders and HELLO: greetings) and of a status line to report.
#pragma once
#include "rotators/controller_generic.h"

#include <memory>
#include <string>
#include <vector>

// Controller model ids of [Controller%d] ControllerModelID.
enum : int {
    ROT_MODEL_RCI_SE = 1,
    ROT_MODEL_YAESU = 2,
    ROT_MODEL_PROSISTEL = 3,
    ROT_MODEL_ALPHASPID_RAK = 4,
    ROT_MODEL_HYGAIN_DCU1 = 5,
    ROT_MODEL_M2_RC2800PX = 6,
    ROT_MODEL_M2_RC2800PA = 7,
    ROT_MODEL_K3NG = 8,
};

// [Controller%d] ControllerModelID; -1 when missing, and 0 also reads -1.
int ROT_getControllerModel(int n);
// [Controller%d] ControllerName; true when one is stored.
bool ROT_getControllerName(int n, std::string& name);
// [General] Active Controllers split at blanks and commas: numbers of 0 or less and
// numbers whose controller has no name are dropped.
std::vector<int> ROT_readActiveControllers();
void ROT_saveActiveControllers(const std::vector<int>& list);
// Removes [Controller%d] and its rotator sections 1 to 9.
void ROT_deleteControllerSections(int n);

// The controller of a model, or null for a model that is not 1 to 8.
std::unique_ptr<CControllersMngGeneric> ROT_makeController(int model, int n, IRotatorHost& host);

// A received text: SETAZIMUTH: orders with exactly six tokens and a known kind word go
// to every controller (AUTO in two passes), HELLO: arms every controller's refresh;
// anything else is ignored. An order whose heading is not a whole number of 0 to 360, or
// whose AUTO band is not a band index (ALL: not a whole number), is refused and `refusal`
// says why. Returns how many controllers took an order.
int ROT_onNetworkText(const std::vector<CControllersMngGeneric*>& controllers, const char* text,
                      std::string* refusal = nullptr);

// The READAZIMUTH: report of one status line, sent as application `appId`.
std::string ROT_formatReport(const std::string& appId, const std::string& statusLine);
