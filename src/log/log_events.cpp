/*
 * Holds the one shared instance of each log event list and of the road hooks. Each accessor
 * returns a reference to a function-local static, made on first call, so subscribers and
 * publishers in different files reach the same list whatever the order of static initialisation.
 */
#include "log/log_events.h"

#include <cstdio>
#include <cstdlib>

void LOG_eventListFull(const char* list, const char* subscriber)
{
    // The capacity is the same for every argument list, so LogEventList<> can stand for the full
    // one here.
    std::fprintf(stderr, "qx: the event list %s is full (%zu subscribers): cannot subscribe \"%s\"\n", list,
                 LogEventList<>::kCapacity, subscriber);
    std::abort();
}

LogEventList<const tagQSO_v4*>& LOG_qsoCountedEvents()
{
    static LogEventList<const tagQSO_v4*> events{"LOG_qsoCountedEvents"};
    return events;
}

LogEventList<const tagQSO_v4*, const tagQSO_v4*>& LOG_qsoChangedEvents()
{
    static LogEventList<const tagQSO_v4*, const tagQSO_v4*> events{"LOG_qsoChangedEvents"};
    return events;
}

LogEventList<const tagQSO_v4*, const tagQSO_v4&>& LOG_qsoStoredEvents()
{
    static LogEventList<const tagQSO_v4*, const tagQSO_v4&> events{"LOG_qsoStoredEvents"};
    return events;
}

LogEventList<int, int>& LOG_bandQsosChangedEvents()
{
    static LogEventList<int, int> events{"LOG_bandQsosChangedEvents"};
    return events;
}

LogEventList<const tagQSO_v4*>& LOG_qsoRemovedEvents()
{
    static LogEventList<const tagQSO_v4*> events{"LOG_qsoRemovedEvents"};
    return events;
}

LogEventList<>& LOG_closedEvents()
{
    static LogEventList<> events{"LOG_closedEvents"};
    return events;
}

LogEventList<const tagLOG_HEADER&, const std::string&>& LOG_openingEvents()
{
    static LogEventList<const tagLOG_HEADER&, const std::string&> events{"LOG_openingEvents"};
    return events;
}

LogEventList<const tagLOG_HEADER&>& LOG_loadedEvents()
{
    static LogEventList<const tagLOG_HEADER&> events{"LOG_loadedEvents"};
    return events;
}

LogEventList<>& LOG_readyEvents()
{
    static LogEventList<> events{"LOG_readyEvents"};
    return events;
}

// The reference is writable: wiring replaces single hooks, and one left alone keeps its default,
// such as ten visible lines.
tagLOG_ROAD_HOOKS& LOG_roadHooks()
{
    static tagLOG_ROAD_HOOKS hooks;
    return hooks;
}
