#include "log/log_events.h"

LogEventList<const tagQSO_v4*>& LOG_qsoCountedEvents()
{
    static LogEventList<const tagQSO_v4*> events;
    return events;
}

LogEventList<const tagQSO_v4*, const tagQSO_v4*>& LOG_qsoChangedEvents()
{
    static LogEventList<const tagQSO_v4*, const tagQSO_v4*> events;
    return events;
}

LogEventList<const tagQSO_v4*, const tagQSO_v4&>& LOG_qsoStoredEvents()
{
    static LogEventList<const tagQSO_v4*, const tagQSO_v4&> events;
    return events;
}

LogEventList<int, int>& LOG_bandQsosChangedEvents()
{
    static LogEventList<int, int> events;
    return events;
}

LogEventList<const tagQSO_v4*>& LOG_qsoRemovedEvents()
{
    static LogEventList<const tagQSO_v4*> events;
    return events;
}

LogEventList<>& LOG_closedEvents()
{
    static LogEventList<> events;
    return events;
}

LogEventList<const tagLOG_HEADER&, const std::string&>& LOG_openingEvents()
{
    static LogEventList<const tagLOG_HEADER&, const std::string&> events;
    return events;
}

LogEventList<const tagLOG_HEADER&>& LOG_loadedEvents()
{
    static LogEventList<const tagLOG_HEADER&> events;
    return events;
}

LogEventList<>& LOG_readyEvents()
{
    static LogEventList<> events;
    return events;
}

tagLOG_ROAD_HOOKS& LOG_roadHooks()
{
    static tagLOG_ROAD_HOOKS hooks;
    return hooks;
}

uint32_t LOG_registerSequence(const char* stationName, uint16_t logId, const tagQSO_v4* qso, uint32_t sequence)
{
    const auto hook = LOG_roadHooks().registerSequence;
    return hook ? hook(stationName, logId, qso, sequence) : 0;
}
