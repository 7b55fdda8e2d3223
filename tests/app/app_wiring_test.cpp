// The program's one start-up wiring call, seen from a program that has not made it yet:
// this executable has GoogleTest's own main, not the test main that makes the call as the
// program's main does. Before the call every event list is empty and every hook is at its
// default; after it each list has its subscribers, by name and in order, and the hooks
// reach the subsystems above. A list that is full stops the program at once.
#include "app/app_wiring.h"
#include "cluster/cluster_up_hooks.h"
#include "control/control_up_hooks.h"
#include "keying/keying_up_hooks.h"
#include "log/entry/entry_up_hooks.h"
#include "log/log_events.h"
#include "network/network_up_hooks.h"
#include "radio/radio_up_hooks.h"
#include "station/lan_outbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <typename List> std::vector<std::string> names(const List& list)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i)
        out.emplace_back(list.nameAt(i));
    return out;
}

struct Subscribers {
    std::vector<std::string> closed, opening, loaded, ready, counted, changed, band, stored, removed;
};

Subscribers subscribers()
{
    return {names(LOG_closedEvents()),     names(LOG_openingEvents()),       names(LOG_loadedEvents()),
            names(LOG_readyEvents()),      names(LOG_qsoCountedEvents()),    names(LOG_qsoChangedEvents()),
            names(LOG_bandQsosChangedEvents()), names(LOG_qsoStoredEvents()), names(LOG_qsoRemovedEvents())};
}

// One hook of each struct the wiring fills, by whether it is still the struct's default.
std::vector<bool> hooksAtDefault()
{
    return {LOG_roadHooks().registerSequence == tagLOG_ROAD_HOOKS{}.registerSequence,
            LOG_roadHooks().runScriptFile == tagLOG_ROAD_HOOKS{}.runScriptFile,
            RADIO_upHooks().sendRadioInfo == tagRADIO_UP_HOOKS{}.sendRadioInfo,
            CLUSTER_upHooks().addTalkMessage == tagCLUSTER_UP_HOOKS{}.addTalkMessage,
            NETWORK_upHooks().processTextCommand == tagNETWORK_UP_HOOKS{}.processTextCommand,
            KEYING_upHooks().guessExchange == tagKEYING_UP_HOOKS{}.guessExchange,
            LOG_entryUpHooks().runEsmScript == tagENTRY_UP_HOOKS{}.runEsmScript,
            CONTROL_upHooks().runScriptFile == tagCONTROL_UP_HOOKS{}.runScriptFile,
            CONTROL_upHooks().winkey.queueText == tagCONTROL_WINKEY_CHIP{}.queueText,
            STATION_lanOutbox().sendPacket == tagLAN_OUTBOX{}.sendPacket};
}

TEST(AppWiring, TheOneStartUpCallSubscribesEverySubsystemAndFillsEveryHook)
{
    const Subscribers before = subscribers();
    for (const auto* list : {&before.closed, &before.opening, &before.loaded, &before.ready, &before.counted,
                             &before.changed, &before.band, &before.stored, &before.removed})
        EXPECT_TRUE(list->empty());
    EXPECT_EQ(hooksAtDefault(), std::vector<bool>(10, true));
    // Before the wiring a hook answers as a program without the subsystem above.
    EXPECT_EQ(LOG_roadHooks().registerSequence("STN1", 1, nullptr, 0), 0u);
    EXPECT_EQ(LOG_roadHooks().visibleLines(), 10);
    EXPECT_EQ(NETWORK_upHooks().processTextCommand("WX", "STN2"), 0);
    EXPECT_TRUE(NETWORK_upHooks().scriptsBoundTo("WX").empty());

    APP_installWiring();
    APP_installWiring(); // a second call changes nothing

    const Subscribers after = subscribers();
    using V = std::vector<std::string>;
    EXPECT_EQ(after.closed, V{"every subsystem frees"});
    EXPECT_EQ(after.opening, V{"log-bound modules start"});
    EXPECT_EQ(after.loaded, V{"counts, summary, recorder"});
    EXPECT_EQ(after.ready, V{"log lists"});
    EXPECT_EQ(after.counted, (V{"sked", "pileup"}));
    EXPECT_EQ(after.changed, V{"bandmap spot"});
    EXPECT_EQ(after.band, V{"bandmap"});
    EXPECT_EQ(after.stored, V{"lan"});
    EXPECT_EQ(after.removed, (V{"sequence", "check partial and N+1"}));
    EXPECT_EQ(hooksAtDefault(), std::vector<bool>(10, false));
}

TEST(AppWiring, SubscribingToAFullEventListStopsTheProgramNamingTheListAndTheSubscriber)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static LogEventList<int> list {"LOG_testEvents"};
    list.clear();
    for (size_t i = 0; i < LogEventList<int>::kCapacity; ++i)
        list.subscribe("one of many", [](int) {});
    EXPECT_EQ(list.size(), LogEventList<int>::kCapacity);
    EXPECT_DEATH(list.subscribe("the one too many", [](int) {}), "LOG_testEvents.*the one too many");
}

} // namespace
