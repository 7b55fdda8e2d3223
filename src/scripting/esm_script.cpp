/*
 * Holds the Lua source that picks the message key for an Enter press from the state of the QSO.
 * The chunk reads the operating mode once, at its end, and hands over to run or searchAndPounce,
 * whose return value becomes the chunk's result. SetExchangeSent is the memory between two
 * presses. In Run outside phone, for example, a new call with an incomplete QSO sends INSERT and
 * sets that mark; once the QSO is complete, the next Enter finds the mark and sends PLUS.
 */
#include "scripting/esm_script.h"

namespace {

// Each Enter sends one message key; the keyer's set-up says what the key's message holds.
// In Run the script never lets Enter log: the TU message (the + key) logs the QSO.
constexpr const char kEsmScript[] = R"lua(-- Enter-Sends-Message
local function sendCq()
    qxQso:ResetExchangeSent()
    qxApp:SendFKey("F1")
end

local function sendRunExchange()
    if qxQso:IsModePhone() then
        qxApp:SendFKey("F2")
    else
        qxApp:SendFKey("INSERT")
    end
    qxQso:SetExchangeSent()
end

local function sendExchangeAgain()
    if qxQso:IsModePhone() then
        qxApp:SendFKey("F2")
    else
        qxApp:SendFKey("F5")
        qxApp:SendFKey("F7")
    end
end

local function sendTu()
    qxApp:SendFKey("PLUS")
    qxQso:ClearStatus()
end

local function sendQuery()
    qxQso:ResetExchangeSent()
    qxApp:SendFKey("F7")
end

local function sendOwnCall()
    qxApp:SendFKey("F4")
end

local function sendSpExchange()
    qxApp:SendFKey("F2")
    qxQso:SetExchangeSent()
end

-- Run: CQ on an empty call, the exchange (again on a repeated call) until the QSO is
-- complete, then TU once the exchange went out.
local function run()
    local incomplete = not qxQso:IsQsoApproved()
    if qxContest:IsExchangeRequired() then
        incomplete = incomplete or qxQso:IsExchangeEmpty()
    end
    if incomplete then
        if qxQso:IsCallsignEmpty() then
            sendCq()
        elseif qxQso:IsCallsignRepeated() then
            sendExchangeAgain()
        else
            sendRunExchange()
        end
    elseif qxQso:IsExchangeSent() then
        sendTu()
    else
        sendRunExchange()
    end
    return QX_LUA_IGNORE_KEY
end

-- Search and pounce: own call until the QSO is complete, then the exchange, then log.
local function searchAndPounce()
    if (qxQso:IsExchangeEmpty() and qxContest:IsExchangeRequired()) or not qxQso:IsQsoApproved() then
        if qxQso:IsCallsignEmpty() then
            sendQuery()
        elseif not qxQso:IsDupe() then
            sendOwnCall()
        end
        return QX_LUA_IGNORE_KEY
    end
    if qxQso:IsExchangeSent() then
        qxQso:ClearStatus()
        return QX_LUA_PROCESS_KEY
    end
    if not qxQso:IsDupe() then
        sendSpExchange()
    end
    return QX_LUA_IGNORE_KEY
end

if qxQso:IsOperatingModeRun() then
    return run()
end
return searchAndPounce()
)lua";

} // namespace

// The text has static storage, so the pointer stays valid for the whole program and must not be
// freed. LUA_getEmbeddedScript copies it into a string for each run.
const char* ESM_getScriptText()
{
    return kEsmScript;
}
