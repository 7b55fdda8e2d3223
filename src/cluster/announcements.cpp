/*
 * Keeps spots in a list for their order and maps each pointer to its list node, so that membership
 * tests and removal need no search. Both containers must change together; this works because
 * std::list iterators stay valid while other nodes come and go.
 */
#include "cluster/announcements.h"

#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"

#include <unordered_map>

namespace {

AnnouncementList g_list;
std::unordered_map<const tagBANDMAP_SPOT*, AnnouncementList::iterator> g_nodes;
int g_noLogging = 0;

} // namespace

void DXANN_init()
{
    QxSettings().GetSettingBool(SECTION_DxClusterAnn, KEY_DxClusterAnn_NoLogging, 0, g_noLogging);
}

void DXANN_addSpot(tagBANDMAP_SPOT* spot, int loading)
{
    if (!spot || g_nodes.count(spot))
        return;
    g_nodes[spot] = g_list.insert(g_list.end(), spot);
    // While loading, no message is posted for each spot.
    if (!loading)
        platform::postMessage(platform::WM_APP, QX_WND_DXCLUSTERANN, 0);
}

void DXANN_removeSpot(tagBANDMAP_SPOT* spot)
{
    const auto it = g_nodes.find(spot);
    if (it == g_nodes.end())
        return;
    // The list node goes first, since its iterator is stored in the map entry.
    g_list.erase(it->second);
    g_nodes.erase(it);
    platform::postMessage(platform::WM_APP, QX_WND_DXCLUSTERANN, 0);
}

void DXANN_clear()
{
    // Only the pointers are dropped; the spots are not deleted, and no message is posted.
    g_list.clear();
    g_nodes.clear();
}

const AnnouncementList& DXANN_getList() { return g_list; }

int DXANN_contains(const tagBANDMAP_SPOT* spot) { return g_nodes.count(spot) ? 1 : 0; }

int DXANN_isLoggingDisabled() { return g_noLogging; }

void DXANN_setLoggingDisabled(int flag)
{
    g_noLogging = flag ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_DxClusterAnn, KEY_DxClusterAnn_NoLogging, g_noLogging);
}
