#include "app/window_table.h"
#include "foundation/string_table.h"
#include "foundation/zorder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

TEST(WindowTable, EveryWindowIsCreatedOnceAndTheTableMatchesItsIndexes)
{
    std::multiset<int> created(WNDTABLE_creationOrderFirst().begin(), WNDTABLE_creationOrderFirst().end());
    created.insert(WNDTABLE_creationOrderSecond().begin(), WNDTABLE_creationOrderSecond().end());
    ASSERT_EQ(created.size(), size_t(QX_WND_COUNT));
    for (int i = 0; i < QX_WND_COUNT; ++i) {
        EXPECT_EQ(created.count(i), 1u) << i;
        ASSERT_NE(WNDTABLE_get(i), nullptr);
        EXPECT_EQ(WNDTABLE_get(i)->index, i);
    }
    EXPECT_EQ(WNDTABLE_get(-1), nullptr);
    EXPECT_EQ(WNDTABLE_get(QX_WND_COUNT), nullptr);
    EXPECT_EQ(WNDTABLE_creationOrderFirst().front(), QX_WND_PACKETCLUSTER);
}

// A window added to the table alone would be missing from the menu or never refreshed: each
// has one Windows menu item and stands in one of the two refresh lists (the secondary radio's
// status is refreshed by a path of its own); every list holds only windows the table has.
TEST(WindowTable, EveryWindowHasOneMenuItemAndOneRefreshList)
{
    std::multiset<int> items, refreshed;
    for (const tagWINDOWS_MENU_ITEM& item : WNDTABLE_windowsMenu())
        if (item.text && item.index >= 0)
            items.insert(item.index);
    refreshed.insert(WNDTABLE_frequentWindows().begin(), WNDTABLE_frequentWindows().end());
    refreshed.insert(WNDTABLE_slowWindows().begin(), WNDTABLE_slowWindows().end());
    for (int i = 0; i < QX_WND_COUNT; ++i) {
        EXPECT_EQ(items.count(i), 1u) << WNDTABLE_get(i)->title;
        EXPECT_EQ(refreshed.count(i), i == QX_WND_SECONDARYRADIO ? 0u : 1u) << WNDTABLE_get(i)->title;
    }
    for (const std::multiset<int>* listed : {&items, &refreshed})
        for (int i : *listed)
            EXPECT_NE(WNDTABLE_get(i), nullptr) << i << " is listed but has no row";
    for (int i : WNDTABLE_bandWindows())
        EXPECT_NE(WNDTABLE_get(i), nullptr) << i << " is a band window but has no row";
}

// Each window's title stands in the string table under its row's title id, which no other row
// has: the caption is that id's text, so an id the table gives another text would caption the
// window with it.
TEST(WindowTable, EveryTitleIdGivesItsRowsTitle)
{
    std::set<int> ids;
    for (int i = 0; i < QX_WND_COUNT; ++i) {
        const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(i);
        std::string text;
        EXPECT_TRUE(APP_loadString(unsigned(e->titleId), text)) << e->title << ": " << e->titleId
                                                                << " is not in the string table";
        EXPECT_EQ(text, e->title) << e->titleId;
        EXPECT_TRUE(ids.insert(e->titleId).second) << e->title << ": " << e->titleId << " is another row's title id";
    }
}

TEST(WindowTable, RefreshCodesRepaintExactlyTheirWindows)
{
    auto has = [](const tagREFRESH_ACTION& a, int w) { return std::count(a.windows.begin(), a.windows.end(), w) == 1; };

    const tagREFRESH_ACTION vu = WNDTABLE_refreshAction(QX_WND_VUMETER, 0);
    EXPECT_EQ(vu.windows, std::vector<int>{QX_WND_VUMETER});
    EXPECT_FALSE(vu.entry);

    const tagREFRESH_ACTION frequent = WNDTABLE_refreshAction(QX_REFRESH_FREQUENT, 0);
    const tagREFRESH_ACTION all = WNDTABLE_refreshAction(QX_REFRESH_ALL, 0);
    EXPECT_TRUE(frequent.entry && all.entry && frequent.secondaryStatus && all.secondaryStatus);
    // Every window but the secondary radio, whose status is refreshed: the slow ones only in all.
    const std::vector<int>& slowList = WNDTABLE_slowWindows();
    EXPECT_EQ(all.windows.size(), size_t(QX_WND_COUNT - 1));
    EXPECT_EQ(frequent.windows.size(), all.windows.size() - slowList.size());
    for (int w = 0; w < QX_WND_COUNT; ++w) {
        const bool slow = std::count(slowList.begin(), slowList.end(), w) == 1;
        EXPECT_EQ(has(all, w), w != QX_WND_SECONDARYRADIO) << w;
        EXPECT_EQ(has(frequent, w), w != QX_WND_SECONDARYRADIO && !slow) << w;
    }

    const tagREFRESH_ACTION entry = WNDTABLE_refreshAction(QX_REFRESH_ENTRY, 0);
    EXPECT_TRUE(entry.entry);
    EXPECT_TRUE(entry.windows.empty());

    EXPECT_EQ(WNDTABLE_refreshAction(QX_WND_RTTY1, 1).rttyAppend, QX_WND_RTTY1);
    EXPECT_EQ(WNDTABLE_refreshAction(QX_WND_RTTY1, 0).windows, std::vector<int>{QX_WND_RTTY1});
    EXPECT_TRUE(WNDTABLE_refreshAction(QX_WND_SECONDARYRADIO, 0).secondaryStatus);

    for (uintptr_t other : {uintptr_t(QX_WND_COUNT), uintptr_t(0xFFFC), uintptr_t(1000)}) {
        const tagREFRESH_ACTION none = WNDTABLE_refreshAction(other, 0);
        EXPECT_TRUE(none.windows.empty() && !none.entry && !none.secondaryStatus && none.rttyAppend < 0) << other;
    }
}

TEST(WindowTable, DefaultOpenedListParsing)
{
    EXPECT_EQ(WNDTABLE_parseDefaultOpened("0 1 2 4 5 6"), (std::vector<int>{0, 1, 2, 4, 5, 6}));
    // A number past the last window and a negative one name no window; a word reads as 0.
    const std::string past = std::to_string(QX_WND_COUNT), last = std::to_string(QX_WND_COUNT - 1);
    EXPECT_EQ(WNDTABLE_parseDefaultOpened("7\t" + past + " word "), (std::vector<int>{7, 0}));
    EXPECT_TRUE(WNDTABLE_parseDefaultOpened("").empty());
    EXPECT_EQ(WNDTABLE_parseDefaultOpened(last + " -1"), (std::vector<int>{QX_WND_COUNT - 1}));
}

TEST(ActivationOrder, KeepsEachIndexOnceWithTheLastActivatedOnTop)
{
    ZORDER_clear();
    EXPECT_EQ(ZORDER_getTop(), -1);
    for (int i : {3, 5, 7, 5})
        ZORDER_bringToTop(i);
    EXPECT_EQ(ZORDER_getAt(0), 3);
    EXPECT_EQ(ZORDER_getAt(1), 7);
    EXPECT_EQ(ZORDER_getTop(), 5);
    EXPECT_EQ(ZORDER_getAt(3), -1);
    ZORDER_remove(7);
    EXPECT_EQ(ZORDER_find(7), -1);
    EXPECT_EQ(ZORDER_find(5), 1);

    // Slots 4, 9 and 2 saved at positions 0, 1, 2; position 4 has no 3 before it.
    ZORDER_load([](int slot) { return slot == 4 ? 0 : slot == 9 ? 1 : slot == 2 ? 2 : slot == 6 ? 4 : -1; });
    EXPECT_EQ(ZORDER_getAt(0), 4);
    EXPECT_EQ(ZORDER_getAt(1), 9);
    EXPECT_EQ(ZORDER_getTop(), 2);
    EXPECT_EQ(ZORDER_find(6), -1);
    ZORDER_clear();
}
